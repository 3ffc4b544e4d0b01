// The sound-effect registry and the choice of the music.
#include "game/SoundRegistry.h"

#include "engine/KMiscTools.h"
#include "engine/platform/Files.h"
#include "support/SoundFiles.h"

#include <cstdio>
#include <set>
#include <vector>

using namespace testing_support;

namespace {

// The fixture points KMiscTools::currentFilePath at the temporary directory, so data paths made by
// makeFilePath resolve inside it. It also resets the registry after each test, so globals such as
// snd_music start from null again.
class RegistryTest : public SoundTest {
  protected:
    void SetUp() override {
        SoundTest::SetUp();
        // snprintf copies the directory into the fixed-size currentFilePath buffer, cutting it to
        // the buffer's size, and makeFilePath then builds data paths under it.
        std::snprintf(KMiscTools::currentFilePath, sizeof(KMiscTools::currentFilePath), "%s",
                      dir.path().c_str());
        // Creates data/audio so that dataFile can write into it; tests that write no file still
        // get an empty audio directory.
        ASSERT_TRUE(platform::makeDirectories(dir.path() + "/data/audio"));
    }
    void TearDown() override {
        // The registry's globals are reset before the base fixture tears down, so the next test
        // again sees the null pointers it checks first.
        resetSoundRegistryForTests();
        SoundTest::TearDown();
    }

    void dataFile(const std::string& name, const Bytes& bytes) {
        ASSERT_TRUE(writeBytes(dir.path() + "/data/audio/" + name, bytes));
    }
    std::string dataPath(const char* name) {
        // The name is given with backslash separators and resolved by makeFilePath, so the string
        // matches what playMusic receives and lastMusicPath returns.
        return KMiscTools::makeFilePath((std::string("data\\audio\\") + name).c_str());
    }

