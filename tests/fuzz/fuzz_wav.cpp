// WAV sound effects: the RIFF chunk walk and the sample set-up.
#include "engine/KSound.h"
#include "tests/fuzz/SoundFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string path = soundFileFor(data, size, ".wav");
    KSound sound;
    if (sound.loadSample(path.c_str(), 80, true, 3)) sound.playSample();
    drainSoundDevice(4096);
    return 0;
}
