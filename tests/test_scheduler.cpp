// Wave scheduler: level set-up, the wave clock, level end, carried-over aliens, hatching, look-ups.
#include "aliens/AlienGraphics.h"
#include "aliens/AlienLife.h"
#include "aliens/WaveScheduler.h"
#include "aliens/WaveSource.h"
#include "engine/KSound.h"
#include "game/Game.h"
#include "game/SoundRegistry.h"
#include "ship/CShip.h"
#include "support/GameFixture.h"
#include "support/SoundFiles.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace {

using testing_support::Bytes;

// Each test starts from a reset game with ship 1 and an empty wave scheduler and alien life. The
// life table is filled so that a type's starting life equals its type number.
class SchedulerTest : public testing_support::SoundTest {
  protected:
    void SetUp() override {
        SoundTest::SetUp();
        testing_support::resetGame();
        testing_support::makeShip(1);
        resetWaveScheduler();
        resetAlienLife();
        // Type 4 therefore starts with life 4, which SetUpQueuesAliensWithSpacersWidening checks
        // as both life and maxLife.
        for (int t = 0; t < kAlienTableSize; t++) alienLifePoints[t] = t;
    }
    void TearDown() override {
        resetWaveScheduler();
        testing_support::resetGame();
        // Only the wave clock test creates this sound. Deleting and nulling it keeps the next test
        // from reaching a freed sample.
        delete snd_waveStart;
        snd_waveStart = nullptr;
        SoundTest::TearDown();
    }
    // Compiles a level source into a wave file and loads it as the game does.
    bool load(const std::string& source) {
        // A compile error is reported through EXPECT_TRUE, but the bytes are still loaded, so the
        // test goes on with whatever initAlienLevel makes of them.
        std::vector<uint8_t> bytes;
        std::string error;
        EXPECT_TRUE(wavesource::compileWave(source, bytes, error)) << error;
        // The compiled bytes go to the fixture's file helper, and the path it returns is loaded
        // exactly as a level is.
        return initAlienLevel(file("level.wave", Bytes(bytes.begin(), bytes.end())).c_str());
    }
    // Shorthand for the live wave's alien at a layer and slot.
    sAlien* alien(int layer, int slot) { return alienWave.getPtrAlien(layer, slot); }
};

// A long path on screen from the right edge to near the left edge.
const char* kPath = "segment 790 300  600 300  200 300  60 300\n";

// Each slot, spacer included, sits 48 path steps behind the one before it, so slots 0, 1 and 3
// queue at 0, -48 and -144 and the spacer leaves a one-slot gap. Type 4 is 30 by 40 here, so the
// slot centre (100, 60) becomes the corner (85, 40).
TEST_F(SchedulerTest, SetUpQueuesAliensWithSpacersWidening) {
    ASSERT_TRUE(load(std::string("size 4 30 40\nlayer\n") + kPath +
                     "alien 4 at 100 60\nalien 4 at 160 60\nspacer\nalien 4 at 220 60\n"
                     "layer\n" +
                     kPath + "spacer\nalien 4 at 300 60\n"));
    EXPECT_EQ(alien(0, 0)->pathPos, 0);
    EXPECT_EQ(alien(0, 1)->pathPos, -48);
    EXPECT_EQ(alien(0, 2)->alive, 0) << "a spacer never lives";
    EXPECT_EQ(alien(0, 3)->pathPos, -144);
    EXPECT_EQ(alien(1, 1)->pathPos, -48) << "the spacing carries over to the next layer";
    EXPECT_EQ(alien(0, 0)->targetX, 85) << "the slot centre becomes the top-left corner";
    EXPECT_EQ(alien(0, 0)->targetY, 40);
    EXPECT_EQ(alien(0, 0)->state, 4);
    EXPECT_EQ(alien(0, 0)->x, 850);
    EXPECT_EQ(alien(0, 0)->life, 4);
    EXPECT_EQ(alien(0, 0)->maxLife, 4);
    // The spacer takes a slot but is not counted, so four slots give three aliens.
    EXPECT_EQ(alienWave.getAlienCount(0), 3);
}

