// Cost of mixing: one device buffer of 1024 frames with the game's continuous and busy voices.
#include "engine/SoundMixer.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace {

// Passed to openVoice with the looper as its user pointer. When the mixer calls done for a voice,
// it starts the same buffer on that voice again, so every voice stays busy for the whole run.
struct Looper {
    SoundMixer* mixer;
    SoundBuffer buffer;
    static void done(void* user, int voice) {
        auto* self = static_cast<Looper*>(user);
        self->mixer->start(voice, self->buffer);
    }
};

void MixVoices(benchmark::State& state) {
    const int voices = static_cast<int>(state.range(0));
    SoundMixer mixer(44100);
    std::vector<int16_t> pcm(22050, 1000); // half a second of 22050 Hz mono
    // Sized once and never resized, so the looper addresses handed to openVoice stay valid while
    // the mixer runs.
    std::vector<Looper> loopers(voices);
    for (Looper& looper : loopers) {
        looper.mixer = &mixer;
        // The byte count is twice the sample count, since each sample takes two bytes: 22050
        // samples make 44100 bytes of 16-bit mono at 22050 Hz.
        looper.buffer = {reinterpret_cast<const uint8_t*>(pcm.data()),
                         static_cast<uint32_t>(pcm.size() * 2), 1, 16, 22050};
        int voice = mixer.openVoice(Looper::done, &looper);
        mixer.setGain(voice, 200, 100);
        mixer.start(voice, looper.buffer);
    }
    // One device buffer of 1024 interleaved stereo frames, which is 2048 samples.
    std::vector<int16_t> out(2 * 1024);
    for (auto _ : state) {
        mixer.mix(out.data(), 1024);
        benchmark::DoNotOptimize(out.data());
    }
    // Counted in frames, so the report reads as frames mixed per second.
    state.SetItemsProcessed(state.iterations() * 1024);
}
BENCHMARK(MixVoices)->Arg(1)->Arg(8)->Arg(41);

} // namespace
