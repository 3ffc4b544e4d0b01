// The software mixer driven offline: completion callbacks, rate conversion, gains, stop and voices.
#include "engine/SoundMixer.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

// One stereo output frame; the defaulted == lets whole frame vectors be compared.
struct Frame {
    int left, right;
    bool operator==(const Frame&) const = default;
};

std::vector<Frame> mixFrames(SoundMixer& mixer, int frames) {
    // The output is prefilled with 12345, so every 0 the tests expect proves the mixer wrote
    // silence rather than leaving the buffer alone.
    std::vector<int16_t> out(2 * frames, 12345);
    mixer.mix(out.data(), frames);
    std::vector<Frame> result;
    for (int i = 0; i < frames; i++) result.push_back({out[2 * i], out[2 * i + 1]});
    return result;
}

// Copies the samples' bytes as they lie in memory, host byte order, as 16-bit PCM data.
std::vector<uint8_t> pcm16(const std::vector<int16_t>& samples) {
    std::vector<uint8_t> bytes(samples.size() * 2);
    std::memcpy(bytes.data(), samples.data(), bytes.size());
    return bytes;
}

// The buffer points into the caller's bytes without copying them, so those bytes must outlive its
// play.
SoundBuffer bufferOf(const std::vector<uint8_t>& bytes, int channels, int bits, long rate) {
    SoundBuffer buffer;
    buffer.data = bytes.data();
    buffer.bytes = static_cast<uint32_t>(bytes.size());
    buffer.channels = channels;
    buffer.bitsPerSample = bits;
    buffer.rate = rate;
    return buffer;
}

// Counts completions and optionally restarts the buffer from the callback, as a loop does.
struct Listener {
    SoundMixer* mixer = nullptr;
    SoundBuffer again;
    int calls = 0;
    int restarts = 0;
    // Counts each completion and, while restarts is above zero before its decrement, starts the
    // same buffer again on the same voice: 3 restarts give 4 completions.
    static void done(void* user, int voice) {
        auto* self = static_cast<Listener*>(user);
        self->calls++;
        if (self->restarts-- > 0) self->mixer->start(voice, self->again);
    }
};

TEST(SoundMixer, OneShotPlaysOnceThenReportsCompletion) {
    SoundMixer mixer(44100);
    Listener listener;
    // 100 mono samples of 1000 play as 100 frames of (1000, 1000), and frame 100 is silent.
    auto bytes = pcm16(std::vector<int16_t>(100, 1000));
    int voice = mixer.openVoice(Listener::done, &listener);
    ASSERT_GE(voice, 0);
    mixer.start(voice, bufferOf(bytes, 1, 16, 44100));
    auto out = mixFrames(mixer, 300);
    EXPECT_EQ(out[0], (Frame{1000, 1000}));
    EXPECT_EQ(out[99], (Frame{1000, 1000}));
    EXPECT_EQ(out[100], (Frame{0, 0}));
    EXPECT_EQ(listener.calls, 1);
    EXPECT_FALSE(mixer.isSounding(voice));
    mixFrames(mixer, 300);
    EXPECT_EQ(listener.calls, 1) << "a finished voice reports once";
}

