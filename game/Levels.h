// Level progression: the level list of the chosen scene and game style.
#pragma once

#include <cstdint>

class KIniReader;

// Sets level n up from the level list: its wave, difficulty, background, scroll mode, music and
// title. False when the list has no level n; the game is then finished. A list that cannot be
// read is reported with a message box and abandons the game instead (gGameAbandoned).
bool loadLevel(long level);

// The entries of level n in a level list, as read (only the corrections of the list itself).
struct LevelEntry {
    char wavePath[260];
    long fireRarity;    // D, before the difficulty preference
    int32_t dives;      // K: most aliens diving at once
    int32_t background; // B
    int32_t scrollMode; // S
    bool hasMusic;
    char musicPath[260]; // M
};
// False when the list has no level n (no L key).
bool readLevelEntry(const KIniReader& list, long level, LevelEntry& out);

// Path of the level list for a game style (1 eagle, 2 tiger, anything else dragon) and scene.
void levelListPath(int gameStyle, int scene, char* out, unsigned long size);
