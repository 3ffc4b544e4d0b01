// Hostile beams and snakes: the carrier's capture beam from start to end, the lasers' damage to
// the ship and the docked second ship, the red emitters' burst, and the snakes' life.
#include "aliens/AlienLife.h"
#include "aliens/WaveScheduler.h"
#include "game/Game.h"
#include "ship/CParticles.h"
#include "ship/CShip.h"
#include "support/GameFixture.h"
#include "support/TestPlatform.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>

namespace {

class BeamsTest : public testing_support::ShipGameTest {
  protected:
    void SetUp() override {
        ShipGameTest::SetUp();
        resetAlienLife();
        gDifficulty = gDifficultyReal = 100000; // no alien fire in the way
        p = cparticles;
        ship = mainShip;
        ship->energy = 50;
        std::srand(7);
    }
    // A carrier low on the screen whose beam centre (x + 30) is at 410, over a ship centred there.
    static sAlien carrier() {
        sAlien a{};
        a.type = 2, a.alive = 1, a.free = 1, a.state = 4;
        a.x = a.homeX = 380, a.y = a.homeY = 370;
        a.width = 60, a.height = 50;
        return a;
    }
    // Runs the carrier's life until its beam is over; the number of frames it took.
    int runBeam(sAlien& a, int limit = 3000) {
        for (int frame = 1; frame <= limit; frame++) {
            doMyLife(&a);
            if (frame > 1 && !a.beaming) return frame;
        }
        return limit + 1;
    }
    int liveBullets(long kind) const {
        return int(
            std::count_if(std::begin(p->bullets), std::end(p->bullets),
                          [kind](const sennemyBullet& b) { return b.life > 0 && b.kind == kind; }));
    }

    CParticles* p = nullptr;
    CShip* ship = nullptr;
};

TEST_F(BeamsTest, ABeamPullsTheShipUpCapturesItAndSendsThePlayerBack) {
    sAlien a = carrier();
    ship->x = 387, ship->y = 486;
    int frames = runBeam(a);
    ASSERT_LT(frames, 3000) << "the beam never ended";
    EXPECT_TRUE(a.capturing && a.hasShip);
    EXPECT_TRUE(ship->shipHeld);
    EXPECT_EQ(ship->x, 400);
    EXPECT_EQ(ship->y, 486);
    EXPECT_EQ(ship->spin, 0) << "the new ship steers";
    EXPECT_EQ(a.beamTimer, 1001);
}

// Only a ship that arrives exactly on the capture line is captured. One that the pull takes past
// it is clamped there and, once the beam has shrunk, let go to steer and draw fire again; one that
// is already above the line when the beam starts ends the beam at once.
TEST_F(BeamsTest, AShipNotCapturedIsLetGo) {
    struct Case {
        float startY, endY;
    } cases[] = {{450.25f, 391}, {380, 380}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.startY);
        sAlien a = carrier();
        ship->x = 387, ship->y = c.startY;
        ship->spin = 0, ship->beamed = false;
        int frames = runBeam(a);
        ASSERT_LT(frames, 3000) << "the ship would spin for good";
        EXPECT_FALSE(a.capturing || a.hasShip || ship->shipHeld);
        EXPECT_EQ(ship->spin, 0);
        EXPECT_FALSE(ship->beamed);
        EXPECT_EQ(ship->y, c.endY);
    }
}

TEST_F(BeamsTest, ABeamThatMissesRunsItsCourseAndLeavesTheShipAlone) {
    sAlien a = carrier();
    ship->x = 100, ship->y = 486;
    int frames = runBeam(a);
    EXPECT_GT(frames, 600) << "the beam grows for 600 frames";
    EXPECT_LT(frames, 700);
    EXPECT_FALSE(a.hasShip || ship->shipHeld || ship->beamed);
    EXPECT_EQ(ship->x, 100);
    EXPECT_EQ(ship->y, 486);
}

// Per frame, a mega laser costs 1 energy, 0.1 with the shield, never below 0; the elephant's
// lines cost 0.1 whatever the shield.
TEST_F(BeamsTest, LasersBurnTheShipPerFrame) {
    struct Case {
        const char* laser;
        float energy, shield, x, expected;
    } cases[] = {
        {"mega", 50, 0, 400, 49},        {"mega", 50, 30, 400, 49.9f},
        {"mega", 0.5f, 0, 400, 0},       {"mega", 50, 0, 200, 50},
        {"elephant", 50, 0, 300, 49.9f}, {"elephant", 50, 30, 300, 49.9f},
        {"elephant", 50, 0, 20, 50},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.laser << " energy " << c.energy << " shield "
                                        << c.shield << " x " << c.x);
        p->reset();
        ship->energy = c.energy, ship->shield = c.shield;
        ship->x = c.x, ship->y = 486;
        if (std::string(c.laser) == "mega") {
            p->megaLaser(415, 100); // columns 415..445, ship body 410..436
        } else {
            sAlien boss{};
            boss.x = 272, boss.y = 100; // first line pair 320..328
            p->elephantLaser1(&boss);
        }
        EXPECT_NEAR(ship->energy, c.expected, 1e-4);
        bool burnt = c.expected != c.energy;
        EXPECT_EQ(std::any_of(std::begin(p->explosions), std::end(p->explosions),
                              [](const sExplosion& e) { return e.life > 0; }),
                  burnt);
    }
}

