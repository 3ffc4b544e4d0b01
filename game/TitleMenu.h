// The title menu, the game-style screen and the menus' mouse pointer.
#pragma once

// Join point: the title menu arrives later; until then "play" stays chosen and a game starts.
inline void displayMenu() {}
// Join point: the game-style screen arrives later; until then the stored style is played (false:
// the player did not back out).
inline bool chooseGameStyle() {
    return false;
}
// Join point: the menus' pointer sprite arrives with the title menu.
inline void displayMouse() {}
