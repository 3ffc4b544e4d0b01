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
// Reads a file image; false (out untouched) unless the data is exactly one record long.
bool decodePreferences(const uint8_t* data, size_t size, sPreferences& out);
// Brings loaded values back into their ranges (high scores and scene are taken as they are).
void correctPreferences(sPreferences& prefs);

// Reads the file into `preferences`, corrects it and sets the master volumes. Without a file
// nothing changes; a damaged file leaves the defaults and says so on stderr.
void loadPrefs();
// Replaces the file with `preferences`; a failed write keeps the old file whole. False on failure.
bool savePrefs();