// Size and hit lines from the source meet the built-in per-type values. Type 19 is stored as type
// 18. Type 22 starts free of any path, with pathPos 99999, above the screen at y -300. Type 16
// keeps the hit insets given in the file.
TEST_F(SchedulerTest, SetUpAppliesTheTypeTable) {
    ASSERT_TRUE(load(std::string("layer\n") + kPath +
                     "alien 9 at 100 60 size 110 110\n"
                     "alien 16 at 200 60 size 56 56 hit 8 9 10 11\n"
                     "alien 19 at 300 60 size 48 48 hit 5 5 5 5\n"
                     "alien 22 at 400 60 size 190 190\n"
                     "alien 6 at 500 60 size 40 40\n"));
    sAlien* boss = alien(0, 0);
    EXPECT_EQ(boss->frame, 16);
    EXPECT_EQ(boss->vx, -8);
    EXPECT_EQ(boss->param, 1);
    EXPECT_EQ(boss->hitLeft, 16);
    EXPECT_EQ(boss->hitTop, 2);
    EXPECT_EQ(alien(0, 1)->frameDelay, 35);
    EXPECT_EQ(alien(0, 1)->hitRight, 9) << "type 16 keeps the insets of the file";
    EXPECT_EQ(alien(0, 2)->type, 18);
    EXPECT_EQ(alien(0, 2)->frame, 25);
    EXPECT_EQ(alien(0, 2)->hitTop, 5);
    sAlien* elephant = alien(0, 3);
    EXPECT_EQ(elephant->state, 3);
    EXPECT_EQ(elephant->free, 1);
    EXPECT_EQ(elephant->pathPos, 99999);
    EXPECT_EQ(elephant->phase, 1000);
    EXPECT_EQ(elephant->y, -300);
    EXPECT_EQ(elephant->hitBottom, 47);
    // Type 6 starts on one of two frames, so only the range is checked.
    EXPECT_GE(alien(0, 4)->frame, 7);
    EXPECT_LE(alien(0, 4)->frame, 8);
    EXPECT_EQ(alien(0, 4)->frameDelay, 8);
}

// A live type 2 among the carried-over aliens keeps the new layer's type 2 from coming alive.
TEST_F(SchedulerTest, CarrierStaysAwayWhileACarriedCarrierLives) {
    transfereredAliens.aliens[5].type = 2;
    transfereredAliens.aliens[5].alive = 1;
    ASSERT_TRUE(load(std::string("layer\n") + kPath + "alien 2 at 100 60 size 60 56\n"));
    EXPECT_EQ(alien(0, 0)->alive, 0);
}

TEST_F(SchedulerTest, ClockStartsLayersAndTheWaveSoundAtTheirTriggers) {
    snd_waveStart = new KSound();
    ASSERT_TRUE(snd_waveStart->loadSample(
        file("wave.wav", testing_support::wavFile(1, 44100, 16, Bytes(88200, 1))).c_str(), 100,
        false, 1));
    // In the doLevel(100) loop, the layer starts on call 460 and the sound begins on call 510.
    // That fits a position falling one per call from 560 to the trigger at 100, and a sound 50
    // calls later.
    ASSERT_TRUE(load(std::string("clock 480\nlayer\ntrigger 100\n") + kPath +
                     "alien 4 at 100 60 size 40 40\n"));
    EXPECT_EQ(levelState.position, 560);
    for (int i = 0; i < 30; i++) doLevel(101);
    EXPECT_EQ(levelState.position, 560) << "the clock waits for the title";
    for (int frame = 1; frame <= 520; frame++) {
        doLevel(100);
        if (frame == 459 || frame == 460) {
            EXPECT_EQ(layerStarted(0), frame == 460);
        }
        if (frame == 509 || frame == 510) {
            EXPECT_EQ(snd_waveStart->isPlaying(), frame == 510);
        }
    }
    // Calls 460 through 520 are 61 frames, at four path entries each.
    EXPECT_EQ(alien(0, 0)->pathPos, 61 * 4) << "four path entries per frame once started";
    // Well past -1, but short of the 700 frames after which the lone drone would end the level
    // and the shipped list's next level would set the clock again.
    for (int i = 0; i < 100; i++) doLevel(-800);
    EXPECT_EQ(levelState.position, -1);
}

