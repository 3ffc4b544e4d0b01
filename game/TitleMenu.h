// The title menu, the game-style screen and the menus' mouse pointer.
#pragma once

// Runs the title menu until play or quit is chosen (or the window closes); the choice is left in
// gCurrentMenu (1 play, 2 options, 3 quit).
void displayMenu();
// Runs the game-style screen; the choice goes to the preferences' gameStyle. True when the player
// backed out with Escape, false otherwise (also when the window closes).
bool chooseGameStyle();
// Draws the game's pointer where the mouse is; over the edge of the screen the system pointer
// shows instead.
void displayMouse();
// Space, Return, Z, Ctrl, the left mouse button, or gamepad 0 button 0 or 1 when the pad is used.
bool anyButtonPressed();

// The full-screen request that F flips in the menu (false at program start, whatever the mode).
extern bool gFullScreenRequest;
