// A temporary file per harness process for the sound loaders, removed at exit.
#include "tests/fuzz/SoundFile.h"

#include "engine/platform/Platform.h"
#include "engine/platform/ScriptedPlatform.h"

#include <cstdio>
#include <cstdlib>
#include <unistd.h>

namespace {

// Empty until the first call. After that, one path serves every input of the process, and each
// input overwrites the file.
std::string gPath;

platform::ScriptedPlatform& device() {
    // Built on first use and kept for the whole process, because platform::install is given its
    // address.
    static platform::ScriptedPlatform quiet;
    return quiet;
}

void removeFile() {
    if (!gPath.empty()) std::remove(gPath.c_str());
}

} // namespace

std::string soundFileFor(const uint8_t* data, size_t size, const char* extension) {
    // Only on the first call: the device is installed, the path is chosen and its removal is
    // registered.
    if (gPath.empty()) {
        device().audioDeviceWorks = true; // so that music streams open their channel
        platform::install(&device());
        const char* folder = std::getenv("TMPDIR");
        // The process id keeps parallel fuzzing processes off each other's file, as in
        // /tmp/velunor-fuzz-1234.ogg.
        gPath = std::string(folder && *folder ? folder : "/tmp") + "/velunor-fuzz-" +
                std::to_string(getpid()) + extension;
        std::atexit(removeFile);
    }
    FILE* file = std::fopen(gPath.c_str(), "wb");
    if (!file) std::abort();
    // An empty input still leaves an empty file. A short write aborts the run.
    if (size > 0 && std::fwrite(data, 1, size, file) != size) std::abort();
    std::fclose(file);
    return gPath;
}

void drainSoundDevice(int frames) {
    // Static, holding 4096 stereo frames. Larger requests go in chunks, so 10000 frames are
    // rendered as 4096, 4096 and 1808.
    static int16_t samples[2 * 4096];
    while (frames > 0) {
        int now = frames < 4096 ? frames : 4096;
        device().renderAudio(samples, now);
        frames -= now;
    }
}