// The first path runs down to y 700, below the screen, so its alien dies. The second path ends on
// screen, so its alien goes on, free of the path.
TEST_F(SchedulerTest, AlienLeavingThePathBelowTheScreenDisappears) {
    ASSERT_TRUE(load("layer\ntrigger 600\nsegment 400 300  400 400  400 500  400 700\n"
                     "alien 4 at 100 60 size 40 40\nlayer\ntrigger 600\n" +
                     std::string(kPath) + "alien 4 at 100 60 size 40 40\n"));
    for (int frame = 0; frame < 200; frame++) doLevel(0);
    EXPECT_EQ(alien(0, 0)->alive, 0);
    EXPECT_EQ(alien(1, 0)->alive, 1);
    EXPECT_EQ(alien(1, 0)->free, 1) << "it left its path and flies to its slot";
}

// Position 0 means no layer is still waiting to start. isLevelFinished is called once per
// simulated frame, with the alive count forced each time.
TEST_F(SchedulerTest, LevelEndRules) {
    ASSERT_TRUE(load(std::string("layer\ntrigger 600\n") + kPath +
                     "alien 4 at 100 60 size 40 40\nalien 8 at 200 60 size 120 120\n"));
    levelState.position = 0;
    struct Case {
        const char* name;
        int alive;
        bool bossAlive;
        // ended stays 0 when the loop runs all 2000 frames without a finish.
        int framesToEnd; // 0: never within 2000 frames
    } cases[] = {{"none left ends at once", 0, false, 1},
                 {"four stragglers end after 701 frames", 4, false, 701},
                 {"five never end", 5, false, 0},
                 {"a live boss holds the level", 0, true, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Slot 1 holds the type 8 alien, which the test treats as the boss.
        alien(0, 1)->alive = c.bossAlive ? 1 : 0;
        int ended = 0;
        for (int frame = 1; frame <= 2000 && !ended; frame++) {
            gCurrentAliensAlive = c.alive;
            if (isLevelFinished()) ended = frame;
        }
        EXPECT_EQ(ended, c.framesToEnd);
        // A count of 9 calls the level unfinished and clears the straggler count, so one case does
        // not carry frames into the next.
        gCurrentAliensAlive = 9;
        isLevelFinished(); // resets the straggler count
    }
    // Position 700 is still above the layer's trigger of 600, so that layer has not started.
    levelState.position = 700;
    gCurrentAliensAlive = 0;
    EXPECT_FALSE(isLevelFinished()) << "a layer still to start holds the level";
}

// N and L together end a level at once, after N is let go; held over several frames of scripted or
// recorded input the wait must see the release rather than hang.
TEST_F(SchedulerTest, NAndLTogetherEndTheLevelOnceNIsLetGo) {
    ASSERT_TRUE(
        load(std::string("layer\ntrigger 600\n") + kPath + "alien 4 at 100 60 size 40 40\n"));
    levelState.position = 0;
    gCurrentAliensAlive = 9;
    constexpr int kKeyN = 17, kKeyL = 15;
    // The fixture's scripted platform feeds four frames. frameIndex 3 shows that the wait moved
    // through the frames with N held and stopped at the first frame without it.
    os->setScript({testing_support::inputFrame({kKeyN, kKeyL}, 0, 0),
                   testing_support::inputFrame({kKeyN, kKeyL}, 0, 0),
                   testing_support::inputFrame({kKeyN}, 0, 0),
                   testing_support::inputFrame({}, 0, 0)});
    EXPECT_TRUE(isLevelFinished());
    EXPECT_EQ(os->frameIndex(), 3);
}

// Layer 0 has 32 aliens and layer 1 has one, 33 in all, so one is left out.
TEST_F(SchedulerTest, StoreKeepsThirtyTwoSurvivorsAndTurnsPathAliensIntoFlyers) {
    std::string source = "size 4 40 40\nlayer\n" + std::string(kPath) +
                         "row 4 at 100 60 step 10 0 count 32\nlayer\n" + kPath +
                         "alien 4 at 100 60\n";
    ASSERT_TRUE(load(source));
    // This alien ends up at index 4, after L0S0, L1S0, L0S1 and L0S2, so its position becomes the
    // stored flyer's home.
    alien(0, 3)->x = 123, alien(0, 3)->y = 45;
    storeRemainingAliens();
    int stored = 0;
    for (const sAlien& a : transfereredAliens.aliens) stored += a.alive == 1;
    EXPECT_EQ(stored, 32);
    // Slot order first, then layer order: slot 0 of both layers comes before slot 1.
    EXPECT_EQ(transfereredAliens.aliens[0].targetX, alien(0, 0)->targetX);
    EXPECT_EQ(transfereredAliens.aliens[1].targetX, alien(1, 0)->targetX);
    const sAlien& flyer = transfereredAliens.aliens[4];
    EXPECT_EQ(flyer.state, 0);
    EXPECT_EQ(flyer.pathPos, 2);
    EXPECT_EQ(flyer.homeX, 123);
    EXPECT_EQ(flyer.homeY, 45);
    EXPECT_GE(flyer.diveTimer, 30);
    // findStoredAlien gives the first stored alien of the type, here index 0. A type never stored
    // gives null.
    EXPECT_EQ(findStoredAlien(4), &transfereredAliens.aliens[0]);
    EXPECT_EQ(findStoredAlien(7), nullptr);
    clearRemainingAliens();
    EXPECT_EQ(findStoredAlien(4), nullptr);
}

// Slots 0 to 2 hold the type 8, 9 and 22 aliens and slot 3 a type 4. All four die while slots 4 to
// 31 are kept alive. Slot 3 is the only free slot that hatching may take.
TEST_F(SchedulerTest, HatchingNeverTakesABossSlot) {
    ASSERT_TRUE(load(std::string("layer\ntrigger 900\n") + kPath +
                     "alien 8 at 100 60 size 120 120\nalien 9 at 200 60 size 110 110\n"
                     "alien 22 at 300 60 size 190 190\nalien 4 at 400 60 size 40 40\n"
                     "layer\ntrigger -1\n" +
                     kPath + "alien 4 at 100 60 size 40 40\n"));
    for (int s = 0; s < 4; s++) alien(0, s)->alive = 0;
    alien(1, 0)->alive = 0;
    for (int s = 4; s < 32; s++) alien(0, s)->alive = 1;
    ASSERT_TRUE(hatchAlien(250, 140));
    const sAlien* born = alien(0, 3);
    EXPECT_EQ(born->alive, 1);
    EXPECT_EQ(born->state, 0);
    EXPECT_EQ(born->free, 1);
    EXPECT_EQ(born->pathPos, 99999);
    EXPECT_EQ(born->homeX, 250);
    EXPECT_EQ(born->y, 140);
    EXPECT_TRUE(born->type == 3 || born->type == 4 || born->type == 11 || born->type == 13 ||
                born->type == 14 || born->type == 15 || born->type == 17);
    EXPECT_EQ(born->frame, born->firstFrame);
    for (int s = 0; s < 3; s++) EXPECT_EQ(alien(0, s)->alive, 0) << s;
    // Layer 0 is full apart from its boss slots, and layer 1's trigger is -1, so the second hatch
    // finds nowhere to go.
    EXPECT_FALSE(hatchAlien(1, 1)) << "the unstarted layer is never used";
    EXPECT_EQ(alien(1, 0)->alive, 0);
}

// An alien still at pathPos 0 counts as queued. A locked alien is given only when no unlocked one
// is on screen. At x 800 an unlocked alien still counts, but with both locked at 800 none is
// given.
TEST_F(SchedulerTest, TargetForTheLockingLaser) {
    ASSERT_TRUE(load(std::string("layer\n") + kPath +
                     "alien 4 at 100 60 size 40 40\nalien 4 at 100 60 size 40 40\n"));
    sAlien* a = alien(0, 0);
    sAlien* b = alien(0, 1);
    EXPECT_EQ(giveMeAnAlienOnTheScreen(), nullptr) << "both still queued before their path";
    a->pathPos = 10, a->x = 100, a->y = 100, a->locked = 1;
    EXPECT_EQ(giveMeAnAlienOnTheScreen(), a) << "a locked alien when it is the only one";
    b->pathPos = 10, b->x = 200, b->y = 100;
    EXPECT_EQ(giveMeAnAlienOnTheScreen(), b) << "an unlocked one first";
    b->x = 800;
    a->x = 800;
    EXPECT_EQ(giveMeAnAlienOnTheScreen(), b) << "x = 800 counts as on screen when unlocked";
    b->locked = 1;
    EXPECT_EQ(giveMeAnAlienOnTheScreen(), nullptr);
}

// 25 falls to 5 and the carried 20 falls to 0 and dies, which fits a hit of 20. The alien at
// pathPos 0 is spared.
TEST_F(SchedulerTest, SmartBombHurtsAliensOnTheirPathAndCarriedOnes) {
    ASSERT_TRUE(load(std::string("layer\n") + kPath +
                     "alien 4 at 100 60 size 40 40\nalien 4 at 100 60 size 40 40\n"));
    alien(0, 0)->pathPos = 5, alien(0, 0)->life = 25;
    alien(0, 1)->pathPos = 0, alien(0, 1)->life = 25;
    transfereredAliens.aliens[0] = *alien(0, 0);
    transfereredAliens.aliens[0].life = 20;
    smartBombEveryOne();
    EXPECT_EQ(alien(0, 0)->life, 5);
    EXPECT_EQ(alien(0, 1)->life, 25) << "not yet on screen";
    EXPECT_EQ(transfereredAliens.aliens[0].alive, 0);
}

TEST_F(SchedulerTest, AFailedWaveLeavesTheLevelEmptyAndItEndsOnceItsTitleHasGone) {
    ASSERT_TRUE(
        load(std::string("title \"Old\"\nlayer\n") + kPath + "alien 4 at 100 60 size 40 40\n"));
    os->messageBoxes.clear();
    // The missing file empties the wave loaded above, and the title "Old" goes with it.
    EXPECT_FALSE(initAlienLevel((dir.path() + "/missing.wave").c_str()));
    ASSERT_EQ(os->messageBoxes.size(), 2u);
    EXPECT_EQ(os->messageBoxes[0].second, "level size is not matching");
    EXPECT_EQ(os->messageBoxes[1].second, "error opening level");
    EXPECT_EQ(alienWave.getLayerCount(), 0);
    EXPECT_STREQ(alienWave.getTitle(), "");
    EXPECT_EQ(findAlien(4), nullptr);
    gCurrentLevel = 3;
    // doLevel(-700) keeps the level, and doLevel(-800) moves on to the next level only while the
    // game is not finished.
    doLevel(-700);
    EXPECT_EQ(gCurrentLevel, 3) << "the title is still on its way out";
    gGameFinished = true;
    doLevel(-800);
    EXPECT_EQ(gCurrentLevel, 3) << "a finished game has no next level";
    gGameFinished = false;
    doLevel(-800);
    EXPECT_EQ(gCurrentLevel, 4);
}

TEST_F(SchedulerTest, AWaveWithoutLayersIsRefused) {
    // A file of the right size with every byte zero holds no layers and is refused.
    std::vector<uint8_t> bytes(kWaveFileSize, 0);
    os->messageBoxes.clear();
    EXPECT_FALSE(initAlienLevel(file("empty.wave", Bytes(bytes.begin(), bytes.end())).c_str()));
    ASSERT_EQ(os->messageBoxes.size(), 1u);
    EXPECT_EQ(os->messageBoxes[0].first, "no layers in this level");
    EXPECT_EQ(levelState.layerCount, 0);
}

// A wave file of random bytes is set up and played without leaving any table.
TEST_F(SchedulerTest, RandomWavesPlayWithinBounds) {
    // The fixed seed makes the three random files the same on every run.
    std::mt19937 rng(5);
    for (int round = 0; round < 3; round++) {
        std::vector<uint8_t> bytes(kWaveFileSize);
        for (uint8_t& v : bytes) v = uint8_t(rng());
        // The file may be refused. Every later call must still stay inside its tables either way.
        initAlienLevel(file("random.wave", Bytes(bytes.begin(), bytes.end())).c_str());
        for (int frame = 0; frame < 300; frame++) doLevel(0);
        storeRemainingAliens();
        hatchAlien(100, 100);
        addMouse();
        smartBombEveryOne();
        giveMeAnAlienOnTheScreen();
        for (int frame = 0; frame < 100; frame++) doLevel(0);
    }
}

} // namespace
