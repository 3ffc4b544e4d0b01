// The player ship: reset, steering by keys and mouse, held fire, shield, docking and limits.
#include "aliens/AlienWave.h"
#include "engine/KGraphic.h"
#include "game/Game.h"
#include "game/Preferences.h"
#include "ship/CParticles.h"
#include "ship/CShip.h"
#include "support/GameFixture.h"
#include "support/TestPlatform.h"

#include <algorithm>
#include <vector>

using testing_support::inputFrame;
using testing_support::kKeyLeft;
using testing_support::kKeyRight;
using testing_support::kKeyUp;

namespace {

constexpr int kKeyX = 27;
constexpr int kKeyShiftLeft = 225;
constexpr int kKeyPadPlus = 87;

// Resets the game on both sides of each test, so every test builds its own ship and leaves no
// state behind.
class ShipTest : public testing_support::ScriptedTest {
  protected:
    void SetUp() override {
        ScriptedTest::SetUp();
        testing_support::resetGame();
    }
    void TearDown() override {
        testing_support::resetGame();
        ScriptedTest::TearDown();
    }
    // One frame of steering with the given input.
    void steer(std::initializer_list<int> keys, int mouseX, int mouseY) {
        // Scripts exactly one input frame and runs the ship's input step once, so each call is one
        // frame of steering.
        os->setScript({inputFrame(keys, mouseX, mouseY)});
        mainShip->doInput();
    }
    void display(std::initializer_list<int> keys) {
        // Runs the display step, where shield and docking are handled, with the pointer held at
        // the last mouse position so it does not count as a move.
        os->setScript({inputFrame(keys, lastMouseX_, lastMouseY_)});
        mainShip->displayShip();
    }
    int lastMouseX_ = 400, lastMouseY_ = 300;
};

TEST_F(ShipTest, ResetStartsEachStyleWhereItFlies) {
    for (short style : {1, 2, 3}) {
        preferences.difficultyLevel = 1;
        testing_support::makeShip(style);
        EXPECT_EQ(mainShip->x, 400);
        // Style 2 starts on its row at 486; the other styles start at 430.
        EXPECT_EQ(mainShip->y, style == 2 ? 486 : 430) << style;
        EXPECT_EQ(mainShip->energy, 30) << "easiest difficulty starts with more energy";
        EXPECT_EQ(mainShip->gameStyle, style);
        EXPECT_EQ(mainShip->backgroundFade, 1);
        EXPECT_EQ(os->mouse().x, 400) << "the pointer is warped to the centre";
        EXPECT_EQ(os->mouse().y, 300);
        testing_support::resetGame();
    }
}

// The warp of the reset is a mouse movement for the first doInput: the ship jumps to the pointer,
// in tiger style only along x.
TEST_F(ShipTest, PointerWarpAtResetCountsAsAMove) {
    for (short style : {1, 2}) {
        testing_support::makeShip(style);
        mainShip->doInput(); // no scripted frame: the pointer stays where the reset put it
        EXPECT_EQ(mainShip->x, 400);
        // The first input step moves the ship to the pointer at the centre: fully in style 1, only
        // along x in style 2, whose row stays 486.
        EXPECT_EQ(mainShip->y, style == 2 ? 486 : 300) << style;
        testing_support::resetGame();
    }
}

TEST_F(ShipTest, KeysAccelerateByOneUpToTheLimitAndCoastToRest) {
    testing_support::makeShip(1);
    // This frame takes up the pointer warp of the reset, so later frames with the pointer still at
    // the centre steer by keys alone.
    steer({}, 400, 300);
    std::vector<float> speeds;
    for (int i = 0; i < 5; i++) {
        steer({kKeyRight}, 400, 300);
        speeds.push_back(mainShip->speedX);
    }
    // Speed rises by 1 for each frame the key is held and stops at 3.
    EXPECT_EQ(speeds, (std::vector<float>{1, 2, 3, 3, 3}));
    float x = mainShip->x;
    steer({}, 400, 300);
    // With the key released, speed falls by one (3 to 2) and x advances by the new speed.
    EXPECT_EQ(mainShip->speedX, 2);
    EXPECT_EQ(mainShip->x, x + 2);
    steer({kKeyUp}, 400, 300);
    EXPECT_EQ(mainShip->speedY, -1);
}

TEST_F(ShipTest, MovingTheMouseDoublesTheLimitForThatFrameOnly) {
    testing_support::makeShip(1);
    steer({}, 400, 300);
    for (int i = 0; i < 4; i++) steer({kKeyRight}, 400, 300);
    ASSERT_EQ(mainShip->speedX, 3);
    // The pointer moves 10 pixels, so the limit doubles to 6 for this frame: speed goes 3 to 4,
    // and the ship, placed at the pointer's 410, then moves 4 to 414. On the next frame the
    // pointer is still, and the limit is back to 3.
    steer({kKeyRight}, 410, 300);
    EXPECT_EQ(mainShip->speedX, 4);
    EXPECT_EQ(mainShip->x, 414) << "the ship follows the pointer, then its speed";
    steer({kKeyRight}, 410, 300);
    EXPECT_EQ(mainShip->speedX, 3);
}

TEST_F(ShipTest, TigerStyleNeverLeavesItsRow) {
    testing_support::makeShip(2);
    steer({kKeyUp}, 100, 50);
    steer({kKeyUp}, 120, 20);
    EXPECT_EQ(mainShip->y, 486);
    // Style 2 takes x from the pointer and adds its speed, but ignores the pointer's y and the up
    // key.
    EXPECT_EQ(mainShip->x, 120 + mainShip->speedX);
}

TEST_F(ShipTest, PositionLimitsWithAndWithoutTheDockedShip) {
    testing_support::makeShip(1);
    float width = mainShip->shipImage->getWidth();
    ASSERT_EQ(width, 46) << "ship picture";
    steer({}, 799, 599);
    // With the 46-pixel ship, x is clamped to 800 - 46 = 754, and y stops at 486 however low the
    // pointer goes.
    EXPECT_EQ(mainShip->x, 800 - width);
    EXPECT_EQ(mainShip->y, 486);
    mainShip->doubleShip = true;
    steer({}, 798, 100);
    // The docked second ship takes 41 more pixels on the right, so the limit becomes 800 - 46 - 41
    // = 713.
    EXPECT_EQ(mainShip->x, 800 - width - 41);
    steer({}, -30, -40);
    EXPECT_EQ(mainShip->x, 0);
    EXPECT_EQ(mainShip->y, 0);
    EXPECT_EQ(os->mouse().x, 0) << "the pointer is held on the screen, corners included";
    EXPECT_EQ(os->mouse().y, 0);
}

TEST_F(ShipTest, NoSteeringWhileDeadSpinningOrDocking) {
    testing_support::makeShip(1);
    steer({}, 400, 300);
    struct Case {
        float energy, spin;
        bool rescuing, beamed;
    };
    // The three cases are no energy, a spin in progress, and a rescue being beamed in; each must
    // leave x unchanged.
    for (Case c : {Case{0, 0, false, false}, Case{20, 12, false, false}, Case{20, 0, true, true}}) {
        mainShip->energy = c.energy;
        mainShip->spin = c.spin;
        mainShip->rescuing = c.rescuing;
        mainShip->beamed = c.beamed;
        float x = mainShip->x;
        steer({kKeyLeft}, 50, 50);
        EXPECT_EQ(mainShip->x, x);
    }
}

TEST(FireRepeat, HeldFireShootsEvery21FramesOr11WithAutofire) {
    struct Case {
        bool autoFire;
        std::vector<int> held; // frames (from 1) on which fire is held
        std::vector<int> fires;
    };
    std::vector<int> allFrames;
    for (int f = 1; f <= 50; f++) allFrames.push_back(f);
    // Held fire shoots 21 frames apart (1, 22, 43), or 11 apart with autofire. After a release a
    // new press fires at once, which is why frames 3 and 6 fire but frame 4, still held, does not.
    const Case cases[] = {
        {false, allFrames, {1, 22, 43}},
        {true, allFrames, {1, 12, 23, 34, 45}},
        {false, {1, 3, 4, 6}, {1, 3, 6}}, // every new press fires
    };
    for (const Case& c : cases) {
        FireRepeat repeat;
        std::vector<int> fired;
        for (int f = 1; f <= 50; f++) {
            bool held = std::find(c.held.begin(), c.held.end(), f) != c.held.end();
            if (repeat.update(held, c.autoFire)) fired.push_back(f);
        }
        EXPECT_EQ(fired, c.fires);
    }
}

TEST_F(ShipTest, ShieldGrowsWhileHeldDrainsEnergyAndFades) {
    testing_support::makeShip(1);
    float energy = mainShip->energy;
    for (int i = 0; i < 30; i++) display({kKeyX});
    // After 30 frames with the key held, the shield reaches 1.0, and energy has dropped 0.005 a
    // frame for all 30 frames, 0.15 in all.
    EXPECT_FLOAT_EQ(mainShip->shield, 1.0f);
    EXPECT_NEAR(mainShip->energy, energy - 30 * 0.005f, 1e-4) << "drains at full strength too";
    for (int i = 0; i < 5; i++) display({});
    // Once released, the shield falls from 1.0 to 0.5 in 5 frames, so 0.1 a frame, and it is at 0
    // after 10 more.
    EXPECT_NEAR(mainShip->shield, 0.5f, 1e-5);
    for (int i = 0; i < 10; i++) display({});
    EXPECT_EQ(mainShip->shield, 0);
}

TEST_F(ShipTest, ShiftWithKeypadPlusAddsEnergy) {
    testing_support::makeShip(1);
    steer({}, 400, 300);
    // Shift held with keypad plus; the next frame holds keypad plus alone.
    steer({kKeyShiftLeft, kKeyPadPlus}, 400, 300);
    steer({kKeyPadPlus}, 400, 300);
    EXPECT_EQ(mainShip->energy, 20.5f);
}

TEST_F(ShipTest, RescuedShipFallsAndDocks) {
    testing_support::makeShip(1);
    // A captured ship shown at (300, 100) with 90 as the last argument is held at x 340 and y 90.
    mainShip->displayCapturedShip(300, 100, 90, nullptr);
    EXPECT_NEAR(mainShip->heldShipX, 340, 1e-3);
    EXPECT_NEAR(mainShip->heldShipY, 90, 1e-3);
    mainShip->rescuing = mainShip->beamed = true;
    mainShip->x = 500;
    int frames = 0;
    while (!mainShip->doubleShip && frames < 1000) {
        mainShip->displayShip();
        frames++;
    }
    ASSERT_TRUE(mainShip->doubleShip);
    // The ship falls from y 90 to 486 at 2 pixels a frame, 198 frames, then docks. The main ship
    // sits at 354 with the docked one 41 to its right at 395, the count becomes 2, and both rescue
    // flags clear.
    EXPECT_EQ(frames, 198) << "the fall from y 90 to 486 at 2 pixels a frame";
    EXPECT_EQ(mainShip->x, 354);
    EXPECT_EQ(mainShip->heldShipX, 395);
    EXPECT_EQ(mainShip->shipCount, 2);
    EXPECT_EQ(mainShip->y, 486);
    EXPECT_FALSE(mainShip->rescuing || mainShip->beamed);
}

// The beam pulls a ship from below up to y 391 and captures it there; a ship caught higher up is
// clamped to the line at once and never captured.
TEST_F(ShipTest, CaptureBeamPullsUpAndClampsAShipCaughtAbove) {
    struct Case {
        float startY;
        bool captured;
    };
    // A ship starting at 430, below the line at 391, is pulled up and captured; one starting at
    // 300, above it, is clamped to 391 at once and never captured.
    for (Case c : {Case{430, true}, Case{300, false}}) {
        testing_support::makeShip(1);
        sAlien carrier{};
        carrier.beaming = 1;
        carrier.x = 380;
        carrier.width = 60; // beam centre at 410
        mainShip->x = 395;  // ship centre 418
        mainShip->y = c.startY;
        // The beam centre is 380 + 60 / 2 = 410 and the ship centre is 395 + 23 = 418. The call
        // returns 2 while the ship is held in the beam, and x steps 0.25 toward the centre, to
        // 394.75.
        EXPECT_EQ(mainShip->beingBeamed(&carrier), 2);
        EXPECT_TRUE(mainShip->beamed);
        EXPECT_EQ(mainShip->x, 394.75f) << "drawn toward the beam's centre";
        if (!c.captured) {
            EXPECT_EQ(mainShip->y, 391) << "clamped to the line at once";
        }
        // 200 more calls are enough to finish the pull: both cases end at y 391 with the ship spun
        // to 180.
        for (int i = 0; i < 200; i++) mainShip->beingBeamed(&carrier);
        EXPECT_EQ(mainShip->y, 391);
        EXPECT_EQ(mainShip->spin, 180);
        EXPECT_EQ(static_cast<bool>(carrier.capturing), c.captured) << c.startY;
        testing_support::resetGame();
    }
    testing_support::makeShip(1);
    sAlien away{};
    away.beaming = 1;
    away.x = 100;
    // With width 0 at x 100, the beam is far from the ship at 400, so 0 comes back and the ship is
    // not beamed; a null carrier also gives 0.
    EXPECT_EQ(mainShip->beingBeamed(&away), 0) << "outside the beam";
    EXPECT_EQ(mainShip->beingBeamed(nullptr), 0);
    EXPECT_FALSE(mainShip->beamed);
}

} // namespace
