// The preferences file: read over the defaults, judged, corrected, and written back.
#include "game/Preferences.h"
#include "tests/fuzz/Harness.h"

#include <algorithm>
#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    sPreferences prefs = defaultPreferences();
    decodePreferences(data, size, prefs);
    // The record holds exactly the file's first bytes, the defaults after them.
    uint8_t image[kPreferencesFileSize], defaults[kPreferencesFileSize];
    encodePreferences(prefs, image);
    encodePreferences(defaultPreferences(), defaults);
    size_t read = std::min(size, kPreferencesFileSize);
    FUZZ_CHECK(std::memcmp(image, data, read) == 0);
    FUZZ_CHECK(std::memcmp(image + read, defaults + read, kPreferencesFileSize - read) == 0);
    if (!preferencesCanBeReal(prefs)) return 0;
    correctPreferences(prefs);
    FUZZ_CHECK(prefs.difficultyLevel >= 1 && prefs.difficultyLevel <= 3);
    FUZZ_CHECK(prefs.musicVolume >= 0 && prefs.musicVolume <= 100);
    FUZZ_CHECK(prefs.effectsVolume >= 0 && prefs.effectsVolume <= 100);
    FUZZ_CHECK(prefs.gameStyle >= 1 && prefs.gameStyle <= 3);
    FUZZ_CHECK(preferencesCanBeReal(prefs));
    return 0;
}
