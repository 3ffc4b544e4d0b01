// Alien life cycle: flight to the slot, hovering, dives and their limits, the ghost's pulse.
#include "aliens/AlienLife.h"
#include "aliens/Kamikaze.h"
#include "aliens/WaveScheduler.h"
#include "aliens/WaveSource.h"
#include "game/Game.h"
#include "ship/CShip.h"
#include "support/GameFixture.h"
#include "support/TestPlatform.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

class AlienLifeTest : public testing_support::ShipGameTest {
  protected:
    void SetUp() override {
        ShipGameTest::SetUp();
        resetAlienLife();
        gKamikazeCount = 0;
    }
    // The rendered splines are cleared so no path built by one test is left behind in the next.
    void TearDown() override {
        for (CKamikaze& k : kamikazeStorage) k.clearRenderedSpline();
        gKamikazeCount = 0;
        ShipGameTest::TearDown();
    }
    // Fills the path store with one path made of the given segment lines.
    void onePath(const std::string& segments) {
        std::vector<uint8_t> bytes;
        std::string error;
        // A path that fails to compile stops the test with the compiler's error message. The
        // compiled path always goes into slot 0 and becomes the only one.
        ASSERT_TRUE(wavesource::compilePath(segments, bytes, error)) << error;
        kamikazeStorage[0].loadFromMemory(bytes.data(), bytes.size());
        gKamikazeCount = 1;
    }
    static sAlien flyer(int type, float x, float y, float angle) {
        sAlien a{};
        a.type = type, a.alive = 1, a.free = 1, a.state = 0;
        // Home starts at the spawn point. The tests then check where home moves when the alien
        // settles or dives.
        a.x = a.homeX = x, a.y = a.homeY = y;
        a.width = a.height = 40;
        a.angle = angle;
        return a;
    }
    static sAlien hoverer(int diveTimer) {
        sAlien a = flyer(4, 300, 100, 180);
        a.state = 1, a.diveTimer = diveTimer;
        return a;
    }
};

TEST_F(AlienLifeTest, FlightToTheSlotTakesExactlyOneHundredFrames) {
    struct Case {
        int type;
        float angle;
        int restFrame; // the frame at which it settles
        int nextState;
    } cases[] = {{4, 90, 100, 1}, {4, -200, 280, 1}, {4, 400, 120, 1}, {9, -200, 100, 3}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.type << " from " << c.angle);
        sAlien a = flyer(c.type, 100, 100, c.angle);
        a.targetX = 300, a.targetY = 50;
        int settled = 0;
        for (int frame = 1; frame <= 400 && !settled; frame++) {
            // The alive count is cleared every frame, so for type 9 the final 100 comes from its
            // last frame alone.
            gCurrentAliensAlive = 0;
            doMyLife(&a);
            if (frame == 100) {
                EXPECT_NEAR(a.x, 306, 1e-3);
                EXPECT_NEAR(a.y, 50, 1e-3);
            }
            if (a.state != 0) settled = frame;
        }
        EXPECT_EQ(settled, c.restFrame);
        EXPECT_EQ(a.state, c.nextState);
        EXPECT_EQ(a.angle, 180);
        EXPECT_EQ(a.homeX, a.x);
        if (c.type == 9)
            EXPECT_EQ(gCurrentAliensAlive, 100) << "settling and the frame's own count, 50 each";
        else
            EXPECT_EQ(a.diveTimer, 60);
    }
}

TEST_F(AlienLifeTest, DiveLimitStopsTheTimers) {
    // With the dive limit at 2, two or more aliens already diving stop the countdown, and a beamed
    // ship stops it too. Otherwise 50 drops to 49.
    difficulty[0] = 2;
    struct Case {
        int diving;
        bool beamed;
        int timerAfter;
    } cases[] = {{0, false, 49}, {1, false, 49}, {2, false, 50}, {3, false, 50}, {0, true, 50}};
    for (const Case& c : cases) {
        sAlien a = hoverer(50);
        gKamikazeInAction = c.diving;
        mainShip->beamed = c.beamed;
        doMyLife(&a);
        EXPECT_EQ(a.diveTimer, c.timerAfter) << c.diving << " diving, beamed " << c.beamed;
        EXPECT_EQ(a.state, 1);
    }
}