    // Lists every effect global that initSound fills, including the three snd_shotfire copies, so
    // a test can check them all together.
    static std::vector<KSound*> effects() {
        return {
            snd_shot,        snd_frogExplo,    snd_alienSimpleHit, snd_wolfExplo,  snd_snakeExplo,
            snd_waveStart,   snd_firehit,      snd_exploweird,     snd_elphevil,   snd_impact,
            snd_mante,       snd_fireFireWolf, snd_eyegloup,       snd_snake,      snd_lasership,
            snd_ennemyshoot, snd_missile,      snd_razor,          snd_weirdExplo, snd_oeuf,
            snd_alert,       snd_worm,         snd_flyshot,        snd_birth,      snd_teleport,
            snd_gotbonus,    snd_teleportback, snd_elephant,       snd_laserelph,  snd_gameover,
            snd_shield,      snd_pump,         snd_beaming,        snd_tchoo,      snd_shotfire[0],
            snd_shotfire[1], snd_shotfire[2],  snd_truxton,        snd_razorlaser, snd_razor2};
    }
};

TEST_F(RegistryTest, EveryEffectExistsFromInitUntilFreeEvenWithoutFiles) {
    for (KSound* sound : effects()) EXPECT_EQ(sound, nullptr);
    initSound();
    std::vector<KSound*> all = effects();
    // A set of the pointers is smaller than the list if two globals share one KSound.
    EXPECT_EQ(std::set<KSound*>(all.begin(), all.end()).size(), all.size()) << "distinct objects";
    for (KSound* sound : all) {
        ASSERT_NE(sound, nullptr);
        EXPECT_FALSE(sound->isPlaying());
        // Playing an effect whose file was never loaded must neither crash nor make sound, as the
        // silent render below confirms.
        sound->playSample(); // silent, harmless
    }
    EXPECT_EQ(snd_music, nullptr);
    // All 1000 frames are zero, because effects without files play nothing and initSound starts no
    // music.
    EXPECT_EQ(loudestFrame(render(1000)), 0);
    freeSound();
    for (KSound* sound : effects()) EXPECT_EQ(sound, nullptr);
}

TEST_F(RegistryTest, LoopsRunSilentlyAndCopiesOfOneFileAreIndependent) {
    // One constant mono 16-bit WAV of 500 frames at level 1000 is written under four names, so
    // several effects load the same bytes.
    Bytes hum = wavFile(1, 44100, 16, constantPcm16(1, 500, 1000));
    for (const char* name : {"electric.wav", "mante.wav", "fireball.wav", "shot.wav"})
        dataFile(name, hum);
    dataFile("razorlaser.ogg", oggTone(1, 22050, 2000));
    initSound();
    for (KSound* loop : {snd_shield, snd_razorlaser}) {
        EXPECT_TRUE(loop->isPlaying());
        EXPECT_EQ(loop->getVolume(), 0);
    }
    EXPECT_FALSE(snd_pump->isPlaying()) << "its file is missing";
    EXPECT_EQ(loudestFrame(render(3000)), 0) << "loops start at volume 0";
    snd_shield->setVolume(70);
    // The gain is volume*255/100 at master 100: 70*255/100 = 178, so the first frame is
    // 1000*178/256 = 695.
    EXPECT_EQ(render(1)[0], 1000 * 178 / 256) << "the hum is heard without a playSample";
    snd_shield->setVolume(0);

    // The two effects are separate objects that keep separate volumes, 75 and 80.
    EXPECT_NE(snd_impact, snd_mante);
    EXPECT_EQ(snd_impact->getVolume(), 75);
    EXPECT_EQ(snd_mante->getVolume(), 80);
    EXPECT_EQ(snd_shot->getVolume(), 50);
    EXPECT_EQ(snd_shot->getPan(), 0);
    // Each shot-fire copy is its own KSound at volume 40, so all three can sound in the same
    // frame.
    for (KSound* copy : snd_shotfire) {
        EXPECT_EQ(copy->getVolume(), 40);
        copy->playSample();
    }
    // At volume 40 the gain is 40*255/100 = 102, each copy adds 1000*102/256 = 398, and the three
    // together give 1194.
    EXPECT_EQ(render(1)[0], 3 * (1000 * 102 / 256)) << "three fire balls sound together";
}

TEST_F(RegistryTest, MusicChangesOnlyWhenAnotherFileIsAskedFor) {
    dataFile("intro.ogg", oggTone(2, 44100, 20000));
    dataFile("level_sea.ogg", oggTone(1, 22050, 20000));
    std::string intro = dataPath("intro.ogg"), sea = dataPath("level_sea.ogg");

    // The first request creates snd_music at volume 100 and starts it.
    playMusic(intro.c_str());
    KSound* first = snd_music;
    ASSERT_NE(first, nullptr);
    EXPECT_TRUE(first->isPlaying());
    EXPECT_EQ(first->getVolume(), 100);
    // The volume is lowered so that an unchanged 30 after the repeated request shows the object
    // was neither recreated nor restarted.
    first->setVolume(30);
    render(3000);
    playMusic(intro.c_str());
    EXPECT_EQ(snd_music, first) << "the same file goes on";
    EXPECT_EQ(first->getVolume(), 30) << "neither restarted nor changed in volume";

    // A different path replaces the music and becomes the path that lastMusicPath reports.
    playMusic(sea.c_str());
    ASSERT_NE(snd_music, nullptr);
    EXPECT_TRUE(snd_music->isPlaying());
    EXPECT_STREQ(lastMusicPath(), sea.c_str());

    // Another screen destroys the music; the same path is then not started again.
    delete snd_music;
    // Only the pointer is cleared; the registry still remembers the sea file as its last path.
    snd_music = nullptr;
    // The remembered path is not started again, even though no music object exists now.
    playMusic(sea.c_str());
    EXPECT_EQ(snd_music, nullptr);
    // A different path starts new music, and the render must rise above level 4000.
    playMusic(intro.c_str());
    ASSERT_NE(snd_music, nullptr);
    EXPECT_GT(loudestFrame(render(3000)), 4000);
}

TEST_F(RegistryTest, MissingMusicStaysSilentAndIsNotRetried) {
    std::string missing = dataPath("level_lava.ogg");
    // A missing file still gives a non-null snd_music, which simply does not play.
    playMusic(missing.c_str());
    KSound* silent = snd_music;
    ASSERT_NE(silent, nullptr);
    EXPECT_FALSE(silent->isPlaying());
    // Writing the file afterwards does not help: the same path is not loaded again, so the silent
    // object stays.
    dataFile("level_lava.ogg", oggTone(1, 22050, 2000));
    playMusic(missing.c_str());
    EXPECT_EQ(snd_music, silent);
    EXPECT_FALSE(snd_music->isPlaying());
    // freeSound also deletes the music and clears snd_music.
    freeSound();
    EXPECT_EQ(snd_music, nullptr);
}

} // namespace
