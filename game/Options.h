// The options screen, opened from the title menu.
#pragma once

// Runs the options screen: the mouse sets the difficulty, the music and effects volumes and the
// scene in `preferences` (written at exit, not here). Returns when back is clicked or the window
// closes.
void doOptions();
