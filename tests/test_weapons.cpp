// The ship's weapons: the choice by the energy bar, volleys and their budget, the laser pair,
// fire balls, lasers held at the ship, and the homing beams that burn an alien.
#include "aliens/AlienWave.h"
#include "aliens/WaveScheduler.h"
#include "game/Game.h"
#include "ship/CShip.h"
#include "ship/WeaponTable.h"
#include "support/GameFixture.h"
#include "support/TestPlatform.h"

#include <vector>

using testing_support::inputFrame;
using testing_support::kKeySpace;

namespace {

class WeaponsTest : public testing_support::ScriptedTest {
  protected:
    void SetUp() override {
        ScriptedTest::SetUp();
        testing_support::resetGame();
        resetWaveScheduler();
        testing_support::makeShip(1);
        mainShip->x = 300;
        mainShip->y = 400;
    }
    void TearDown() override {
        resetWaveScheduler();
        testing_support::resetGame();
        ScriptedTest::TearDown();
    }
    // The weapon of an energy, chosen as every frame does it.
    void arm(float energy) {
        mainShip->energy = energy;
        mainShip->displayBar();
    }
    static int live(const sShipShot* pool, int size) {
        int count = 0;
        for (int i = 0; i < size; i++) count += pool[i].active ? 1 : 0;
        return count;
    }
    // One alien on the screen that a beam may lock on.
    sAlien& alienOnScreen(float x, float y) {
        alienWave.setHeader(480, "Test", 1);
        sAlien& alien = alienWave.getLayerPtr(0)->aliens[0];
        alien = sAlien{};
        alien.type = 4;
        alien.alive = 1;
        alien.pathPos = 1;
        alien.x = x;
        alien.y = y;
        alien.width = alien.height = 40;
        alien.life = 1;
        return alien;
    }
};

TEST(WeaponTable, BarLengthsPickTheirRows) {
    struct Case {
        float bar;
        int row;
    };
    // A bar on a threshold keeps the earlier row; the top row is never reached.
    for (Case c :
         {Case{1, 0}, Case{160, 3}, Case{240, 9}, Case{300, 11}, Case{301, 12}, Case{301.5f, 13},
          Case{782, 27}, Case{783, 28}, Case{799, 28}, Case{1000, 28}, Case{-1, -1}})
        EXPECT_EQ(weaponRowFor(c.bar), c.row) << c.bar;
}

TEST_F(WeaponsTest, EnergyChoosesTheWeaponAndTheTruxtonLaserHoldsOn) {
    struct Case {
        float energy;
        bool truxtonBefore;
        int kind, level, budget;
        bool truxtonAfter;
    };
    const Case cases[] = {
        {20, false, 0, 0, 6, false},       // a new game: bar 160, row 3
        {30, false, 1, 0, 9, false},       // bar 240, row 9
        {37.5f, false, 1, 2, 14, false},   // bar exactly 300: still strong bullets
        {37.625f, false, 1, 2, 16, false}, // bar 301 is on the razor's threshold: row 12
        {37.6875f, false, 3, 0, 3, false}, // bar 301.5: the razor
        {55, false, 4, 1, 3, false},       // bar 440: lasers, level 1
        {97.75f, false, 2, 2, 9, false},   // bar 782 is on the threshold: fire balls yet
        {97.875f, false, 5, 2, 6, true},
        {90, false, 2, 2, 9, false},     // reached from below: fire balls level 2
        {90, true, 2, 2, 9, true},       // after the truxton laser: it stays
        {82.9375f, true, 2, 2, 9, true}, // bar 663.5
        {82.875f, true, 2, 2, 6, false}, // bar 663 lets it go (row 26)
        {0.05f, false, 0, 0, 4, false},  // the bar never goes below 1
    };
    for (const Case& c : cases) {
        mainShip->truxtonOn = c.truxtonBefore;
        arm(c.energy);
        EXPECT_EQ(mainShip->weaponKind, c.kind) << c.energy;
        EXPECT_EQ(mainShip->weaponLevel, c.level) << c.energy;
        EXPECT_EQ(mainShip->shotBudget, c.budget) << c.energy;
        EXPECT_EQ(mainShip->truxtonOn, c.truxtonAfter) << c.energy;
    }
}

TEST_F(WeaponsTest, TruxtonLaserDrainsEnergyAndTheBarCapsIt) {
    arm(130);
    EXPECT_TRUE(mainShip->truxtonOn);
    EXPECT_FLOAT_EQ(mainShip->energy, 99.99f) << "cut to 100, then 0.01 for the laser";
    for (int i = 0; i < 99; i++) mainShip->displayBar();
    EXPECT_NEAR(mainShip->energy, 99, 1e-3);
}

// Offsets from the ship, movement and pool of every shot one volley puts in flight.
struct Shot {
    char pool; // s shots, f fire balls, l lasers, m mini lasers
    float dx0, dy0, dx, dy;
    bool operator==(const Shot&) const = default;
};

std::vector<Shot> inFlight(const CShip& ship) {
    std::vector<Shot> seen;
    auto collect = [&](char pool, const sShipShot* shots, int size) {
        for (int i = 0; i < size; i++)
            if (shots[i].active)
                seen.push_back(
                    {pool, shots[i].x - ship.x, shots[i].y - ship.y, shots[i].dx, shots[i].dy});
    };
    collect('s', ship.shots, 60);
    collect('f', ship.fireBalls, 11);
    collect('l', ship.lasers, 4);
    collect('m', ship.miniLasers, 8);
    return seen;
}

TEST_F(WeaponsTest, EachWeaponFiresItsVolley) {
    struct Case {
        const char* name;
        int kind, level;
        bool doubleShip;
        std::vector<Shot> shots;
    };
    const Case cases[] = {
        {"bullets, level 1",
         0,
         1,
         false,
         {{'s', 13, 5, 0, -6}, {'s', 27, 5, 0, -6}, {'s', 2, 26, -1, -6}, {'s', 38, 26, 1, -6}}},
        {"strong bullets, level 2, double",
         1,
         2,
         true,
         {{'s', 13, 5, 0, -6},
          {'s', 54, 5, 0, -6},
          {'s', 27, 5, 0, -6},
          {'s', 68, 5, 0, -6},
          {'s', 2, 26, -1, -6},
          {'s', 43, 26, -1, -6},
          {'s', 38, 26, 1, -6},
          {'s', 79, 26, 1, -6},
          {'s', 2, 26, -2, -6},
          {'s', 43, 26, -2, -6},
          {'s', 38, 26, 2, -6},
          {'s', 79, 26, 2, -6}}},
        {"razor ignores the level", 3, 2, true, {{'s', 10, -5, 0, -8}, {'s', 51, -5, 0, -8}}},
        {"fire balls, level 2",
         2,
         2,
         false,
         {{'f', 15, -5, 0, 1.5f}, {'f', 0, 20, 0, 2}, {'f', 30, 20, 0, 2}}},
        {"fire balls have no level-1 shots", 2, 1, false, {{'f', 15, -5, 0, 1.5f}}},
        {"lasers, level 2",
         4,
         2,
         false,
         {{'l', 11, -5, 0, -6}, {'l', 24, -5, 0, -6}, {'m', 5, 0, 0, -5}, {'m', 33, 0, 0, -5}}},
        {"lasers of a double ship start on the right",
         4,
         0,
         true,
         {{'m', 52, -5, 0, -6}, {'m', 65, -5, 0, -6}}},
        {"the truxton laser fires nothing", 5, 2, false, {}},
    };
    for (const Case& c : cases) {
        mainShip->resetBullets();
        mainShip->weaponKind = c.kind;
        mainShip->weaponLevel = c.level;
        mainShip->shotBudget = 16;
        mainShip->doubleShip = c.doubleShip;
        mainShip->shipCount = c.doubleShip ? 2 : 1;
        mainShip->shotCount = 1;
        mainShip->fireBullet();
        EXPECT_EQ(inFlight(*mainShip), c.shots) << c.name;
    }
}

TEST_F(WeaponsTest, DoubleShipLasersAlternateBetweenTheShips) {
    mainShip->weaponKind = 4;
    mainShip->doubleShip = true;
    mainShip->shipCount = 2;
    mainShip->fireBullet();
    mainShip->fireBullet();
    std::vector<Shot> expected = {
        {'m', 52, -5, 0, -6}, {'m', 65, -5, 0, -6}, {'m', 11, -5, 0, -4}, {'m', 24, -5, 0, -4}};
    EXPECT_EQ(inFlight(*mainShip), expected);
}

TEST_F(WeaponsTest, TruxtonLaserOnFiresNoOtherWeapon) {
    arm(90);
    mainShip->truxtonOn = true;
    mainShip->fireBullet();
    EXPECT_TRUE(inFlight(*mainShip).empty());
}

// The budget is checked before each shot: with budget 6 and five bullets alive, a volley of two
// adds the first and refuses the second; a second ship doubles the budget.
TEST_F(WeaponsTest, BudgetIsCheckedBeforeEveryShot) {
    for (bool doubleShip : {false, true}) {
        mainShip->resetBullets();
        mainShip->animateSimpleBullets();
        mainShip->doubleShip = doubleShip;
        mainShip->shipCount = doubleShip ? 2 : 1;
        arm(20);
        ASSERT_EQ(mainShip->shotBudget, 6);
        for (int i = 0; i < (doubleShip ? 11 : 5); i++)
            mainShip->addBullet(100 + 10 * i, 300, 0, -6);
        mainShip->animateSimpleBullets();
        ASSERT_EQ(mainShip->shotCount, doubleShip ? 12 : 6);
        mainShip->doubleShip = false; // one pair, so that the count is easy to read
        mainShip->fireBullet();
        EXPECT_EQ(live(mainShip->shots, 60), doubleShip ? 12 : 6);
        EXPECT_EQ(mainShip->shotCount, doubleShip ? 13 : 7);
    }
}

TEST_F(WeaponsTest, FullPoolDropsTheShotAndLeavesTheCount) {
    mainShip->shotBudget = 100;
    for (int i = 0; i < 61; i++) mainShip->addBullet(100, 300, 0, -1);
    EXPECT_EQ(live(mainShip->shots, 60), 60);
    EXPECT_EQ(mainShip->shotCount, 60);
}

// A single ship hangs a new pair only with two free slots and fewer than two lasers still
// fastened to it.
TEST_F(WeaponsTest, LaserPairNeedsTwoFreeSlotsAndFewerThanTwoAttached) {
    struct Slot {
        bool active, attached;
    };
    struct Case {
        const char* name;
        std::vector<Slot> slots; // the first slots; the rest are free
        int added;
    };
    const Case cases[] = {
        {"empty", {}, 2},
        {"two flying free", {{true, false}, {true, false}}, 2},
        {"one slot free", {{true, false}, {true, false}, {true, false}}, 0},
        {"one attached: only one more", {{true, true}}, 1},
        {"two attached", {{true, true}, {true, true}}, 0},
    };
    for (const Case& c : cases) {
        mainShip->resetBullets();
        mainShip->weaponKind = 4;
        mainShip->weaponLevel = 0;
        for (size_t i = 0; i < c.slots.size(); i++) {
            mainShip->lasers[i].active = c.slots[i].active;
            mainShip->lasers[i].attached = c.slots[i].attached;
        }
        int before = live(mainShip->lasers, 4);
        mainShip->fireBullet();
        EXPECT_EQ(live(mainShip->lasers, 4) - before, c.added) << c.name;
    }
}

TEST_F(WeaponsTest, FireBallsSinkThenRiseToTheirTopSpeed) {
    mainShip->shotBudget = 10;
    mainShip->addFireBall(100, 300, 0, 1.5f);
    mainShip->addFireBall(200, 300, 0, 2);
    std::vector<float> y1, dy1, dy2;
    for (int frame = 0; frame < 60; frame++) {
        mainShip->animateFireBalls();
        y1.push_back(mainShip->fireBalls[0].y);
        dy1.push_back(mainShip->fireBalls[0].dy);
        dy2.push_back(mainShip->fireBalls[1].dy);
    }
    EXPECT_GT(y1[0], 300) << "sinks at first";
    EXPECT_FLOAT_EQ(dy1[0], 1.3f);
    EXPECT_FLOAT_EQ(dy1.back(), -8.5f);
    EXPECT_FLOAT_EQ(dy2.back(), -7.0f);
    for (size_t i = 0; i < dy1.size(); i++) {
        EXPECT_GE(dy1[i], -8.5f);
        EXPECT_GE(dy2[i], -7.0f);
    }
    for (int frame = 0; frame < 100; frame++) mainShip->animateFireBalls();
    EXPECT_FALSE(mainShip->fireBalls[0].active) << "gone above the screen";
}

TEST_F(WeaponsTest, ShotsLeaveAtTheScreenEdges) {
    struct Case {
        float x, y, dx, dy;
        bool stays;
    };
    for (Case c :
         {Case{0, 300, -1, 0, false}, Case{799, 300, 1, 0, false}, Case{100, -9, 0, -1, true},
          Case{100, -10, 0, -1, false}, Case{100, 599, 0, 1, false}, Case{100, 598, 0, 1, true}}) {
        mainShip->resetBullets();
        mainShip->addBullet(c.x, c.y, c.dx, c.dy);
        mainShip->animateSimpleBullets();
        EXPECT_EQ(mainShip->shots[0].active, c.stays) << c.x << "," << c.y;
        EXPECT_EQ(mainShip->shotCount, c.stays ? 2 : 1);
    }
}

// While a laser's bottom is below the ship's nose it follows the ship sideways; once it has
// risen past, it flies free with the last sideways speed it was given.
TEST_F(WeaponsTest, LasersFollowTheShipUntilTheyClearItsNose) {
    mainShip->weaponKind = 4;
    mainShip->fireBullet();
    mainShip->speedX = 3;
    int attachedFrames = 0;
    for (int frame = 0; frame < 40 && mainShip->lasers[0].attached; frame++) {
        mainShip->x += mainShip->speedX;
        mainShip->doTheAmmo();
        if (!mainShip->lasers[0].attached) break;
        attachedFrames++;
        EXPECT_EQ(mainShip->lasers[0].x, mainShip->x + 11);
        EXPECT_EQ(mainShip->lasers[1].x, mainShip->x + 24);
    }
    // Bottom at y - 5 + 171 climbs 6 a frame to the nose at y + 10.
    EXPECT_EQ(attachedFrames, 25);
    EXPECT_EQ(mainShip->lasers[0].dx, 3);
    float x = mainShip->lasers[0].x;
    mainShip->speedX = -3;
    mainShip->doTheAmmo();
    EXPECT_EQ(mainShip->lasers[0].x, x + 3) << "free lasers keep their own drift";
}

// All five beams lock on the only alien on the screen, grow to it in 20 frames and then burn
// 0.1 of its life each a frame; a carrier holding the captured ship sets the rescue off.
TEST_F(WeaponsTest, TruxtonBeamsHomeInAndBurnTheirTarget) {
    sAlien& alien = alienOnScreen(200, 100);
    alien.type = 2;
    alien.hasShip = 1;
    alien.life = 0.25f;
    os->setScript({inputFrame({kKeySpace}, 300, 400)});
    arm(99);
    ASSERT_TRUE(mainShip->truxtonOn);
    int frames = 0;
    while (alien.alive && frames < 100) {
        mainShip->doTruxton();
        frames++;
        if (frames == 1) {
            EXPECT_EQ(mainShip->truxtonBeams[0].target, &alien);
            EXPECT_EQ(mainShip->truxtonBeams[4].target, &alien);
            EXPECT_EQ(mainShip->truxtonBeams[5].target, nullptr) << "beams of the second ship";
            EXPECT_EQ(alien.locked, 1);
            EXPECT_EQ(mainShip->truxtonBeams[0].length, 0);
        }
    }
    EXPECT_GE(frames, 21) << "aimed in the first frame, then 20 frames to reach the alien";
    EXPECT_LE(frames, 22);
    EXPECT_NEAR(alien.life, -0.05f, 1e-4) << "the third beam kills; the others leave it be";
    EXPECT_TRUE(mainShip->rescuing);
    EXPECT_TRUE(mainShip->beamed);
    mainShip->doTruxton();
    EXPECT_EQ(mainShip->truxtonBeams[0].target, nullptr) << "the dead alien is let go";
}

TEST_F(WeaponsTest, BeamsRetractAndUnlockWhenTheFireIsReleased) {
    sAlien& alien = alienOnScreen(200, 100);
    alien.life = 100;
    os->setScript({inputFrame({kKeySpace}, 300, 400)});
    arm(99);
    for (int i = 0; i < 10; i++) mainShip->doTruxton();
    EXPECT_NEAR(mainShip->truxtonBeams[0].length, 0.45, 1e-9);
    os->setScript({inputFrame({}, 300, 400)});
    int frames = 0;
    while (frames < 20) {
        mainShip->doTruxton();
        frames++;
        if (mainShip->truxtonBeams[0].length <= 0) break;
        EXPECT_EQ(alien.locked, 0) << frames;
    }
    EXPECT_GE(frames, 9);
    EXPECT_LE(frames, 10);
    EXPECT_EQ(mainShip->truxtonBeams[0].target, &alien) << "aimed anew at length 0";
    EXPECT_EQ(alien.locked, 1);
    EXPECT_EQ(mainShip->truxtonBeams[0].fromX, mainShip->x + 10);
    EXPECT_EQ(mainShip->truxtonBeams[0].fromY, mainShip->y + 10);
}

TEST_F(WeaponsTest, ResetEmptiesThePoolsAndSeedsTheBeams) {
    mainShip->shotBudget = 50;
    mainShip->addBullet(10, 10, 0, -1);
    mainShip->addFireBall(10, 10, 0, 1.5f);
    mainShip->addLaser(10, 10, 0, -6);
    mainShip->addMiniLaser(10, 10, 0, -6);
    mainShip->resetBullets();
    EXPECT_TRUE(inFlight(*mainShip).empty());
    for (const sTruxtonBeam& beam : mainShip->truxtonBeams) {
        EXPECT_TRUE(beam.active);
        EXPECT_EQ(beam.length, 0);
        EXPECT_GE(beam.phaseSpeed, 0.002);
        EXPECT_LE(beam.phaseSpeed, 0.151);
        EXPECT_GE(beam.curveX, 5);
        EXPECT_LT(beam.curveX, 625);
        EXPECT_GE(beam.curveY, 5);
        EXPECT_LT(beam.curveY, 455);
    }
}

} // namespace
