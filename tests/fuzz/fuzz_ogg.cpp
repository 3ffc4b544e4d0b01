// Ogg Vorbis: a sound effect decoded whole, and the same file opened as streamed music.
#include "engine/KSound.h"
#include "tests/fuzz/SoundFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string path = soundFileFor(data, size, ".ogg");
    KSound effect;
    if (effect.loadSample(path.c_str(), 80, false, 1)) effect.playSample();
    KSound music;
    if (music.loadStream(path.c_str())) music.playStream(true);
    drainSoundDevice(20000); // a few stream buffers: the stream decodes on, and loops
    return 0;
}
