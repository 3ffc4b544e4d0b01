// The generated sound files of the data folder: format, length, levels, loop seams, and that the
// game's own KSound and sound registry load and play every one of them.
#include "engine/KMiscTools.h"
#include "engine/KSound.h"
#include "game/SoundRegistry.h"
#include "support/SoundFiles.h"

#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

using namespace testing_support;

namespace {

// Every file under test is read from the data folder below the test binary directory.
const std::string kAudioDir = std::string(VELUNOR_TEST_BINARY_DIR) + "/data/audio/";
// An amplitude of 10^(-1/20), about 0.891, is the -1 dBFS ceiling shared by the effect and music
// checks.
const double kPeakLimit = std::pow(10.0, -1.0 / 20.0); // -1 dBFS

// The entry holds a file name, whether the game plays it as a loop, and the range its decoded
// length in seconds must fall in.
struct EffectCase {
    const char* file;
    bool loop;
    double minSeconds, maxSeconds;
};

// Sounds fired many times a second stay at or under a quarter of a second.
const EffectCase kEffects[] = {
    {"shot.wav", false, 0.03, 0.15},
    {"insectexplo.wav", false, 0.15, 0.8},
    {"simplealienhit.ogg", false, 0.03, 0.15},
    {"explowolf.wav", false, 0.3, 1.5},
    {"snakedead.ogg", false, 0.2, 1.5},
    {"wavestart.ogg", false, 0.3, 2.0},
    {"fireballhit.wav", false, 0.05, 0.3},
    {"explowe.ogg", false, 0.5, 3.0},
    {"elephantevil.ogg", false, 0.4, 2.5},
    {"mante.wav", false, 0.1, 0.6},
    {"firewolf.ogg", false, 0.1, 0.6},
    {"eyegloup.wav", false, 0.05, 0.4},
    {"firesnake.wav", false, 0.05, 0.25},
    {"laser.wav", false, 0.05, 0.25},
    {"laserguntiny2.ogg", false, 0.03, 0.2},
    {"missile.ogg", false, 0.2, 1.0},
    {"tir2.ogg", false, 0.03, 0.15},
    {"weirdxplo.ogg", false, 0.3, 2.0},
    {"oeuf.wav", false, 0.05, 0.4},
    {"alert.ogg", false, 0.15, 1.0},
    {"worm.ogg", false, 0.3, 2.0},
    {"flyshot.ogg", false, 0.05, 0.25},
    {"birth.ogg", false, 0.1, 1.0},
    {"teleport.ogg", false, 0.2, 1.5},
    {"gotbonus.wav", false, 0.05, 0.5},
    {"teleportback.ogg", false, 0.2, 1.5},
    {"elephant.ogg", false, 0.5, 3.0},
    {"laserelph.ogg", false, 0.4, 2.0},
    {"gameover.ogg", false, 1.0, 6.0},
    {"electric.wav", true, 0.25, 2.0},
    {"pump.ogg", true, 0.25, 2.0},
    {"beaming.wav", true, 0.25, 2.0},
    {"tchoo.wav", true, 0.25, 2.0},
    {"fireball.wav", false, 0.05, 0.25},
    {"octopus.wav", true, 0.25, 2.0},
    {"razorlaser.ogg", true, 0.25, 2.0},
    {"razor2.ogg", false, 0.1, 1.0},
};

// Every track listed here must be a stereo 44100 Hz loop.
const char* const kMusic[] = {"intro.ogg",      "congrats.ogg",   "level_jungle.ogg",
                              "level_sea.ogg",  "level_lava.ogg", "level_space.ogg",
                              "level_boss.ogg", "level_final.ogg"};

// Decoded samples as floats in -1..1, interleaved.
struct Decoded {
    // `bits` is the stored sample width: 8 or 16 for WAV, and always 16 for Ogg, where it is only
    // nominal.
    int rate = 0, channels = 0, bits = 0;
    std::vector<float> samples;
    // The length is frames over rate, where frames are samples divided by channels. For example,
    // 44100 stereo samples at 22050 Hz give 1.0 s. Zero channels returns 0 instead of dividing by
    // zero.
    double seconds() const { return channels ? double(samples.size()) / channels / rate : 0; }
};

// Checking the length first keeps `s.size() - strlen(tail)` from wrapping below zero.
bool endsWith(const std::string& s, const char* tail) {
    return s.size() >= std::strlen(tail) &&
           s.compare(s.size() - std::strlen(tail), std::string::npos, tail) == 0;
}

// The bytes are read from the highest address down, shifting each in below the previous ones,
// which gives little-endian order. For example, bytes 0x44 0xAC read as 0xAC44 = 44100.
uint32_t little(const std::string& b, size_t at, int bytes) {
    uint32_t v = 0;
    for (int i = bytes - 1; i >= 0; --i) v = v << 8 | uint8_t(b[at + i]);
    return v;
}

// Checks a RIFF WAVE file the way the engine reads it (it takes the first "fmt " and the first
// "data" anywhere in the file) and decodes it.
void decodeWave(const std::string& path, Decoded& out) {
    std::ifstream in(path, std::ios::binary);
    std::string b((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // 44 bytes is the canonical header: 12 for the RIFF header, 24 for a 16-byte fmt chunk, and 8
    // for the data chunk header.
    ASSERT_GE(b.size(), 44u);
    EXPECT_EQ(b.substr(0, 4), "RIFF");
    EXPECT_EQ(b.substr(8, 4), "WAVE");
    // The RIFF size field leaves out the 8 bytes of the "RIFF" tag and the field itself.
    EXPECT_EQ(little(b, 4, 4), b.size() - 8) << "RIFF size";
    size_t fmt = b.find("fmt "), data = b.find("data");
    // Fixing fmt at 12 and data at 36 demands the canonical layout. Because the engine takes the
    // first "data" anywhere in the file, such bytes inside the fmt chunk would make it read from
    // the wrong place.
    ASSERT_EQ(fmt, 12u);
    ASSERT_EQ(data, 36u) << "no stray \"data\" bytes before the data chunk";
    // A format tag of 1 means uncompressed PCM.
    EXPECT_EQ(little(b, 20, 2), 1u) << "PCM";
    out.channels = int(little(b, 22, 2));
    out.rate = int(little(b, 24, 4));
    out.bits = int(little(b, 34, 2));
    ASSERT_TRUE(out.bits == 8 || out.bits == 16);
    // Block alignment is the bytes per frame: for example, 16-bit mono gives 1 * 16 / 8 = 2.
    EXPECT_EQ(little(b, 32, 2), uint32_t(out.channels * out.bits / 8)) << "block alignment";
    uint32_t bytes = little(b, 40, 4);
    ASSERT_LE(44 + size_t(bytes), b.size());
    // 8-bit WAV samples are unsigned and centred on 128, while 16-bit samples are signed. Both are
    // scaled to about -1..1, so byte 0 becomes -1.0 and 32767 becomes 0.99997. The bound stops
    // before a trailing partial sample.
    for (size_t i = 44; i + (out.bits / 8) <= 44 + size_t(bytes); i += out.bits / 8)
        out.samples.push_back(out.bits == 8 ? (uint8_t(b[i]) - 128) / 128.0f
                                            : int16_t(little(b, i, 2)) / 32768.0f);
}

void decodeOgg(const std::string& path, Decoded& out) {
    OggVorbis_File file;
    // `ov_fopen` returns 0 on success. If it fails, ASSERT returns from this function with `out`
    // left empty.
    ASSERT_EQ(ov_fopen(path.c_str(), &file), 0) << "not Ogg Vorbis";
    // Index -1 asks libvorbisfile for the info of the current logical bitstream.
    vorbis_info* info = ov_info(&file, -1);
    out.rate = int(info->rate);
    out.channels = info->channels;
    out.bits = 16;
    for (;;) {
        float** pcm = nullptr;
        int section = 0;
        // `ov_read_float` returns frames per channel, with 0 at the end of the stream and a
        // negative value on error. `pcm` holds one array per channel, which is interleaved here to
        // match the WAV layout.
        long got = ov_read_float(&file, &pcm, 4096, &section);
        ASSERT_GE(got, 0) << "decoding error";
        if (got == 0) break;
        for (long f = 0; f < got; ++f)
            for (int c = 0; c < out.channels; ++c) out.samples.push_back(pcm[c][f]);
    }
    ov_clear(&file);
}

// The extension alone picks the decoder: any name not ending in ".ogg" is read as WAV.
void decode(const std::string& name, Decoded& out) {
    std::string path = kAudioDir + name;
    if (endsWith(name, ".ogg"))
        decodeOgg(path, out);
    else
        decodeWave(path, out);
}

double peakOf(const Decoded& d) {
    double peak = 0;
    for (float s : d.samples) peak = std::max(peak, double(std::fabs(s)));
    return peak;
}

// Ten times log10 of the mean square is the RMS level in dB, so a steady amplitude of 0.1 gives
// -20 dB. The max with 1 keeps an empty sound from dividing by zero.
double rmsDb(const Decoded& d) {
    double sum = 0;
    for (float s : d.samples) sum += double(s) * s;
    return 10 * std::log10(sum / std::max<size_t>(1, d.samples.size()));
}

// A loop clicks when the step from its last sample to its first is larger than any step near
// the seam inside the sound.
void expectSeamlessLoop(const Decoded& d) {
    // `near` is the number of frames checked on each side of the seam. The sound must be longer
    // than twice that, so the two sides of the window don't overlap.
    const size_t ch = size_t(d.channels), frames = d.samples.size() / ch, near = 300;
    ASSERT_GT(frames, 2 * near);
    for (size_t c = 0; c < ch; ++c) {
        // Indexes are taken modulo `frames`, so reading past the end continues from the start of
        // the same channel.
        auto at = [&](size_t f) { return d.samples[(f % frames) * ch + c]; };
        double inside = 0;
        // The window runs from 300 frames before the end to 300 frames after the wrap. The single
        // step from frame `frames-1` to frame 0 is left out, because that is the seam being
        // judged.
        for (size_t f = frames - near; f < frames + near; ++f)
            if (f + 1 != frames) inside = std::max(inside, double(std::fabs(at(f + 1) - at(f))));
        // The seam may be 25% larger than the steepest nearby step. The small 1e-3 allowance keeps
        // near-silent seams from failing on rounding.
        EXPECT_LE(std::fabs(at(0) - at(frames - 1)), inside * 1.25 + 1e-3) << "channel " << c;
    }
}

// Each effect must be mono, at least 11025 Hz, within its length range, and peak between 0.25 and
// the -1 dBFS ceiling. The entries marked as loops must also wrap without a click.
TEST(AudioData, EveryEffectHasItsFormatLengthAndLevel) {
    for (const EffectCase& e : kEffects) {
        SCOPED_TRACE(e.file);
        Decoded d;
        decode(e.file, d);
        EXPECT_EQ(d.channels, 1);
        EXPECT_GE(d.rate, 11025);
        EXPECT_GE(d.seconds(), e.minSeconds);
        EXPECT_LE(d.seconds(), e.maxSeconds);
        EXPECT_LE(peakOf(d), kPeakLimit) << "peak above -1 dBFS";
        EXPECT_GE(peakOf(d), 0.25) << "nearly silent";
        if (e.loop) expectSeamlessLoop(d);
    }
}

// The music must also average -20 dBFS RMS within 1.5 dB, and every track is checked as a seamless
// loop.
TEST(AudioData, EveryMusicTrackIsAStereoLoopOfOneToTwoMinutesAtTheCommonLoudness) {
    for (const char* name : kMusic) {
        SCOPED_TRACE(name);
        Decoded d;
        decode(name, d);
        EXPECT_EQ(d.channels, 2);
        EXPECT_EQ(d.rate, 44100);
        EXPECT_GE(d.seconds(), 60.0);
        EXPECT_LE(d.seconds(), 120.0);
        EXPECT_LE(peakOf(d), kPeakLimit) << "peak above -1 dBFS";
        EXPECT_NEAR(rmsDb(d), -20.0, 1.5) << "loudness in dBFS RMS";
        expectSeamlessLoop(d);
    }
}

class AudioThroughKSound : public SoundTest {};

// Plays an effect through the game's mixer: a one-shot plays for as long as its file lasts and
// then stops; a loop is still sounding after three times its length.
TEST_F(AudioThroughKSound, EveryEffectLoadsAndPlaysForItsLength) {
    for (const EffectCase& e : kEffects) {
        SCOPED_TRACE(e.file);
        Decoded d;
        decode(e.file, d);
        KSound sound;
        ASSERT_TRUE(sound.loadSample((kAudioDir + e.file).c_str(), 100, e.loop, 1));
        sound.playSample();
        // `expected` is the file's length in output frames; for example, a 0.1 s effect at a 44100
        // output rate gives 4410. The mixer is stepped 256 frames at a time.
        const int expected = int(d.seconds() * os->audioRate), block = 256;
        int played = 0, loudest = 0;
        // The cap of three lengths ends the loop for looping sounds, which never stop on their
        // own.
        while (sound.isSounding() && played < 3 * expected) {
            loudest = std::max(loudest, loudestFrame(render(block)));
            played += block;
        }
        EXPECT_GT(loudest, 6000);
        if (e.loop) {
            EXPECT_TRUE(sound.isSounding());
            EXPECT_GT(loudestFrame(render(2000)), 1000) << "a loop keeps sounding";
        } else {
            // `played` only grows in whole blocks, so a one-shot that stops on time lands within
            // two blocks of its length.
            EXPECT_NEAR(played, expected, 2 * block);
        }
    }
}

TEST_F(AudioThroughKSound, EveryMusicTrackStreams) {
    for (const char* name : kMusic) {
        SCOPED_TRACE(name);
        KSound music;
        ASSERT_TRUE(music.loadStream((kAudioDir + name).c_str()));
        music.setVolume(100);
        music.playStream(true);
        // One second of output at the output rate is rendered before checking that the stream is
        // still playing and audible.
        auto out = render(os->audioRate);
        EXPECT_TRUE(music.isPlaying());
        EXPECT_GT(loudestFrame(out), 1500) << "audible within the first second";
    }
}

// The registry loads the data folder by its own file names: every effect must be found there.
TEST_F(AudioThroughKSound, TheRegistryFindsEveryEffectInTheDataFolder) {
    // The base path is pointed at the test binary directory, so `initSound` resolves the data
    // folder there.
    std::snprintf(KMiscTools::currentFilePath, sizeof(KMiscTools::currentFilePath), "%s",
                  VELUNOR_TEST_BINARY_DIR);
    initSound();
    // These are the looping registry sounds; each one that loaded must already be running after
    // `initSound`.
    KSound* const loops[] = {snd_shield, snd_pump,    snd_beaming,
                             snd_tchoo,  snd_truxton, snd_razorlaser};
    for (KSound* loop : loops) EXPECT_TRUE(loop->isPlaying()) << "a loop that loaded runs";
    KSound* const shots[] = {
        snd_shot,        snd_frogExplo,    snd_alienSimpleHit, snd_wolfExplo,  snd_snakeExplo,
        snd_waveStart,   snd_firehit,      snd_exploweird,     snd_elphevil,   snd_impact,
        snd_mante,       snd_fireFireWolf, snd_eyegloup,       snd_snake,      snd_lasership,
        snd_ennemyshoot, snd_missile,      snd_razor,          snd_weirdExplo, snd_oeuf,
        snd_alert,       snd_worm,         snd_flyshot,        snd_birth,      snd_teleport,
        snd_gotbonus,    snd_teleportback, snd_elephant,       snd_laserelph,  snd_gameover,
        snd_shotfire[0], snd_shotfire[1],  snd_shotfire[2],    snd_razor2};
    // Failures are reported by index into `shots`, because the registry entries carry no file
    // names here.
    for (size_t i = 0; i < std::size(shots); ++i) {
        shots[i]->playSample();
        EXPECT_TRUE(shots[i]->isPlaying()) << "one-shot " << i << " did not load";
    }
    // The registry is reset so later tests load their own sounds from a clean state.
    resetSoundRegistryForTests();
}

} // namespace