TEST_F(AlienLifeTest, DivesNeedALoadedPathOfThreeEntries) {
    difficulty[0] = 5;
    sAlien a = hoverer(1);
    doMyLife(&a);
    EXPECT_EQ(a.state, 1) << "no path loaded";
    // These four points give a path of only two entries, which is too short to start a dive from.
    onePath("segment 0 0  0 0.5  0 1  0 1.5\n"); // two entries
    ASSERT_EQ(kamikazeStorage[0].getPointCount(), 2);
    doMyLife(&a);
    EXPECT_EQ(a.state, 1) << "a path too short to start from";
    EXPECT_EQ(gKamikazeInAction, 0);

    onePath("segment 0 0  0 100  0 200  0 300\n");
    a = hoverer(1);
    doMyLife(&a);
    ASSERT_EQ(a.state, 2);
    EXPECT_EQ(a.kamikaze, &kamikazeStorage[0]);
    EXPECT_EQ(a.homeX, 300);
    EXPECT_EQ(a.homeY, 100);
    EXPECT_EQ(a.x, 300);
    // The dive starts on entry 2 of the path, so y is home 100 plus 2. Each later frame moves two
    // entries, giving 104.
    EXPECT_EQ(a.y, 102) << "placed on entry 2 of its path";
    EXPECT_EQ(a.drawAngle, 179);
    EXPECT_EQ(a.diveCount, 1);
    EXPECT_GE(a.diveTimer, 30);
    EXPECT_EQ(gKamikazeInAction, 1);
    doMyLife(&a);
    EXPECT_EQ(a.y, 104) << "two entries per frame";
}

TEST_F(AlienLifeTest, ThirdDivePicksANewSlot) {
    difficulty[0] = 5;
    onePath("segment 0 0  0 100  0 200  0 300\n");
    for (int i = 0; i < 50; i++) {
        gKamikazeInAction = 0;
        sAlien a = hoverer(0);
        // On a third dive with width 60, the new slot x must land within [10, 729]. Fifty tries
        // cover several random draws.
        a.diveCount = 2, a.targetX = -1000, a.width = 60;
        doMyLife(&a);
        ASSERT_EQ(a.state, 2);
        EXPECT_GE(a.targetX, 10);
        EXPECT_LE(a.targetX, 789 - 60);
    }
}

TEST_F(AlienLifeTest, DiveEndingLowReentersFromAboveAndTurnsBack) {
    onePath("segment 0 0  0 100  0 200  0 300\n");
    sAlien a = flyer(4, 300, 600, 90);
    a.state = 2, a.kamikaze = &kamikazeStorage[0], a.pathPos = 299;
    // Reaching the last path entry while low on the screen sends the alien back to state 0. It
    // reappears at y -40 with angle 0 and turns 2 degrees per frame toward its slot.
    doMyLife(&a);
    EXPECT_EQ(a.state, 0);
    EXPECT_EQ(a.y, -40);
    EXPECT_EQ(a.homeY, -40);
    EXPECT_EQ(a.angle, 0);
    doMyLife(&a);
    EXPECT_EQ(a.angle, 2) << "two degrees per frame while flying to the slot";
}

TEST_F(AlienLifeTest, ABeamedShipCallsDivesOff) {
    onePath("segment 0 0  0 100  0 200  0 300\n");
    sAlien a = flyer(4, 300, 200, 180);
    // Midway through a dive, a beamed ship ends it at once and resets moveStep.
    a.state = 2, a.kamikaze = &kamikazeStorage[0], a.pathPos = 50;
    mainShip->beamed = true;
    doMyLife(&a);
    EXPECT_EQ(a.state, 0);
    EXPECT_EQ(a.moveStep, 0);
}

TEST_F(AlienLifeTest, GhostPulsesBetweenItsBounds) {
    sAlien a = flyer(19, 300, 100, 180);
    // Alpha climbs by param from 0.2: 0.21, 0.22, … up to 0.26 at seen[5]. It then falls 0.01 per
    // frame (seen[7] 0.24, seen[8] 0.23) to about 0.04 before rising again.
    a.state = 1, a.diveTimer = 1000, a.param = 0.01f, a.alpha = 0.2f;
    std::vector<float> seen;
    for (int i = 0; i < 40; i++) {
        doMyLife(&a);
        seen.push_back(a.alpha);
    }
    float highest = 0, lowest = 1;
    for (float v : seen) highest = std::max(highest, v), lowest = std::min(lowest, v);
    EXPECT_GT(highest, 0.25f) << "climbs past 0.25 once";
    EXPECT_LT(highest, 0.2601f);
    EXPECT_NEAR(seen[7] - seen[8], 0.01f, 1e-4) << "then falls by 0.01 per frame";
    EXPECT_LT(lowest, 0.05f);
    EXPECT_GT(lowest, 0.03f);
    EXPECT_GT(seen.back(), lowest) << "and climbs again";
}

} // namespace
