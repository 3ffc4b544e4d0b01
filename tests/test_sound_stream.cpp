// Streamed music: looping, the end of a stream, restart, the master volume and the in-memory file.
#include "engine/KSound.h"
#include "engine/SoundMixer.h"
#include "engine/platform/Platform.h"
#include "engine/platform/SdlPlatform.h"
#include "support/SoundFiles.h"

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <thread>
#include <vector>

using namespace testing_support;

namespace {

// 10000 mono frames at 44100 Hz: four whole 2048-frame buffers and 1808 frames of a fifth.
constexpr int kToneFrames = 10000;
// Each 16-bit mono frame takes two bytes, so a buffer of kStreamBufferBytes holds half as many
// frames of the mono tone.
constexpr int kBufferFrames = KSound::kStreamBufferBytes / 2;

// Every test gets a fresh Ogg tone of 10000 mono frames at 44100 Hz in tone, with its file path in
// path.
class StreamTest : public SoundTest {
  protected:
    void SetUp() override {
        SoundTest::SetUp();
        tone = oggTone(1, 44100, kToneFrames);
        path = file("music.ogg", tone);
    }

    // Loudest value in output frames from up to, but not including, to; each frame is two
    // interleaved values.
    static int peak(const std::vector<int16_t>& out, int from, int to) {
        return loudestFrame(std::vector<int16_t>(out.begin() + 2 * from, out.begin() + 2 * to));
    }

