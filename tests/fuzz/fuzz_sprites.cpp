// The sprite list: picture names and life points as the alien graphics read them.
#include "aliens/AlienGraphics.h"
#include "engine/KIniReader.h"
#include "tests/fuzz/Harness.h"

#include <cstring>
#include <memory>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    KIniReader ini;
    ini.loadFromMemory(reinterpret_cast<const char*>(data), size);
    static auto list = std::make_unique<SpriteList>();
    readSpriteList(ini, *list);
    FUZZ_CHECK(list->pictureCount >= 0 && list->pictureCount < kAlienTableSize);
    FUZZ_CHECK(list->lastType >= 1 && list->lastType < kAlienTableSize);
    for (int n = 1; n <= list->pictureCount; n++)
        FUZZ_CHECK(std::memchr(list->pictures[n], 0, sizeof(list->pictures[n])));
    return 0;
}
