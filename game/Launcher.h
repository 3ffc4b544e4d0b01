// The launcher dialog that chooses window or full screen and the gamepad before the game starts.
#pragma once

#include "game/Game.h"

// Join point: the launcher dialog arrives later. Until then the game starts windowed (F in the
// title menu switches to full screen) and reads the first gamepad whenever one is plugged in, so
// a pad works without a box to tick for it.
inline bool ShowWelcomeDialog() {
    isWindowed = true;
    isGamePad = true;
    return true;
}
