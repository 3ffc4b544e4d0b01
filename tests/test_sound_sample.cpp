// KSound samples: WAV and Ogg loading, channels, looping, stop, volume and pan, no audio device.
#include "engine/KSound.h"
#include "engine/SoundMixer.h"
#include "support/SoundFiles.h"

#include <cstdlib>
#include <string>
#include <vector>

using namespace testing_support;

namespace {

// At volume 100 and master 100 a sample plays at gain 255 of 256.
int played(int value) {
    // Integer division rounds down, for example played(1000) = 255000/256 = 996.
    return value * 255 / 256;
}

// Each case writes a WAV file, loads it as a one-shot at volume 100 on one channel, plays it, and
// checks the first output value on each side and the number of sounding frames.
TEST_F(SoundTest, WaveParserTable) {
    const Bytes stereoPcm = [] {
        Bytes pcm;
        for (int i = 0; i < 40; i++) pcm.insert(pcm.end(), {0xE8, 0x03, 0x18, 0xFC}); // 1000, -1000
        return pcm;
    }();
    const Bytes header = wavFile(1, 44100, 16, {});
    // A valid header cut to 30 bytes, which ends inside the fmt chunk.
    const Bytes cutShort(header.begin(), header.begin() + 30);
    // The body of a LIST chunk that begins with the bytes "data" and a huge size. The parser has
    // to step over LIST by its own length rather than match the word.
    Bytes fakeDataInList = {'x', 'y', 'd', 'a', 't', 'a', 0xFF, 0xFF, 0xFF, 0x7F, 1, 2};
    struct Case {
        const char* name;
        Bytes bytes;
        bool loads;
        int frames = 0; // output frames at 44100 Hz
        int left = 0, right = 0;
    };
    // 8-bit samples are unsigned, so 200 minus the midpoint 128 gives 72, which is scaled by 256.
    // A data chunk whose stated size is 2000000 keeps only the 30 frames the file holds.
    const Case cases[] = {
        {"8-bit mono plays unsigned bytes unswapped", wavFile(1, 44100, 8, Bytes(50, 200)), true,
         50, played(72 * 256), played(72 * 256)},
        {"16-bit stereo at 22050 Hz keeps its rate and sides", wavFile(2, 22050, 16, stereoPcm),
         true, 80, played(1000), played(-1000)},
        {"\"data\" inside an earlier chunk is not taken for the data chunk",
         riffWave({wavChunk("fmt ", wavFormat(1, 44100, 16)), wavChunk("LIST", fakeDataInList),
                   wavChunk("data", constantPcm16(1, 30, 500))}),
         true, 30, played(500), played(500)},
        {"a data chunk longer than the file is cut to what the file holds",
         riffWave({wavChunk("fmt ", wavFormat(1, 44100, 16)),
                   wavChunk("data", constantPcm16(1, 30, 500), 2000000)}),
         true, 30, played(500), played(500)},
        {"an odd trailing byte of 16-bit data is dropped",
         riffWave({wavChunk("fmt ", wavFormat(1, 44100, 16)), wavChunk("data", {0xE8, 0x03, 2})}),
         true, 1, played(1000), played(1000)},
        {"no fmt chunk fails", riffWave({wavChunk("data", constantPcm16(1, 30, 500))}), false},
        {"no data chunk fails", riffWave({wavChunk("fmt ", wavFormat(1, 44100, 16))}), false},
        {"an empty data chunk fails",
         riffWave({wavChunk("fmt ", wavFormat(1, 44100, 16)), wavChunk("data", {})}), false},
        {"24-bit samples fail", wavFile(1, 44100, 24, Bytes(30, 1)), false},
        {"a fmt chunk cut short fails", cutShort, false},
        {"not a RIFF WAVE file fails", Bytes{'f', 'm', 't', ' ', 'd', 'a', 't', 'a'}, false},
        {"an empty file fails", Bytes{}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        KSound sound;
        // An unloaded sound also gets played and rendered, so the test checks that failures stay
        // silent too.
        ASSERT_EQ(sound.loadSample(file("case.wav", c.bytes).c_str(), 100, false, 1), c.loads);
        sound.playSample();
        EXPECT_EQ(sound.isPlaying(), c.loads);
        // 400 output frames are longer than any case, so every one-shot ends within this render.
        auto out = render(400);
        if (!c.loads) {
            EXPECT_EQ(loudestFrame(out), 0);
            continue;
        }
        EXPECT_EQ(out[0], c.left);
        EXPECT_EQ(out[1], c.right);
        // The output runs at 44100 Hz, so the 40 stereo frames at 22050 Hz become 80 sounding
        // frames.
        EXPECT_EQ(soundingFrames(out), c.frames);
        // isSounding follows the mixer and turns false once the data runs out. isPlaying stays
        // true until advanceFrameClock ends the game frame in which the sample played.
        EXPECT_FALSE(sound.isSounding()) << "a one-shot ends by itself";
        EXPECT_TRUE(sound.isPlaying()) << "until its frame of play is over";
        KSound::advanceFrameClock();
        EXPECT_FALSE(sound.isPlaying());
    }
}

TEST_F(SoundTest, EveryCutOfAWaveFileLoadsSafelyOrFails) {
    Bytes whole = riffWave(
        {wavChunk("fmt ", wavFormat(2, 22050, 16)), wavChunk("data", constantPcm16(2, 20, 300))});
    // Every prefix of the file is tried, from 0 bytes up to the whole file.
    for (size_t size = 0; size <= whole.size(); size++) {
        KSound sound;
        bool loaded = sound.loadSample(
            file("cut.wav", Bytes(whole.begin(), whole.begin() + size)).c_str(), 100, false, 1);
        // The headers fill the first 44 bytes, and a load needs one whole 4-byte stereo 16-bit
        // frame after them, so every size from 44 to 47 fails.
        EXPECT_EQ(loaded, size >= 44 + 4) << "size " << size; // at least one whole stereo frame
    }
    // A fixed seed makes the random damage the same on every run.
    std::srand(7);
    for (int round = 0; round < 200; round++) {
        Bytes noise = whole;
        // Six random bytes are overwritten, which can hit sizes and format fields. The load result
        // is ignored; only playing and mixing afterwards are exercised.
        for (int i = 0; i < 6; i++) noise[std::rand() % noise.size()] = std::rand() & 0xFF;
        KSound sound;
        sound.loadSample(file("noise.wav", noise).c_str(), 100, false, 1);
        sound.playSample();
        render(64);
    }
}

TEST_F(SoundTest, ChannelsCapHowManyCopiesOverlap) {
    std::string path = file("hum.wav", wavFile(1, 44100, 16, constantPcm16(1, 1000, 1000)));
    struct Case {
        long channels;
        int plays;
        int copies;
    };
    // Channel counts below 1 act as one channel. Three channels cap five plays at three copies,
    // and 15 channels still give only ten copies from twelve plays.
    for (Case c : {Case{0, 3, 1}, Case{-4, 2, 1}, Case{3, 5, 3}, Case{15, 12, 10}}) {
        SCOPED_TRACE(c.channels);
        KSound sound;
        ASSERT_TRUE(sound.loadSample(path.c_str(), 100, false, c.channels));
        for (int i = 0; i < c.plays; i++) sound.playSample();
        // A constant sample makes the first frame the sum of the copies playing, for example three
        // copies give 3*996 = 2988.
        EXPECT_EQ(render(1)[0], c.copies * played(1000));
    }
}

TEST_F(SoundTest, ReplayingRestartsAndLoopsRunUntilStopped) {
    // 100 frames at 44100 Hz, the output rate, so source frames map one to one onto output frames.
    std::string path = file("blip.wav", wavFile(1, 44100, 16, constantPcm16(1, 100, 1000)));
    KSound oneShot, loop;
    ASSERT_TRUE(oneShot.loadSample(path.c_str(), 100, false, 1));
    ASSERT_TRUE(loop.loadSample(path.c_str(), 100, true, 1));
    oneShot.playSample();
    render(60);
    oneShot.playSample(); // one channel: starts again from the beginning
    // The replay after 60 of 100 frames restarts the sample, so this render holds all 100 frames
    // rather than the 40 that remained.
    EXPECT_EQ(soundingFrames(render(400)), 100);
    EXPECT_FALSE(oneShot.isSounding());

    loop.playSample();
    auto out = render(1000);
    // The 100-frame loop fills all 1000 output frames with no silent frame at its seams.
    for (int i = 0; i < 1000; i++) ASSERT_EQ(out[2 * i], played(1000)) << "frame " << i;
    // Unlike a one-shot, a loop stays playing however many game frames pass.
    for (int frame = 0; frame < 100; frame++) KSound::advanceFrameClock();
    EXPECT_TRUE(loop.isPlaying());
    EXPECT_TRUE(loop.isSounding());
    loop.stopSample();
    EXPECT_FALSE(loop.isPlaying());
    EXPECT_FALSE(loop.isSounding());
    EXPECT_EQ(loudestFrame(render(300)), 0) << "stop is immediate";
}

TEST_F(SoundTest, VolumeAndPanGains) {
    // Ten 8-bit samples at 128, the unsigned midpoint, so the output is silent and only the gains
    // read through channelGains are checked.
    std::string path = file("loop.wav", wavFile(1, 44100, 8, Bytes(10, 128)));
    struct Case {
        long master, volume, pan;
        int left, right;
        long stored;
    };
    // The gain on each side is volume*master*255/10000, for example 50*80*255/10000 = 102. Pan
    // halves the other side at 50 (102 becomes 51, 127 becomes 63) and reaches zero at 100, and
    // 150 acts like 100. A volume of -5 is stored as 0, while 250 is stored as given and plays at
    // the full 255.
    const Case cases[] = {
        {80, 50, 0, 102, 102, 50},     {80, 50, -50, 102, 51, 50}, {100, 100, 0, 255, 255, 100},
        {100, -5, 0, 0, 0, 0},         {100, 50, 50, 63, 127, 50}, {100, 100, 150, 0, 255, 100},
        {100, 250, -100, 255, 0, 250},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.master << " " << c.volume << " " << c.pan);
        // -1 leaves the music master as it is, so only the effects master changes.
        KSound::setGlobalVolumes(-1, c.master);
        KSound sound;
        // The sample loops, so it is still playing when the gains are read.
        ASSERT_TRUE(sound.loadSample(path.c_str(), 100, true, 1));
        sound.playSample();
        // Pan and volume are set while the sample plays, so channelGains reflects them at once.
        sound.setPan(c.pan);
        sound.setVolume(c.volume);
        int left = -1, right = -1;
        ASSERT_TRUE(sound.channelGains(left, right));
        EXPECT_EQ(left, c.left);
        EXPECT_EQ(right, c.right);
        EXPECT_EQ(sound.getVolume(), c.stored);
    }
}

TEST_F(SoundTest, VolumeOfAStoppedSampleWaitsForTheNextPlay) {
    std::string path = file("loop.wav", wavFile(1, 44100, 16, constantPcm16(1, 10, 1000)));
    KSound sound;
    // Loaded as a loop at volume 0.
    ASSERT_TRUE(sound.loadSample(path.c_str(), 0, true, 1));
    sound.playSample();
    EXPECT_EQ(loudestFrame(render(50)), 0) << "a loop loaded at volume 0 starts silent";
    sound.setVolume(100);
    EXPECT_EQ(render(1)[0], played(1000))
        << "raising the volume of a playing loop is heard at once";
    sound.stopSample();
    // While stopped, setVolume only stores 40, and the channel keeps its earlier gain of 255.
    sound.setVolume(40);
    int left = 0, right = 0;
    sound.channelGains(left, right);
    EXPECT_EQ(left, 255) << "not sent while stopped";
    KSound::setGlobalVolumes(-1, 50);
    sound.channelGains(left, right);
    EXPECT_EQ(left, 255) << "a new master volume waits for the next play too";
    // Playing again applies both the stored 40 and the master 50: 40*50*255/10000 = 51.
    sound.playSample();
    sound.channelGains(left, right);
    EXPECT_EQ(left, 51);
    sound.setVolume(-1);
    sound.channelGains(left, right);
    EXPECT_EQ(left, 51) << "-1 re-applies the stored volume";
}

TEST_F(SoundTest, GlobalVolumesClampAndSkipNegatives) {
    // Values above 100 are clamped to 100, a negative leaves that master unchanged, and 0 is
    // accepted.
    KSound::setGlobalVolumes(30, 40);
    KSound::setGlobalVolumes(150, -1);
    EXPECT_EQ(KSound::masterMusicVolume, 100);
    EXPECT_EQ(KSound::masterEffectsVolume, 40);
    KSound::setGlobalVolumes(-7, 0);
    EXPECT_EQ(KSound::masterMusicVolume, 100);
    EXPECT_EQ(KSound::masterEffectsVolume, 0);
}

TEST_F(SoundTest, OggSamplesDecodeWholeAtTheirOwnRate) {
    struct Case {
        int channels, rate, frames;
    };
    // Mono at 22050 Hz becomes 4410*44100/22050 = 8820 output frames, while stereo at 44100 Hz
    // stays at 3000.
    for (Case c : {Case{1, 22050, 4410}, Case{2, 44100, 3000}}) {
        SCOPED_TRACE(c.channels);
        std::string path = file("tone.ogg", oggTone(c.channels, c.rate, c.frames));
        KSound sound;
        ASSERT_TRUE(sound.loadSample(path.c_str(), 100, false, 1));
        sound.playSample();
        auto out = render(12000);
        EXPECT_GT(loudestFrame(out), 8000);
        EXPECT_NEAR(soundingFrames(out), c.frames * 44100 / c.rate, 4);
        EXPECT_FALSE(sound.isSounding());
        // The length is the ceiling of frames*1000/(rate*12), for example 4410000/264600 = 16.7,
        // which rounds up to 17.
        uint32_t frames = (c.frames * 1000 + c.rate * 12 - 1) / (c.rate * 12);
        EXPECT_EQ(sound.lengthInFrames(), frames) << "length in 12 ms frames, rounded up";
    }
}

TEST_F(SoundTest, BrokenFilesAndMissingFilesFailSilently) {
    // A valid Ogg tone from which the cut cases below are taken.
    Bytes ogg = oggTone(1, 22050, 2000);
    std::srand(11);
    std::vector<std::pair<std::string, Bytes>> inputs = {
        {"missing.wav", {}},
        {"wave-named.ogg", wavFile(1, 44100, 16, constantPcm16(1, 10, 5))},
        {"half.ogg", Bytes(ogg.begin(), ogg.begin() + ogg.size() / 2)},
        {"headers.ogg", Bytes(ogg.begin(), ogg.begin() + 200)},
    };
    Bytes noise(3000);
    for (uint8_t& b : noise) b = std::rand() & 0xFF;
    inputs.push_back({"noise.ogg", noise});
    inputs.push_back({"noise.wav", noise});
    for (auto& [name, bytes] : inputs) {
        SCOPED_TRACE(name);
        // The missing.wav case is never written, so its path names a file that does not exist.
        std::string path = name == "missing.wav" ? dir.path() + "/nothing.wav" : file(name, bytes);
        KSound sound;
        bool loaded = sound.loadSample(path.c_str(), 100, false, 1);
        // The result for half a file is left unchecked; every other input has to fail to load.
        if (name != "half.ogg") {
            EXPECT_FALSE(loaded);
        }
        if (!loaded) {
            sound.playSample();
            sound.setPan(-30);
            EXPECT_FALSE(sound.isPlaying());
            EXPECT_EQ(sound.getPan(), 0) << "setPan does nothing before a load";
            sound.stopSample();
        }
        render(100);
    }
}

TEST_F(SoundTest, WithoutAnAudioDeviceEverythingIsSilentAndSafe) {
    // The test platform reports that the audio device fails to open.
    os->audioDeviceWorks = false;
    std::string wav = file("a.wav", wavFile(1, 44100, 16, constantPcm16(1, 100, 1000)));
    std::string ogg = file("a.ogg", oggTone(1, 22050, 1000));
    KSound sample, music;
    EXPECT_TRUE(sample.loadSample(wav.c_str(), 100, true, 1)) << "held for its play state";
    sample.playSample();
    sample.setVolume(80);
    EXPECT_FALSE(sample.isSounding());
    int left = 0, right = 0;
    // Without a device, channelGains reports no gains.
    EXPECT_FALSE(sample.channelGains(left, right));
    EXPECT_TRUE(sample.isPlaying()) << "a loop plays on the frame clock, heard or not";
    // Unlike a sample, a stream fails to load without a device, and playStream on it leaves it
    // stopped.
    EXPECT_FALSE(music.loadStream(ogg.c_str()));
    music.playStream(true);
    EXPECT_FALSE(music.isPlaying());
    // No message box appears for the missing device.
    EXPECT_TRUE(os->messageBoxes.empty());
}

// A program that renders sound itself takes a mixer without a device: the samples made while it
// holds it play there, and once it gives it back the next sound opens the device as usual.
TEST_F(SoundTest, AnOfflineMixerPlaysWithoutADeviceUntilGivenBack) {
    os->audioDeviceWorks = false;
    std::string wav = file("a.wav", wavFile(1, 22050, 16, constantPcm16(1, 30, 500)));
    // acquireOffline hands out a 22050 Hz mixer that the test drives by calling mix itself.
    SoundMixer* mixer = SoundOutput::acquireOffline(22050);
    ASSERT_NE(mixer, nullptr);
    {
        // The sample lives in this block, so it is destroyed while the offline mixer is still
        // held.
        KSound sample;
        ASSERT_TRUE(sample.loadSample(wav.c_str(), 100, false, 1));
        sample.playSample();
        EXPECT_TRUE(sample.isSounding());
        std::vector<int16_t> out(2 * 40);
        mixer->mix(out.data(), 40);
        // The 22050 Hz sample plays one to one at the mixer's 22050 Hz, giving 30 frames rather
        // than 60.
        EXPECT_EQ(soundingFrames(out), 30) << "at the mixer's own rate";
        EXPECT_EQ(out[0], played(500));
    }
    // After release no mixer is held until the next sound needs one.
    SoundOutput::release();
    EXPECT_EQ(SoundOutput::mixer(), nullptr);

    // With the device working again, the next sample opens it and render hears the sound.
    os->audioDeviceWorks = true;
    KSound sample;
    ASSERT_TRUE(sample.loadSample(wav.c_str(), 100, false, 1));
    sample.playSample();
    EXPECT_GT(loudestFrame(render(10)), 0) << "played through the device";
}

} // namespace
