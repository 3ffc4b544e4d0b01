// The launcher dialog that chooses window or full screen and the gamepad before the game starts.
#pragma once

// Join point: the launcher dialog arrives later; until then the game starts windowed at once.
inline bool ShowWelcomeDialog() {
    return true;
}