    Bytes tone;
    std::string path;
};

TEST_F(StreamTest, LoopingRestartsAfterTheRestOfTheLastBufferIsSilent) {
    KSound music;
    ASSERT_TRUE(music.loadStream(path.c_str()));
    EXPECT_FALSE(music.isPlaying()) << "loading does not start the music";
    music.playStream(true);
    // 30000 frames cover the first play, the silent gap and part of the second play.
    auto out = render(3 * kToneFrames);
    // The end of the tone falls in the fifth buffer, so the silence runs to 5*2048 = 10240, where
    // playing resumes.
    int gapEnd = 5 * kBufferFrames;
    EXPECT_GT(peak(out, kToneFrames - 300, kToneFrames), 8000);
    EXPECT_EQ(peak(out, kToneFrames, gapEnd), 0) << "the rest of the buffer that held the end";
    EXPECT_GT(peak(out, gapEnd, gapEnd + 300), 8000) << "then the music starts again";
    // The 3000 frames after the gap equal the first 3000, value for value.
    EXPECT_EQ(std::vector<int16_t>(out.begin(), out.begin() + 2 * 3000),
              std::vector<int16_t>(out.begin() + 2 * gapEnd, out.begin() + 2 * (gapEnd + 3000)))
        << "from its beginning";
    EXPECT_TRUE(music.isPlaying());
}

TEST_F(StreamTest, NonLoopingStreamPlaysToItsEndThenStops) {
    KSound music;
    ASSERT_TRUE(music.loadStream(path.c_str()));
    music.playStream(false);
    auto out = render(2 * kToneFrames);
    EXPECT_FALSE(music.isPlaying());
    EXPECT_GT(peak(out, kToneFrames - 300, kToneFrames), 8000) << "the last buffer is heard";
    // Without looping, everything after the tone is silent.
    EXPECT_EQ(peak(out, kToneFrames, 2 * kToneFrames), 0);
}

TEST_F(StreamTest, StopThenPlayRestartsFromTheBeginning) {
    KSound music;
    ASSERT_TRUE(music.loadStream(path.c_str()));
    music.playStream(true);
    // Half of the tone is rendered before the stop.
    auto first = render(5000);
    music.stopStream();
    EXPECT_FALSE(music.isPlaying());
    EXPECT_EQ(loudestFrame(render(500)), 0) << "stop is immediate";
    music.playStream(true);
    // The same 5000 frames come out again, so no decode position survived the stop.
    EXPECT_EQ(render(5000), first);
}

TEST_F(StreamTest, MasterMusicVolumeReachesTheMusicAtTheNextSwap) {
    KSound music;
    ASSERT_TRUE(music.loadStream(path.c_str()));
    // Volume 100 with the music master at 100 gives gain 255.
    music.setVolume(100);
    music.playStream(true);
    render(100);
    int left = 0, right = 0;
    ASSERT_TRUE(music.channelGains(left, right));
    EXPECT_EQ(left, 255);
    KSound::setGlobalVolumes(40, -1);
    // 100 + kBufferFrames - 200 frames have now been rendered, which is still inside the first
    // buffer.
    render(kBufferFrames - 200);
    music.channelGains(left, right);
    EXPECT_EQ(left, 255) << "not before the buffer has played";
    // kBufferFrames + 100 frames have now been rendered, so the next buffer has started and
    // carries 40*100*255/10000 = 102.
    render(200);
    music.channelGains(left, right);
    EXPECT_EQ(left, 102);
    EXPECT_EQ(right, 102);
    // With the effects master at 0 the music still plays: 50*100*255/10000 = 127, applied at once
    // by setVolume rather than at a swap.
    KSound::setGlobalVolumes(100, 0);
    music.setVolume(50);
    music.channelGains(left, right);
    EXPECT_EQ(left, 127) << "music follows the music master, not the effects master";
}

TEST_F(StreamTest, FilesThatAreNotOggVorbisFailToLoad) {
    std::srand(5);
    Bytes noise(5000);
    for (uint8_t& b : noise) b = std::rand() & 0xFF;
    struct Case {
        const char* name;
        std::string path;
    };
    const Case cases[] = {
        {"missing", dir.path() + "/missing.ogg"},
        {"empty", file("empty.ogg", {})},
        {"a WAV file", file("wave.ogg", wavFile(1, 44100, 16, constantPcm16(1, 100, 9)))},
        {"noise", file("noise.ogg", noise)},
        {"headers only", file("cut.ogg", Bytes(tone.begin(), tone.begin() + 60))},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        KSound music;
        EXPECT_FALSE(music.loadStream(c.path.c_str()));
        // Playing and rendering after a failed load must stay silent.
        music.playStream(true);
        EXPECT_FALSE(music.isPlaying());
        EXPECT_EQ(loudestFrame(render(3000)), 0);
    }
}

TEST_F(StreamTest, DamagedStreamKeepsPlayingWithoutCrashing) {
    std::srand(3);
    for (int round = 0; round < 20; round++) {
        Bytes damaged = tone;
        // Eight positions after the first 200 bytes are flipped, leaving the start of the file
        // intact so that some damaged files still load.
        for (int i = 0; i < 8; i++) damaged[200 + std::rand() % (damaged.size() - 200)] ^= 0x5A;
        KSound music;
        // A round whose load fails is skipped; only playing a damaged stream that did load is
        // exercised.
        if (!music.loadStream(file("damaged.ogg", damaged).c_str())) continue;
        music.playStream(true);
        render(3 * kToneFrames);
    }
}

// The memory functions take the KSound as their handle and work on the file bytes that loadStream
// keeps.
TEST_F(StreamTest, InMemoryFileSeekAndTellRules) {
    KSound music;
    ASSERT_TRUE(music.loadStream(path.c_str()));
    const long size = static_cast<long>(tone.size());
    struct Step {
        int64_t offset;
        int whence;
        long position; // memoryTell afterwards
    };
    // Positions outside 0..size end at size, for example -1 from SEEK_SET or 20 - 100 with
    // SEEK_CUR. An unknown whence (99) leaves the position as it was.
    const Step steps[] = {
        {0, SEEK_END, size},
        {10, SEEK_SET, 10},
        {5, SEEK_CUR, 15},
        {-1, SEEK_SET, size},
        {20, SEEK_SET, 20},
        {-100, SEEK_CUR, size},
        {size + 5, SEEK_SET, size},
        {size - 1, SEEK_SET, size - 1},
        {-10, SEEK_END, size - 10},
        {7, 99, size - 10},
        {int64_t(1) << 33, SEEK_SET, size},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(testing::Message() << step.offset << " " << step.whence);
        // Every seek, even one out of range, returns 0.
        EXPECT_EQ(KSound::memorySeek(&music, step.offset, step.whence), 0);
        EXPECT_EQ(KSound::memoryTell(&music), step.position);
    }
    // A null handle gives -1 from both functions.
    EXPECT_EQ(KSound::memorySeek(nullptr, 0, SEEK_SET), -1);
    EXPECT_EQ(KSound::memoryTell(nullptr), -1);

    uint8_t bytes[64];
    KSound::memorySeek(&music, size - 4, SEEK_SET);
    // From size - 4, a request for 64 one-byte items gets only 4, and the position lands at size.
    EXPECT_EQ(KSound::memoryRead(bytes, 1, sizeof(bytes), &music), 4u) << "a read stops at the end";
    EXPECT_EQ(KSound::memoryTell(&music), size);
    EXPECT_EQ(KSound::memoryRead(bytes, 1, sizeof(bytes), &music), 0u);
}

// The audio thread mixes while the main thread plays, stops, fades and replaces sounds; the thread
// sanitizer build checks that this shares nothing unsynchronised.
TEST_F(StreamTest, CommandsAndDestructionRaceSafelyWithTheAudioThread) {
    // A 300-frame clip at 22050 Hz used by both the loop and the shots.
    std::string effect = file("hit.wav", wavFile(1, 22050, 16, constantPcm16(1, 300, 2000)));
    KSound loop;
    // A loop at volume 0 on two channels that keeps playing through every round of the race.
    ASSERT_TRUE(loop.loadSample(effect.c_str(), 0, true, 2));
    loop.playSample();
    SoundMixer* mixer = SoundOutput::mixer();
    ASSERT_NE(mixer, nullptr);
    std::atomic<bool> stop{false};
    // This thread calls mix as the device thread would, 256 frames every 100 microseconds, until
    // stop is set.
    std::thread audio([&] {
        std::vector<int16_t> out(2 * 256);
        while (!stop) {
            mixer->mix(out.data(), 256);
            std::this_thread::sleep_for(std::chrono::microseconds(100));
        }
    });
    // Each round creates and destroys a stream and a sample while the thread mixes, with the music
    // looping in even rounds only.
    for (int round = 0; round < 40; round++) {
        KSound music, shot;
        music.loadStream(path.c_str());
        music.playStream(round % 2 == 0);
        shot.loadSample(effect.c_str(), 100, false, 3);
        for (int i = 0; i < 20; i++) {
            shot.playSample();
            loop.setVolume(i * 5);
            music.setVolume(100 - i);
            KSound::setGlobalVolumes(50 + i, 100 - i);
            // Stopping at step 10 and playing again at step 12 puts both stream commands under
            // concurrent mixing.
            if (i == 10) music.stopStream();
            if (i == 12) music.playStream(true);
            (void)music.isPlaying();
            (void)shot.isPlaying();
            std::this_thread::yield();
        }
    }
    // The loop, which outlives the rounds, is stopped before the mixing thread is told to end and
    // joined.
    loop.stopSample();
    stop = true;
    audio.join();
}

} // namespace