TEST(SoundMixer, ConvertsFormatsAndRatesWithoutInterpolation) {
    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
        int channels, bits;
        long rate;
        std::vector<Frame> expected; // output at 44100 Hz, then silence
    };
    // The 8-bit cases map v to (v - 128) * 256, so 255 gives 127 * 256, 0 gives -128 * 256, 129
    // gives 256 and 127 gives -256. Half rate repeats each frame twice and a quarter rate four
    // times; double rate plays source frames 0 and 2 only.
    const Case cases[] = {
        {"16-bit mono at half rate repeats each frame",
         pcm16({0, 100, 200}),
         1,
         16,
         22050,
         {{0, 0}, {0, 0}, {100, 100}, {100, 100}, {200, 200}, {200, 200}}},
        {"16-bit stereo keeps its sides",
         pcm16({10, -10, 20, -20}),
         2,
         16,
         44100,
         {{10, -10}, {20, -20}}},
        {"8-bit unsigned centres on 128",
         {128, 255, 0},
         1,
         8,
         44100,
         {{0, 0}, {127 * 256, 127 * 256}, {-128 * 256, -128 * 256}}},
        {"8-bit stereo at a quarter rate",
         {129, 127},
         2,
         8,
         11025,
         {{256, -256}, {256, -256}, {256, -256}, {256, -256}}},
        {"double rate skips every other frame",
         pcm16({1, 2, 3, 4}),
         1,
         16,
         88200,
         {{1, 1}, {3, 3}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SoundMixer mixer(44100);
        int voice = mixer.openVoice(nullptr, nullptr);
        mixer.start(voice, bufferOf(c.bytes, c.channels, c.bits, c.rate));
        // Two extra frames check that the voice falls silent right after its data.
        auto out = mixFrames(mixer, static_cast<int>(c.expected.size()) + 2);
        std::vector<Frame> expected = c.expected;
        expected.push_back({0, 0});
        expected.push_back({0, 0});
        EXPECT_EQ(out, expected);
    }
}

TEST(SoundMixer, CallbackThatRestartsKeepsTheSoundGapless) {
    SoundMixer mixer(44100);
    auto bytes = pcm16({7, 7, 7});
    Listener listener;
    listener.mixer = &mixer;
    listener.again = bufferOf(bytes, 1, 16, 44100);
    // Three restarts mean four plays of three frames: frames 0 to 11 are all 7 with no silent
    // frame between plays, and frame 12 is silent.
    listener.restarts = 3; // four plays of three frames
    int voice = mixer.openVoice(Listener::done, &listener);
    mixer.start(voice, listener.again);
    auto out = mixFrames(mixer, 14);
    for (int i = 0; i < 12; i++) EXPECT_EQ(out[i].left, 7) << "frame " << i;
    EXPECT_EQ(out[12].left, 0);
    EXPECT_EQ(listener.calls, 4);
}

TEST(SoundMixer, StopAndCloseAreImmediateAndSilenceTheCallback) {
    SoundMixer mixer(44100);
    Listener listener;
    auto bytes = pcm16(std::vector<int16_t>(1000, 500));
    int voice = mixer.openVoice(Listener::done, &listener);
    mixer.start(voice, bufferOf(bytes, 1, 16, 44100));
    EXPECT_EQ(mixFrames(mixer, 10)[9].left, 500);
    // A stop mid-play silences the very next frame and raises no completion callback.
    mixer.stop(voice);
    EXPECT_EQ(mixFrames(mixer, 2000)[0], (Frame{0, 0}));
    EXPECT_EQ(listener.calls, 0);

    mixer.start(voice, bufferOf(bytes, 1, 16, 44100));
    // Closing a voice while it plays also silences it at once without a callback.
    mixer.closeVoice(voice);
    EXPECT_EQ(mixFrames(mixer, 2000)[0], (Frame{0, 0}));
    EXPECT_EQ(listener.calls, 0);
    mixer.start(voice, bufferOf(bytes, 1, 16, 44100)); // a closed voice ignores commands
    EXPECT_FALSE(mixer.isSounding(voice));
}

TEST(SoundMixer, GainsScaleEachSideAndTheSumIsClipped) {
    SoundMixer mixer(44100);
    auto loud = pcm16({30000, 30000});
    auto quiet = pcm16({1000, 1000});
    int a = mixer.openVoice(nullptr, nullptr);
    int b = mixer.openVoice(nullptr, nullptr);
    // A gain of 128 halves the left side (1000 to 500), and 0 silences the right.
    mixer.setGain(a, 128, 0);
    mixer.start(a, bufferOf(quiet, 1, 16, 44100));
    EXPECT_EQ(mixFrames(mixer, 1)[0], (Frame{500, 0}));
    // Gains out of range are clamped: 999 becomes kUnityGain and -5 becomes 0.
    mixer.setGain(a, 999, -5);
    int left = 0, right = 0;
    ASSERT_TRUE(mixer.gain(a, left, right));
    EXPECT_EQ(left, SoundMixer::kUnityGain);
    EXPECT_EQ(right, 0);
    mixer.setGain(a, 256, 256);
    mixer.start(a, bufferOf(loud, 1, 16, 44100));
    mixer.start(b, bufferOf(loud, 1, 16, 44100));
    // Two voices at 30000 each sum to 60000, which is clipped to 32767.
    EXPECT_EQ(mixFrames(mixer, 1)[0], (Frame{32767, 32767}));
}

TEST(SoundMixer, VoicesRunOutAndAreReused) {
    SoundMixer mixer(44100);
    std::vector<int> voices;
    for (int i = 0; i < SoundMixer::kVoiceCount; i++)
        voices.push_back(mixer.openVoice(nullptr, nullptr));
    // Voices are numbered from 0, so the last of the full set is kVoiceCount - 1; with all in use,
    // opening returns -1.
    EXPECT_EQ(voices.back(), SoundMixer::kVoiceCount - 1);
    EXPECT_EQ(mixer.openVoice(nullptr, nullptr), -1);
    mixer.closeVoice(voices[5]);
    // The freed slot 5 is handed out again by the next open.
    EXPECT_EQ(mixer.openVoice(nullptr, nullptr), 5);
}

TEST(SoundMixer, RejectsUnplayableBuffers) {
    SoundMixer mixer(44100);
    int voice = mixer.openVoice(nullptr, nullptr);
    auto bytes = pcm16({1000, 1000});
    // Each is refused: 24-bit samples, zero channels, zero rate, no data, and 4 bytes of data
    // against the 8 that one frame of four 16-bit channels needs.
    const SoundBuffer bad[] = {bufferOf(bytes, 1, 24, 44100), bufferOf(bytes, 0, 16, 44100),
                               bufferOf(bytes, 1, 16, 0), bufferOf({}, 1, 16, 44100),
                               bufferOf(bytes, 4, 16, 44100) /* less than one frame */};
    for (const SoundBuffer& buffer : bad) {
        mixer.start(voice, buffer);
        EXPECT_FALSE(mixer.isSounding(voice));
    }
}

} // namespace
