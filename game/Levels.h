// Level progression: the level list of the chosen scene and game style.
#pragma once

// Sets level n up from the level list: its wave, difficulty, background, scroll mode, music and
// title. False when the list has no level n; the game is then finished.
bool loadLevel(long level);

// Path of the level list for a game style (1 eagle, 2 tiger, anything else dragon) and scene.
void levelListPath(int gameStyle, int scene, char* out, unsigned long size);
