// Sound test support: a fixture with a working scripted audio device, RIFF WAVE chunk builders and
// small Ogg Vorbis files encoded on the spot.
#pragma once

#include "engine/KSound.h"
#include "support/TestPlatform.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

namespace testing_support {

using Bytes = std::vector<uint8_t>;

// One RIFF chunk: id, little-endian size (the real size unless claimedSize is given), body, pad.
Bytes wavChunk(const char id[4], const Bytes& body, int64_t claimedSize = -1);
// A PCM "fmt " body.
Bytes wavFormat(int channels, int rate, int bits);
// "RIFF" size "WAVE" followed by the chunks.
Bytes riffWave(const std::vector<Bytes>& chunks);
// A complete WAV file of the given PCM bytes.
Bytes wavFile(int channels, int rate, int bits, const Bytes& pcm);
// 16-bit little-endian PCM of one constant value per channel, frames long.
Bytes constantPcm16(int channels, int frames, int16_t value);

// An Ogg Vorbis file holding a sine tone of the given length, amplitude 0..1.
Bytes oggTone(int channels, int rate, int frames, float amplitude = 0.5f, float hertz = 440.0f);

bool writeBytes(const std::string& path, const Bytes& bytes);

// Installs a scripted platform whose audio device works; tests pull its output with render().
class SoundTest : public ScriptedTest {
  protected:
    void SetUp() override {
        ScriptedTest::SetUp();
        os->audioDeviceWorks = true;
        KSound::resetForTests();
    }
    void TearDown() override {
        KSound::resetForTests();
        ScriptedTest::TearDown();
    }

    // A new file each time: rewriting one in place makes the file system flush it on close.
    std::string file(const std::string& name, const Bytes& bytes) {
        std::string path = dir.path() + "/" + std::to_string(files++) + "-" + name;
        EXPECT_TRUE(writeBytes(path, bytes));
        return path;
    }

    // Left and right output of the next frames.
    std::vector<int16_t> render(int frames) {
        std::vector<int16_t> out(2 * frames);
        EXPECT_TRUE(os->renderAudio(out.data(), frames));
        return out;
    }

    static int loudestFrame(const std::vector<int16_t>& out) {
        int peak = 0;
        for (int16_t value : out) peak = std::max(peak, std::abs(int(value)));
        return peak;
    }

    // Frames from the start of out until the output falls silent for good.
    static int soundingFrames(const std::vector<int16_t>& out) {
        int last = -1;
        for (size_t i = 0; i < out.size(); i++)
            if (out[i] != 0) last = static_cast<int>(i / 2);
        return last + 1;
    }

    TempDir dir;
    int files = 0;
};

} // namespace testing_support
