// The congratulations sequence after the last level.
#pragma once

// Fades the last game frame to black, plays the congratulations music and shows the chosen game
// style's picture with the congratulations text until a button is pressed (or the window
// closes). Called by the game loop once the finished game's explosions have burnt out.
void showEnd();
