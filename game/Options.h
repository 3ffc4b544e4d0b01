// The options screen, opened from the title menu.
#pragma once

// Runs the options screen: the mouse, the keys or the pad set the difficulty, the music and
// effects volumes and the scene in `preferences` (written at exit, not here). Returns when back is
// chosen, on Escape or the pad's back button, or when the window closes.
void doOptions();
