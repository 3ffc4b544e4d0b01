// The options screen, opened from the title menu.
#pragma once

// Join point: the options screen arrives later; until then choosing options returns to the menu
// at once.
inline void doOptions() {}
