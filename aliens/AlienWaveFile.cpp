// Opening a wave file: the game's thin file wrapper around the wave format, which reads through
// the platform and tells the player when the file is not a wave.
#include "aliens/AlienWave.h"

#include "engine/KMiscTools.h"
#include "engine/platform/Files.h"

#include <vector>

bool CAlienWave::openWave(const char* path) {
    if (!path) return false;
    std::vector<uint8_t> bytes;
    // One byte more than a wave so that a longer file is seen as such.
    if (!platform::readWholeFile(path, bytes, kWaveFileSize + 1)) bytes.clear();
    if (bytes.size() != kWaveFileSize) {
        KMiscTools::messageBox("error", "level size is not matching");
        return false;
    }
    return loadFromMemory(bytes.data(), bytes.size());
}