namespace {

// The real device glue on SDL's dummy driver: the device's own thread pulls the mixer.
class SdlSoundTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // SDL's dummy audio driver needs no hardware. It is set before SdlPlatform is made, so SDL
        // finds it when it starts.
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        // No display is needed. Without one SDL opens no session-bus connection, whose buffers
        // libdbus keeps until the process ends (a leak report under the sanitizers).
        if (const char* display = std::getenv("DISPLAY")) {
            // The value is saved so TearDown can restore DISPLAY.
            savedDisplay = display;
            unsetenv("DISPLAY");
        }
        sdl = std::make_unique<platform::SdlPlatform>();
        // install makes the SDL platform the current one, and resetForTests clears KSound's shared
        // state left by earlier tests.
        platform::install(sdl.get());
        KSound::resetForTests();
    }
    void TearDown() override {
        // The platform is uninstalled before sdl is destroyed, so no installed pointer refers to a
        // freed object.
        platform::install(nullptr);
        sdl.reset();
        // An empty savedDisplay means DISPLAY was not set before the test.
        if (!savedDisplay.empty()) setenv("DISPLAY", savedDisplay.c_str(), 1);
    }

    std::unique_ptr<platform::SdlPlatform> sdl;
    std::string savedDisplay;
};

TEST_F(SdlSoundTest, DummyDriverPlaysAndEndsASample) {
    TempDir dir;
    std::string path = dir.path() + "/blip.wav";
    // 2205 frames at 22050 Hz last 0.1 s.
    ASSERT_TRUE(writeBytes(path, wavFile(1, 22050, 16, constantPcm16(1, 2205, 1000))));
    KSound sound, music;
    ASSERT_TRUE(sound.loadSample(path.c_str(), 100, false, 1));
    std::string song = dir.path() + "/song.ogg";
    ASSERT_TRUE(writeBytes(song, oggTone(1, 22050, 22050)));
    ASSERT_TRUE(music.loadStream(song.c_str()));
    // The music plays alongside, so the device thread mixes a stream and a sample together.
    music.playStream(true);
    sound.playSample();
    EXPECT_TRUE(sound.isSounding());
    // Polls up to 200 times at 10 ms each, 2 s in all, while the device thread plays the sample.
    for (int i = 0; i < 200 && sound.isSounding(); i++)
        platform::current().sleepMicroseconds(10000);
    EXPECT_FALSE(sound.isSounding()) << "the 0.1 s sample ended within 2 s";
    EXPECT_TRUE(sound.isPlaying()) << "for the rules, until its frames of play have passed";
    // The looping music is still playing at the end.
    EXPECT_TRUE(music.isPlaying());
}

} // namespace