// Each laser line is tested against each ship on its own: a line over the first ship burns it
// and leaves the docked second ship, a line over the second ship destroys it and spares the first.
TEST_F(BeamsTest, LasersTellTheShipFromTheDockedSecondShip) {
    ship->doubleShip = true, ship->shipCount = 2;
    ship->x = 300, ship->y = 486; // first ship 310..336, second 353..378
    sAlien boss{};
    boss.x = 300 + 10 - 147, boss.y = 100; // second line pair at 310..318, first at 211..219
    p->elephantLaser1(&boss);
    EXPECT_NEAR(ship->energy, 49.9f, 1e-4);
    EXPECT_TRUE(ship->doubleShip) << "the first line misses the second ship";

    boss.x = 353 - 48; // first pair 353..361 over the second ship, second pair 452..460
    ship->energy = 50;
    p->elephantLaser1(&boss);
    EXPECT_FALSE(ship->doubleShip);
    EXPECT_EQ(ship->shipCount, 1);
    EXPECT_EQ(ship->energy, 50) << "the first ship is under neither line";

    ship->doubleShip = true, ship->shipCount = 2;
    p->megaLaser(360, 100); // columns 360..390
    EXPECT_FALSE(ship->doubleShip);
    EXPECT_EQ(ship->energy, 50);
}

TEST_F(BeamsTest, RedEmittersBurstOnceChargedAndThenSendTheBossOn) {
    sAlien boss{};
    boss.type = 9, boss.x = 200, boss.y = 50, boss.alpha = 1.0f;
    p->megaLaserRed(&boss, 235, 145, 0);
    EXPECT_EQ(liveBullets(12), 0) << "not charged yet";
    EXPECT_EQ(boss.alpha, 1.0f) << "only the second emitter ends the charge";
    p->megaLaserRed(&boss, 272, 145, 1);
    EXPECT_EQ(boss.alpha, 1.0f) << "and only once the charge has burst";
    EXPECT_EQ(boss.angle, 0);

    boss.alpha = 1.5f;
    p->megaLaserRed(&boss, 235, 145, 0);
    p->megaLaserRed(&boss, 272, 145, 1);
    EXPECT_EQ(liveBullets(12), 6);
    EXPECT_EQ(liveBullets(8), 2) << "one egg per emitter";
    EXPECT_EQ(boss.alpha, 0);
    EXPECT_EQ(boss.param, 1);
    EXPECT_EQ(boss.angle, 540);
    EXPECT_EQ(boss.dir, 1);
    EXPECT_TRUE(boss.targetX >= 0 && boss.targetX < 660 && boss.targetY >= 0 && boss.targetY < 150);
    EXPECT_EQ(boss.homeX, 200);
    for (const sennemyBullet& b : p->bullets) {
        if (b.life <= 0 || b.kind != 12) continue;
        EXPECT_TRUE(b.dy == 3.5f || b.dy == 1.5f) << b.dy;
    }
}

TEST_F(BeamsTest, SnakesSlitherDownLayEggsAndLeave) {
    ship->waterOn = false;
    ship->x = 500;
    p->addSnake();
    const sSnake& s = p->snakes[0];
    ASSERT_TRUE(s.active);
    EXPECT_TRUE(s.length >= 0.35f && s.length < 0.45f);
    EXPECT_EQ(s.endX, 500) << "aims at the ship";
    int frames = 0, mostSegments = 0;
    bool eggs = false;
    while (s.active && frames < 2000) {
        p->explosionCount = 0;
        p->doSnake(0);
        if (s.active) {
            EXPECT_EQ(p->explosionCount, 1) << "a live snake holds back the background";
        }
        mostSegments = std::max(mostSegments, int(s.lastSegment) + 1);
        eggs = eggs || liveBullets(8) > 0;
        frames++;
    }
    EXPECT_FALSE(s.active) << "the snake slides off the bottom";
    EXPECT_LT(frames, 300);
    EXPECT_GT(mostSegments, 5);
    EXPECT_TRUE(eggs);
}

TEST_F(BeamsTest, WaterSnakesNeitherLayEggsNorAimAtTheShip) {
    ship->waterOn = true;
    for (int i = 0; i < 5; i++) p->addSnake();
    for (int frame = 0; frame < 400; frame++)
        for (long i = 0; i < 5; i++) p->doSnake(i);
    EXPECT_EQ(liveBullets(8), 0);
}

TEST_F(BeamsTest, SnakeRecordsAreFixedAndGuarded) {
    for (int i = 0; i < 5; i++) p->addSnake();
    sSnake before = p->snakes[4];
    p->addSnake();
    EXPECT_EQ(p->snakes[4].startX, before.startX) << "a sixth snake has no record";
    p->doSnake(-1);
    p->doSnake(5);
    gDifficulty = 5; // a spit chance of rand() % 0 without the guard
    for (int frame = 0; frame < 60; frame++) p->doSnake(0);
    EXPECT_EQ(liveBullets(2), 0) << "no spit when the chance has no range";
    p->reset();
    EXPECT_TRUE(std::none_of(std::begin(p->snakes), std::end(p->snakes),
                             [](const sSnake& s) { return s.active; }));
}

} // namespace
