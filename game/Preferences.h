// The player's options and high-score table, and their file "preferences.raw".
#pragma once

#include <cstddef>
#include <cstdint>

// The record is the file: 84 bytes, every number big-endian, no header.
struct sPreferences {
    int16_t difficultyLevel;     // 1 easiest .. 3 hardest
    int16_t musicVolume;         // 0..100
    int16_t effectsVolume;       // 0..100
    int16_t gameStyle;           // 1 eagle, 2 tiger, 3 dragon
    int32_t highScores[2][3][3]; // [scene - 1][game style - 1][difficulty - 1]
    int16_t scene;               // 1 or 2 (limited by level progression, not here)
    int16_t reserved;            // kept as read
};

constexpr size_t kPreferencesFileSize = 84;

extern sPreferences preferences;

// Options and scores of a first run.
sPreferences defaultPreferences();

// Byte image of the record as the file holds it.
void encodePreferences(const sPreferences& prefs, uint8_t out[kPreferencesFileSize]);
// Lays file bytes over the record as reading the file does: the first 84 bytes of a longer file;
// a shorter one replaces only the bytes it has, the rest of the record keeps its values.
void decodePreferences(const uint8_t* data, size_t size, sPreferences& prefs);
// False for a record that no run of the game could have written (see the definition).
bool preferencesCanBeReal(const sPreferences& prefs);
// Brings loaded values back into their ranges (high scores and scene are taken as they are).
void correctPreferences(sPreferences& prefs);

// Reads the file into `preferences`, corrects it and sets the master volumes. Without a file
// nothing changes. A file that cannot be read or cannot be real is set aside beside it as
// "preferences.raw.damaged-N", the defaults stay, and one line on stderr names both files.
void loadPrefs();
// Replaces the file with `preferences`; a failed write keeps the old file whole. False on failure,
// and when a file that could not be set aside is in the way (it is never overwritten).
bool savePrefs();
