// Level lists: every level's entries as the level loader reads them.
#include "engine/KIniReader.h"
#include "game/Levels.h"
#include "tests/fuzz/Harness.h"

#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    KIniReader list;
    // Input the ini reader refuses ends the run without a check.
    if (!list.loadFromMemory(reinterpret_cast<const char*>(data), size)) return 0;
    LevelEntry entry;
    // Reads levels 1 to 40 in order and stops at the first level that readLevelEntry rejects.
    for (long level = 1; level <= 40 && readLevelEntry(list, level, entry); level++) {
        FUZZ_CHECK(entry.dives >= 0 && entry.dives <= 100);
        // Each path field must end within its array.
        FUZZ_CHECK(std::memchr(entry.wavePath, 0, sizeof(entry.wavePath)));
        FUZZ_CHECK(std::memchr(entry.musicPath, 0, sizeof(entry.musicPath)));
    }
    return 0;
}
