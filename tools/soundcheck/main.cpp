// soundcheck: plays an effect or a music file through KSound and the game's mixer, rendering the
// output to a 44100 Hz stereo WAV file (or to the audio device with --play).
#include "engine/KSound.h"
#include "engine/SoundMixer.h"
#include "engine/platform/Platform.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

// seconds is -1 until given; parse fills in a default. volume is 0-100 and pan is -100..100, as
// the usage text states.
struct Options {
    bool music = false;
    bool loop = false;
    bool play = false;
    double seconds = -1;
    long volume = 100;
    long pan = 0;
    const char* input = nullptr;
    const char* output = nullptr;
};

void usage() {
    std::fprintf(stderr,
                 "usage: soundcheck [--music] [--loop] [--seconds S] [--volume 0-100] "
                 "[--pan -100..100] INPUT (OUTPUT.wav | --play)\n"
                 "  Plays INPUT (.wav or .ogg) as a sound effect, or as streamed music with\n"
                 "  --music, and writes what the game's mixer hears to OUTPUT.wav.\n"
                 "  An effect plays once (or loops for S seconds with --loop); music plays\n"
                 "  for S seconds (10 when not given), looping.\n");
}

bool parse(int argc, char** argv, Options& options) {
    for (int i = 1; i < argc; i++) {
        std::string arg = argv[i];
        // An option missing its value falls through to the "--" test below and fails.
        bool hasValue = i + 1 < argc;
        if (arg == "--music")
            options.music = true;
        else if (arg == "--loop")
            options.loop = true;
        else if (arg == "--play")
            options.play = true;
        else if (arg == "--seconds" && hasValue)
            options.seconds = std::atof(argv[++i]);
        else if (arg == "--volume" && hasValue)
            options.volume = std::atol(argv[++i]);
        else if (arg == "--pan" && hasValue)
            options.pan = std::atol(argv[++i]);
        else if (arg.rfind("--", 0) == 0)
            return false;
        else if (!options.input)
            options.input = argv[i];
        else if (!options.output)
            options.output = argv[i];
        else
            return false;
    }
    // Without --seconds, music or a looped effect plays 10 s, and a single effect is capped at 60
    // s.
    if (options.seconds < 0) options.seconds = options.music || options.loop ? 10 : 60;
    // An input is required, plus either an output file or --play.
    return options.input && (options.output || options.play);
}

// Writes the low byte first, so the file is little-endian whatever the host.
void put16(std::FILE* file, uint16_t value) {
    uint8_t bytes[2] = {uint8_t(value), uint8_t(value >> 8)};
    std::fwrite(bytes, 1, 2, file);
}
void put32(std::FILE* file, uint32_t value) {
    put16(file, uint16_t(value));
    put16(file, uint16_t(value >> 16));
}

// Writes a 44-byte header for 16-bit stereo PCM, then the interleaved samples. One second at 44100
// Hz is 88200 samples, or 176400 bytes, which makes the RIFF size 36 + 176400.
bool writeWav(const char* path, const std::vector<int16_t>& stereo, int rate) {
    std::FILE* file = std::fopen(path, "wb");
    if (!file) return false;
    uint32_t bytes = static_cast<uint32_t>(stereo.size() * 2);
    std::fwrite("RIFF", 1, 4, file);
    put32(file, 36 + bytes);
    std::fwrite("WAVEfmt ", 1, 8, file);
    put32(file, 16);
    put16(file, 1);
    put16(file, 2);
    put32(file, static_cast<uint32_t>(rate));
    // The byte rate is rate × 4 (2 channels × 2 bytes), and 4 is the block size of one stereo
    // frame.
    put32(file, static_cast<uint32_t>(rate * 4));
    put16(file, 4);
    put16(file, 16);
    std::fwrite("data", 1, 4, file);
    put32(file, bytes);
    for (int16_t sample : stereo) put16(file, static_cast<uint16_t>(sample));
    return std::fclose(file) == 0;
}

// For an effect, volume and loop go to loadSample. For music, the volume is set after loading the
// stream. Returns false if loading fails.
bool start(KSound& sound, const Options& options) {
    bool loaded = options.music ? sound.loadStream(options.input)
                                : sound.loadSample(options.input, options.volume, options.loop, 1);
    if (!loaded) return false;
    sound.setPan(options.pan);
    if (options.music) {
        sound.setVolume(options.volume);
        sound.playStream(true);
    } else {
        sound.playSample();
    }
    return true;
}

// Pulls the mixer until the effect ends (plus a short tail) or the time is up.
std::vector<int16_t> render(SoundMixer& mixer, KSound& sound, double seconds) {
    // Mixes 1024 stereo frames per pull, so chunk holds 2048 interleaved samples.
    const int block = 1024;
    const long limit = static_cast<long>(seconds * mixer.rate());
    std::vector<int16_t> out;
    std::vector<int16_t> chunk(2 * block);
    // After the sound stops, four more blocks are mixed: 4096 frames, about 93 ms at 44100 Hz.
    int tail = 4;
    while (static_cast<long>(out.size() / 2) < limit && tail > 0) {
        mixer.mix(chunk.data(), block);
        out.insert(out.end(), chunk.begin(), chunk.end());
        if (!sound.isPlaying()) tail--;
    }
    // The last block can overshoot the limit. For example, 10 s at 44100 Hz is trimmed to 441000
    // frames, or 882000 samples.
    out.resize(std::min(out.size(), static_cast<size_t>(2 * limit)));
    return out;
}

} // namespace

int main(int argc, char** argv) {
    Options options;
    if (!parse(argc, argv, options)) {
        usage();
        return 2;
    }
    if (options.play) {
        KSound sound;
        if (!start(sound, options)) {
            std::fprintf(stderr, "soundcheck: cannot play %s\n", options.input);
            return 1;
        }
        auto& os = platform::current();
        // Polls every 50 ms until the time is up, stopping early once the sound has ended.
        for (double t = 0; t < options.seconds && sound.isPlaying(); t += 0.05)
            os.sleepMicroseconds(50000);
        return 0;
    }
    // No device: the sound plays on a mixer that this program pulls itself.
    SoundMixer& mixer = *SoundOutput::acquireOffline(SoundOutput::kWantedRate);
    int status = 0;
    {
        KSound sound;
        if (!start(sound, options)) {
            std::fprintf(stderr, "soundcheck: cannot load %s\n", options.input);
            status = 1;
        } else if (!writeWav(options.output, render(mixer, sound, options.seconds), mixer.rate())) {
            std::fprintf(stderr, "soundcheck: cannot write %s\n", options.output);
            status = 1;
        }
    }
    SoundOutput::release();
    return status;
}
