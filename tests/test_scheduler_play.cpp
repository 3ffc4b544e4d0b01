// End-to-end play of the first level of scene 1 in the eagle style: the real game loop, levels,
// sprites and dive paths, rendered under a display, with screenshots along the way.
#include "aliens/AlienGraphics.h"
#include "aliens/Kamikaze.h"
#include "aliens/WaveScheduler.h"
#include "engine/KMiscTools.h"
#include "engine/KText.h"
#include "engine/KWindow.h"
#include "game/Fonts.h"
#include "game/Game.h"
#include "game/Preferences.h"
#include "game/SoundRegistry.h"
#include "ship/CShip.h"
#include "support/AllocationCounter.h"
#include "support/GameFixture.h"
#include "support/GlTest.h"
#include "support/TestPlatform.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace {

// What the frame hook saw; the hook is a plain function, so it reports through these.
struct PlayLog {
    int frame = 0;
    int lastFrame = 0;
    std::set<int> screenshotFrames;
    std::map<int, int> firstFrameInState; // alien state -> first frame it was seen
    int offPathSteps = 0;                 // aliens on their path not on a path entry
    int pathChecks = 0;
    std::vector<std::string> screenshots;
};

PlayLog playLog;

void checkPathAlien(const sAlien& a, long layer) {
    long count = 0;
    const sPathPoint* path = alienWave.getPrecalculatedSplinePtr(layer, &count);
    long i = long(a.pathPos) - 4; // the entry it was drawn on this frame
    if (!path || i < 2 || i + 4 >= count - 4) return;
    playLog.pathChecks++;
    if (a.x != float(path[i].x) - a.width / 2 || a.y != float(path[i].y) - a.height / 2)
        playLog.offPathSteps++;
}

class LevelPlayTest : public testing_support::GlTest {
  public:
    // After each shown frame: what the aliens do, and a screenshot of the frame at chosen frames
    // (the logical screen still holds the frame just shown).
    void watchFrame() {
        playLog.frame++;
        for (long l = 0; l < alienWave.getLayerCount(); l++)
            for (const sAlien& a : alienWave.getLayerPtr(l)->aliens) {
                if (a.type < 2 || a.alive != 1 || !layerStarted(l)) continue;
                if (!playLog.firstFrameInState.count(a.state))
                    playLog.firstFrameInState[a.state] = playLog.frame;
                if (a.state == 4) checkPathAlien(a, l);
            }
        if (playLog.screenshotFrames.count(playLog.frame)) {
            readScreen();
            playLog.screenshots.push_back(
                saveScreenshot("level1-frame" + std::to_string(playLog.frame) + ".png"));
        }
        if (playLog.frame >= playLog.lastFrame) KWindow::terminate();
        // Stands in for a background picture, which would cover the last frame.
        clearScreen(0.05f, 0.16f, 0.1f);
    }
    static LevelPlayTest* current;

  protected:
    void SetUp() override {
        GlTest::SetUp();
        if (IsSkipped()) return;
        testing_support::resetGame();
        resetWaveScheduler();
        preferences.scene = 1;
        preferences.gameStyle = 1;
        preferences.difficultyLevel = 2;
        text_score = new KText(KMiscTools::makeFilePath("data\\gfx\\trebuchet.tga"), theTextFont);
        gCurrentLevel = 1;
        gGameFinished = false;
        initKamikazes();
        playLog = PlayLog{};
        current = this;
    }
    void TearDown() override {
        if (!IsSkipped()) {
            gGameFrameHook = nullptr;
            current = nullptr;
            resetWaveScheduler();
            resetSoundRegistryForTests(); // the level started its music
            testing_support::resetGame();
        }
        GlTest::TearDown();
    }
};

LevelPlayTest* LevelPlayTest::current = nullptr;

TEST_F(LevelPlayTest, FirstLevelOfSceneOneEagle) {
    ASSERT_GE(gKamikazeCount, 20);
    playLog.lastFrame = 1500;
    playLog.screenshotFrames = {150, 520, 760, 1000, 1450};
    gGameFrameHook = [] { LevelPlayTest::current->watchFrame(); };
    doGame(1);
    EXPECT_EQ(playLog.frame, 1500);
    EXPECT_TRUE(playLog.firstFrameInState.count(4)) << "aliens entered along their paths";
    EXPECT_TRUE(playLog.firstFrameInState.count(1)) << "aliens settled into formation";
    EXPECT_TRUE(playLog.firstFrameInState.count(2)) << "aliens dived";
    EXPECT_GT(playLog.pathChecks, 100);
    EXPECT_EQ(playLog.offPathSteps, 0);
    EXPECT_EQ(playLog.screenshots.size(), 5u);
    for (const auto& [state, frame] : playLog.firstFrameInState)
        std::printf("state %d first seen at frame %d\n", state, frame);
}

// A stretch of play in one level — aliens entering, diving and firing, the ship steering and
// shooting, explosions — takes nothing from the heap: every pool is fixed.
TEST_F(LevelPlayTest, PlayAllocatesNothingFrameByFrame) {
    if (!testing_support::allocationsCanBeCounted())
        GTEST_SKIP() << "allocator owned by the sanitizer";
    std::vector<platform::InputFrame> script;
    for (int f = 0; f < 1500; f++) {
        int steer = (f / 60) % 2 ? testing_support::kKeyLeft : testing_support::kKeyRight;
        std::initializer_list<int> held = {steer, testing_support::kKeySpace};
        std::initializer_list<int> steering = {steer};
        script.push_back(testing_support::inputFrame(f % 25 < 3 ? held : steering, 400, 300));
    }
    os->setScript(script);
    playLog.lastFrame = 1500;
    static uint64_t allocated;
    static int countedFrames, bestScore;
    allocated = 0, countedFrames = 0, bestScore = 0;
    // The frame's own allocations are counted from one hook call to the next; the watching in
    // between is the test's, not the game's.
    gGameFrameHook = [] {
        if (playLog.frame > 300) {
            allocated += testing_support::stopCountingAllocations();
            countedFrames++;
        }
        LevelPlayTest::current->watchFrame();
        bestScore = std::max(bestScore, mainShip->score);
        if (playLog.frame >= 300 && gCurrentLevel == 1) testing_support::startCountingAllocations();
    };
    doGame(1);
    testing_support::stopCountingAllocations();
    EXPECT_GT(countedFrames, 1000);
    EXPECT_EQ(allocated, 0u) << "over " << countedFrames << " frames of play";
    EXPECT_GT(bestScore, 0) << "the ship's shots found aliens";
}

} // namespace
