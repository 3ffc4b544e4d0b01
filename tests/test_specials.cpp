// Special aliens and bosses: the turret's turns, the laser boss's rules and red burst, the laser
// alien's charge, the elephant's phases, the shark's rules, and where a called-in turret goes.
#include "aliens/AlienFire.h"
#include "aliens/AlienGraphics.h"
#include "aliens/AlienLife.h"
#include "aliens/Kamikaze.h"
#include "aliens/Specials.h"
#include "aliens/WaveScheduler.h"
#include "aliens/WaveSource.h"
#include "game/Game.h"
#include "game/Preferences.h"
#include "ship/CParticles.h"
#include "ship/CShip.h"
#include "support/GameFixture.h"
#include "support/TestPlatform.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

namespace {

class SpecialsTest : public testing_support::ShipGameTest {
  protected:
    void SetUp() override {
        ShipGameTest::SetUp();
        resetAlienLife();
        resetSpecials();
        elephantTimer = 0;
        gDifficulty = gDifficultyReal = 100000;
        difficulty[2] = 140;
        preferences.difficultyLevel = 2;
        alienLifePoints[8] = 900;
        mainShip->x = 20, mainShip->y = 486; // out of every line of fire unless a test moves it
        mainShip->energy = 1000;
        std::srand(11);
    }
    void TearDown() override {
        for (CKamikaze& k : kamikazeStorage) k.clearRenderedSpline();
        gKamikazeCount = 0;
        ShipGameTest::TearDown();
    }
    static sAlien boss(int type, float life) {
        sAlien a{};
        a.type = type, a.alive = 1, a.free = 1, a.state = 3;
        a.x = a.homeX = 300, a.y = a.homeY = 60;
        a.width = a.height = 110;
        a.life = a.maxLife = life;
        a.angle = 180, a.alpha = 1, a.param = 1;
        return a;
    }
    static int bullets(long kind = -1) {
        return int(std::count_if(
            std::begin(cparticles->bullets), std::end(cparticles->bullets),
            [kind](const sennemyBullet& b) { return b.life > 0 && (kind < 0 || b.kind == kind); }));
    }
    static std::vector<sennemyBullet> live(long kind) {
        std::vector<sennemyBullet> out;
        for (const sennemyBullet& b : cparticles->bullets)
            if (b.life > 0 && b.kind == kind) out.push_back(b);
        return out;
    }
    // Runs the special behaviour until `done` holds; the frames it took, or limit + 1.
    static int runUntil(sAlien& a, const std::function<bool()>& done, int limit,
                        const std::function<void()>& eachFrame = {}) {
        for (int frame = 1; frame <= limit; frame++) {
            doSpecial(&a);
            if (eachFrame) eachFrame();
            if (done()) return frame;
        }
        return limit + 1;
    }
    // The frames, each run by `frame` (false to stop), in which the ship lost energy.
    static int burntFrames(const std::function<bool()>& frame, int limit) {
        int burnt = 0;
        for (int i = 0; i < limit; i++) {
            float before = mainShip->energy;
            bool more = frame();
            if (mainShip->energy < before) burnt++;
            if (!more) break;
        }
        return burnt;
    }
    static void expectBackToFormation(const sAlien& a, bool newDiveTimer) {
        EXPECT_EQ(a.state, 0);
        EXPECT_EQ(a.moveStep, 0);
        EXPECT_EQ(a.homeX, a.x);
        EXPECT_EQ(a.homeY, a.y);
        if (newDiveTimer) {
            EXPECT_TRUE(a.diveTimer >= 30 && a.diveTimer < 170) << a.diveTimer;
        }
    }
    // Loads a wave from its source as the level set-up does, with every layer started.
    static void loadWave(const std::string& source) {
        std::vector<uint8_t> bytes;
        std::string error;
        ASSERT_TRUE(wavesource::compileWave(source, bytes, error)) << error;
        ASSERT_TRUE(alienWave.loadFromMemory(bytes.data(), bytes.size()));
        levelState.layerCount = alienWave.getLayerCount();
        preRenderSplines();
        levelState.position = -1;
    }
};

// The turret turns from rest through one circle (two below 301 life points), shooting every
// third frame (fourth on easy): upwards at 401 to 599 life points, outwards otherwise. A turret
// as wide as the screen still finds a slot.
TEST_F(SpecialsTest, TheTurretTurnsSprayingThenMovesToAnotherSlot) {
    struct Case {
        int level;
        float life, width;
        int turning, shots;
        long kind;
    } cases[] = {{2, 700, 110, 91, 30, 5},
                 {2, 500, 110, 91, 30, 10},
                 {1, 700, 110, 91, 22, 5},
                 {3, 300, 110, 181, 60, 5},
                 {2, 700, 820, 91, 30, 5}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "level " << c.level << " life " << c.life);
        cparticles->reset();
        resetSpecials();
        preferences.difficultyLevel = short(c.level);
        sAlien a = boss(8, c.life);
        a.width = c.width;
        float widest = 0;
        int frames = runUntil(
            a, [&] { return a.state != 3; }, 1000, [&] { widest = std::max(widest, a.angle); });
        EXPECT_EQ(frames, c.turning + 1);
        EXPECT_EQ(widest, 180 + 4 * c.turning);
        EXPECT_EQ(bullets(), c.shots);
        EXPECT_EQ(bullets(c.kind), c.shots);
        for (const sennemyBullet& b : live(c.kind)) {
            EXPECT_NEAR(std::hypot(b.x - 360, b.y - 120), 55, 0.01) << "from the rim";
            if (c.kind == 10)
                EXPECT_TRUE(b.dy <= -2 && b.dy >= -6) << b.dy;
            else
                EXPECT_NEAR(std::hypot(b.dx, b.dy), 55.0f / 19, 1e-3);
        }
        expectBackToFormation(a, true);
        EXPECT_EQ(a.angle, 180);
        EXPECT_TRUE(a.targetX >= 0 && a.targetX < std::max(1.0f, 800 - c.width)) << a.targetX;
        EXPECT_TRUE(a.targetY >= 0 && a.targetY < 250);
    }
}

// Full of life, the laser boss runs to the wall trailing mines and shooting every fourth frame,
// then lays four eggs at the top of its pulse and flies off facing the far side.
TEST_F(SpecialsTest, TheLaserBossRunsToAWallThenLaysEggsAndFliesOff) {
    struct Case {
        int dir;
        int frames;
        float endX;
    } cases[] = {{-1, 43, 99}, {1, 32, 624}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.dir);
        cparticles->reset();
        sAlien a = boss(9, 1000);
        a.x = 400, a.dir = c.dir, a.phase = 0;
        EXPECT_EQ(runUntil(
                      a, [&] { return a.dir == 0; }, 500),
                  c.frames);
        EXPECT_EQ(a.x, c.endX);
        EXPECT_EQ(a.alpha, 0);
        EXPECT_EQ(bullets(13), c.frames) << "a mine every frame";
        EXPECT_EQ(bullets(2), c.frames / 4);
        for (const sennemyBullet& b : live(2)) EXPECT_EQ(b.dy, 5);

        int pulse = runUntil(
            a, [&] { return a.state != 3; }, 500);
        EXPECT_TRUE(pulse > 95 && pulse < 105) << pulse << " frames up to 1.5 and back below 1";
        EXPECT_EQ(bullets(8), 4);
        expectBackToFormation(a, false);
        EXPECT_EQ(a.param, 1);
        EXPECT_EQ(a.angle, 540);
        EXPECT_EQ(a.dir, a.targetX > 336 ? -1 : 1);
        EXPECT_TRUE(a.targetX >= 0 && a.targetX < 660 && a.targetY >= 0 && a.targetY < 150);
    }
}

// Badly hurt, it turns from 540 down to rest spraying every eighth frame, then either flies off
// or starts charging its red emitters where it is.
TEST_F(SpecialsTest, TheLaserBossSpinFireEndsInAFlightOrACharge) {
    bool flew = false, charged = false;
    for (unsigned seed = 1; seed <= 20 && !(flew && charged); seed++) {
        cparticles->reset();
        resetSpecials();
        std::srand(seed);
        sAlien a = boss(9, 400);
        a.alpha = 0;
        int frames = runUntil(
            a, [&] { return a.angle == 180; }, 1000);
        EXPECT_EQ(frames, 180);
        EXPECT_EQ(bullets(5), 179 / 8);
        EXPECT_EQ(a.param, 1);
        EXPECT_EQ(a.dir, 1);
        EXPECT_EQ(a.homeX, a.x);
        if (a.state == 0) {
            flew = true;
            EXPECT_EQ(a.alpha, 0);
        } else {
            charged = true;
            EXPECT_EQ(a.state, 3);
            EXPECT_FLOAT_EQ(a.alpha, 0.015f);
        }
    }
    EXPECT_TRUE(flew && charged);
}

// Through the life cycle: the emitters glint while the charge builds, burst once it passes
// 1.4, and the boss then turns from 540 to 360 and leaves facing up.
TEST_F(SpecialsTest, TheLaserBossChargesBurstsAndLeaves) {
    sAlien a = boss(9, 500);
    a.alpha = 0;
    int charge = 0;
    while (bullets(12) == 0 && charge < 200) {
        doMyLife(&a);
        charge++;
    }
    EXPECT_TRUE(charge >= 93 && charge <= 95) << charge;
    EXPECT_EQ(bullets(12), 6) << "three from each emitter, once";
    EXPECT_EQ(a.alpha, 0);
    EXPECT_EQ(a.angle, 540);
    EXPECT_EQ(a.state, 3);

    int turn = 0;
    while (a.state == 3 && turn < 200) {
        doMyLife(&a);
        turn++;
    }
    EXPECT_EQ(turn, 45);
    EXPECT_EQ(bullets(12), 6);
    expectBackToFormation(a, false);
    EXPECT_EQ(a.angle, 0);
    EXPECT_EQ(a.dir, 0);
}

// The laser alien turns to rest (starting its charge over when it steps past), charges for
// about 200 frames, burns whatever is under its laser for about 400 while it recoils up and
// then down, and returns to the same slot.
TEST_F(SpecialsTest, TheLaserAlienChargesFiresAndReturns) {
    struct Case {
        float angle, alpha;
        int turning;
    } cases[] = {{179.5f, 0.7f, 1}, {183, 0, 3}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.angle);
        sAlien a = boss(16, 12);
        a.x = 400, a.y = 100, a.width = a.height = 56, a.targetX = 250, a.targetY = 70;
        a.angle = c.angle, a.alpha = c.alpha;
        mainShip->x = 400, mainShip->energy = 1000;
        EXPECT_EQ(runUntil(
                      a, [&] { return a.angle == 180; }, 10),
                  c.turning);
        EXPECT_EQ(a.alpha, 0);

        int frames = 0, firstBurn = 0;
        float highest = a.y;
        while (a.state == 3 && frames < 1000) {
            razorLaserVolume = 0;
            float before = mainShip->energy;
            doSpecial(&a);
            frames++;
            if (a.state == 3) {
                EXPECT_EQ(razorLaserVolume, 50);
            }
            if (mainShip->energy < before && !firstBurn) firstBurn = frames;
            highest = std::min(highest, a.y);
        }
        EXPECT_TRUE(firstBurn >= 199 && firstBurn <= 202) << firstBurn;
        EXPECT_TRUE(frames >= 598 && frames <= 602) << frames;
        EXPECT_NEAR(mainShip->energy, 1000 - (frames - firstBurn), 2) << "one per laser frame";
        EXPECT_LT(highest, 100) << "recoils upwards";
        EXPECT_GT(a.y, highest) << "then back down";
        expectBackToFormation(a, true);
        EXPECT_EQ(a.alpha, 0);
        EXPECT_EQ(a.targetX, 250);
        EXPECT_EQ(a.targetY, 70);
    }
}

// From above the screen the elephant walks down to y 20, its life held full, while the screen
// fades to red and back.
TEST_F(SpecialsTest, TheElephantEntersUnhurtWhileTheScreenTurnsRed) {
    sAlien a = boss(22, 2000);
    a.y = -300, a.vy = 0.5f, a.vx = 0, a.phase = 1000;
    float reddest = 1;
    int frames = runUntil(
        a, [&] { return a.y >= 20; }, 2000,
        [&] {
            EXPECT_EQ(a.life, 2000);
            a.life = 10; // every blow of the entry is undone in its next frame
            mainShip->redTint = std::clamp(mainShip->redTint + mainShip->redTintSpeed, 0.5f, 1.0f);
            reddest = std::min(reddest, mainShip->redTint);
        });
    EXPECT_EQ(frames, 640);
    EXPECT_EQ(reddest, 0.5f);
    EXPECT_EQ(a.vx, 4);
    EXPECT_EQ(a.vy, 0);
    EXPECT_EQ(mainShip->redTintSpeed, 0.02f);
    doSpecial(&a);
    EXPECT_EQ(a.life, 10) << "restored only while it enters";
    EXPECT_EQ(bullets(), 0);
}

// Walking right it always jumps down at x 580; walking left it jumps or turns round at x 20,
// either way about as often. A jump lands at y 400, shakes the ground and climbs back.
TEST_F(SpecialsTest, TheElephantJumpsOrTurnsAtTheWalls) {
    int jumps = 0, turns = 0;
    for (unsigned seed = 1; seed <= 40; seed++) {
        std::srand(seed);
        for (float vx : {4.0f, -4.0f}) {
            sAlien a = boss(22, 2000);
            a.phase = 1000, a.y = 20, a.vy = 0, a.vx = vx, a.x = vx > 0 ? 560 : 40;
            runUntil(
                a, [&] { return a.vx == 0 || a.vx == -vx; }, 10);
            EXPECT_EQ(a.x, vx > 0 ? 580 : 20);
            if (a.vx == -vx) {
                EXPECT_LT(vx, 0) << "walking right never turns round";
                turns++;
                continue;
            }
            if (vx < 0) jumps++;
            gEarthQuakeIntensity = 0;
            int down = runUntil(
                a, [&] { return a.vy < 0; }, 100);
            EXPECT_EQ(down, 37);
            EXPECT_EQ(gEarthQuakeIntensity, 80);
            EXPECT_EQ(a.firstFrame, 33);
            EXPECT_EQ(a.lastFrame, 34);
            runUntil(
                a, [&] { return a.vy == 0; }, 100);
            EXPECT_EQ(a.y, 20);
            EXPECT_EQ(a.vx, vx > 0 ? -4 : 4) << "walks away from the wall";
        }
    }
    EXPECT_GT(jumps, 10);
    EXPECT_GT(turns, 10);
}

// Walking, it fires bursts of three shots down from its trunk, a shot every seventh frame, and
// pauses for seventeen frames between bursts.
TEST_F(SpecialsTest, TheWalkingElephantFiresBursts) {
    sAlien a = boss(22, 2000);
    a.phase = 1000, a.y = 20, a.vy = 0, a.vx = 4, a.x = 100;
    std::vector<int> shotFrames;
    runUntil(
        a, [] { return false; }, 90,
        [&, frame = 0]() mutable {
            frame++;
            if (bullets(14) > int(shotFrames.size())) shotFrames.push_back(frame);
        });
    EXPECT_EQ(shotFrames, (std::vector<int>{7, 14, 21, 45, 52, 59, 83, 90}));
    for (const sennemyBullet& b : live(14)) EXPECT_EQ(b.dy, 4);
}

// Once hurt it fires its twin laser: at once while dropping through the bottom, or after 120
// frames while it rises from a standstill. It comes back from above to a slot near the top, and
// below 1400 life points it comes back to spin (phase 800), unless it is in its last laser phase.
TEST_F(SpecialsTest, AHurtElephantFiresItsLaserAndDropsThroughTheBottom) {
    struct Case {
        float life, vx;
        int phase, firstLaser, phaseAfter;
    } cases[] = {{1650, -4, 1000, 2, 900},
                 {1650, 4, 1000, 120, 900},
                 {1300, -4, 1000, 2, 800},
                 {1300, 0, 300, 120, 300}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.life << " " << c.vx << " " << c.phase);
        resetSpecials();
        sAlien a = boss(22, c.life);
        a.phase = c.phase, a.y = 20, a.vy = 0, a.vx = c.vx, a.x = 300;
        mainShip->x = a.x + c.vx + 30; // under the first beam once it stands
        int frame = 0, firstLaser = 0;
        int burnt = burntFrames(
            [&] {
                frame++;
                float before = mainShip->energy;
                doSpecial(&a);
                if (mainShip->energy < before && !firstLaser) firstLaser = frame;
                return a.state == 3;
            },
            2000);
        EXPECT_EQ(firstLaser, c.firstLaser);
        EXPECT_GT(burnt, 10);
        EXPECT_EQ(a.phase, c.phaseAfter);
        expectBackToFormation(a, true);
        EXPECT_EQ(a.y, -200);
        EXPECT_TRUE(a.x >= 210 && a.x < 590);
        EXPECT_EQ(a.angle, 300);
        EXPECT_EQ(a.vy, 0);
        EXPECT_TRUE(a.targetY >= 0 && a.targetY < 100);
        if (c.phaseAfter == 800) {
            EXPECT_EQ(a.vx, 4);
        }
    }
}

// Spinning, it bounces off the sides firing its gun; the fifth bounce fades it out, tints the
// screen and calls in a turret, which the wave then runs like its other aliens.
TEST_F(SpecialsTest, TheSpinningElephantBouncesFiveTimesThenCallsInATurret) {
    loadWave("layer\ntrigger 500\nsegment 790 300  600 300  200 300  60 300\n"
             "alien 22 at 400 100 size 190 190\nempty\n");
    sAlien* a = alienWave.getPtrAlien(0, 0);
    a->phase = 800, a->state = 3, a->x = 500, a->y = 50, a->vx = 4, a->alpha = 1;
    int bounces = 0;
    float lastVx = a->vx;
    int frames = runUntil(
        *a, [&] { return a->phase != 800; }, 2000,
        [&] {
            if (a->vx != lastVx) bounces++;
            lastVx = a->vx;
        });
    EXPECT_EQ(bounces, 5);
    EXPECT_EQ(frames, 25 + 4 * 150);
    EXPECT_GT(bullets(), 0) << "its gun fired";
    EXPECT_EQ(gEarthQuakeIntensity, 80);
    EXPECT_EQ(a->phase, 700);
    EXPECT_EQ(a->alpha, 0.05f);
    EXPECT_EQ(a->firstFrame, 35);
    EXPECT_EQ(a->lastFrame, 36);
    EXPECT_EQ(mainShip->redTintSpeed, -0.01f);
    expectBackToFormation(*a, true);

    sAlien* turret = alienWave.getPtrAlien(0, 1);
    ASSERT_EQ(findAlien(8), turret);
    EXPECT_EQ(turret->state, 0);
    EXPECT_EQ(turret->x, 300);
    EXPECT_EQ(turret->y, -200);
    EXPECT_EQ(turret->life, 900);
    EXPECT_EQ(turret->frame, 15);
    EXPECT_EQ(turret->free, 1);
}

// After the turret it recentres and hops, bounces round the box firing until badly hurt, then
// retreats: the red fades and from now on it only alternates between formation and laser.
TEST_F(SpecialsTest, TheElephantRampagesThenRetreatsToItsLastPhase) {
    sAlien a = boss(22, 1000);
    a.phase = 600, a.x = 100, a.y = 50, a.vx = 4;
    std::vector<int> phases{600};
    float left = a.x, right = a.x, top = a.y, bottom = a.y;
    int frame = 0;
    while (a.state == 3 && frame < 3000) {
        frame++;
        if (frame == 2000) a.life = 450;
        doSpecial(&a);
        if (a.phase != phases.back()) phases.push_back(a.phase);
        if (a.phase == 590) {
            left = std::min(left, a.x), right = std::max(right, a.x);
            top = std::min(top, a.y), bottom = std::max(bottom, a.y);
        }
    }
    EXPECT_EQ(phases, (std::vector<int>{600, 599, 590, 500, 300}));
    EXPECT_EQ(frame, 2001);
    EXPECT_TRUE(left > -6 && right < 606 && top > -6 && bottom < 406)
        << left << " " << right << " " << top << " " << bottom;
    EXPECT_GT(bullets(10), 0) << "shots from the trunk while it recentres and hops";
    EXPECT_EQ(mainShip->redTintSpeed, 0.01f);
    EXPECT_EQ(a.firstFrame, 36);
    EXPECT_EQ(a.lastFrame, 36);
    expectBackToFormation(a, true);
    EXPECT_TRUE(a.targetY >= 0 && a.targetY < 100);
}

// Full of life the shark plunges through the screen firing sideways, away from its drift, and
// comes back from above to its slot with the same dive timer.
TEST_F(SpecialsTest, TheSharkPlungesFiringSidewaysAndReturnsFromAbove) {
    struct Case {
        float vx, dx;
    } cases[] = {{2, -10}, {-2, 10}};
    for (const Case& c : cases) {
        cparticles->reset();
        sAlien a = boss(25, 3000);
        a.x = 300, a.y = 100, a.vx = c.vx, a.vy = 0, a.phase = 0, a.diveTimer = 77;
        int frames = runUntil(
            a, [&] { return a.state != 3; }, 1000);
        EXPECT_TRUE(frames > 100 && frames < 200) << frames;
        EXPECT_EQ(bullets(16), (frames - 1) / 13);
        for (const sennemyBullet& b : live(16)) EXPECT_EQ(b.dx, c.dx);
        EXPECT_EQ(a.state, 0);
        EXPECT_EQ(a.moveStep, 0);
        EXPECT_EQ(a.diveTimer, 77);
        EXPECT_EQ(a.y, -300);
        EXPECT_EQ(a.homeY, -300);
        EXPECT_EQ(a.x, a.homeX + a.vx) << "it drifts in the frame it reappears";
        EXPECT_EQ(a.angle, 300);
        EXPECT_EQ(a.vy, 0);
    }
}

// Between 2001 and 2499 life points it sweeps between x 0 and 640 near the top, dropping eleven
// eggs at each wall.
TEST_F(SpecialsTest, TheSharkSweepsBetweenTheWallsLayingEggs) {
    for (float life : {2001.0f, 2499.0f}) {
        SCOPED_TRACE(life);
        cparticles->reset();
        sAlien a = boss(25, life);
        a.x = 600, a.y = 80, a.vx = 0, a.vy = 0;
        std::vector<int> walls;
        float top = a.y, bottom = a.y;
        for (int frame = 1; frame <= 340; frame++) {
            float vx = a.vx;
            doSpecial(&a);
            if (vx != 0 && a.vx != vx) walls.push_back(frame);
            top = std::min(top, a.y), bottom = std::max(bottom, a.y);
        }
        EXPECT_EQ(walls, (std::vector<int>{10, 170, 330}));
        EXPECT_EQ(bullets(8), 33);
        EXPECT_EQ(a.state, 3);
        EXPECT_TRUE(top > 0 && bottom < 200) << top << " " << bottom;
    }
}

// Between 1701 and 2000 it is first sent to its whirl slot; there it spins up throwing flames,
// holds full spin for 20 frames, spins down spraying bullets and settles upright at 1650 life
// points, however its angle fell.
TEST_F(SpecialsTest, TheSharkWhirlsAtItsSlotAndSettlesIntoItsPatrol) {
    sAlien a = boss(25, 1900);
    a.width = 150;
    doSpecial(&a);
    expectBackToFormation(a, true);
    EXPECT_EQ(a.targetX, 325);
    EXPECT_EQ(a.targetY, 50);
    EXPECT_EQ(a.angle, 0);

    a.state = 3, a.angle = 180, a.x = 331, a.y = 50; // as the life cycle brings it to rest
    bool flames = false;
    int frames = runUntil(
        a, [&] { return a.life != 1900; }, 2000,
        [&] {
            flames =
                flames || std::any_of(std::begin(cparticles->flames), std::end(cparticles->flames),
                                      [](const sFlame& f) { return f.kind == 25; });
        });
    EXPECT_TRUE(flames);
    EXPECT_TRUE(frames > 160 + 20 + 320 && frames < 160 + 20 + 320 + 181) << frames;
    EXPECT_EQ(a.life, 1650);
    EXPECT_EQ(a.angle, 180);
    EXPECT_EQ(a.spin, 0);
    EXPECT_EQ(a.vx, 4);
    EXPECT_GT(bullets(5), 10) << "sprays while it spins down";
}

// At 1700 and below it turns upright, then patrols between the walls dropping a bolt from each
// side in turn; below 1000 it also sprays from both flanks.
TEST_F(SpecialsTest, TheSharkPatrolsDroppingBolts) {
    struct Case {
        float life;
        bool sprays;
    } cases[] = {{1700, false}, {900, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.life);
        cparticles->reset();
        sAlien a = boss(25, c.life);
        a.angle = 176.5f, a.x = 600, a.vx = 0, a.phase = 0;
        EXPECT_EQ(runUntil(
                      a, [&] { return a.angle == 180; }, 10),
                  4);
        EXPECT_EQ(a.vx, 4);
        gEarthQuakeIntensity = 0;
        runUntil(
            a, [] { return false; }, 90);
        EXPECT_EQ(gEarthQuakeIntensity, 40) << "it hit the wall at 640";
        EXPECT_LT(a.vx, 0);
        EXPECT_EQ(bullets(16), 10) << "a bolt at the 9th and 18th frame of every 18";
        for (const sennemyBullet& b : live(16)) EXPECT_EQ(b.dy, 10);
        EXPECT_EQ(bullets(5) > 0, c.sprays);
    }
}

// A turret goes to the first free slot, slot by slot across the layers, of a layer that the
// scheduler runs now: not one without a path nor one yet to start. A full wave gets none.
TEST_F(SpecialsTest, ATurretIsCalledInOnlyWhereTheWaveRunsIt) {
    loadWave("layer\ntrigger 500\nsegment 790 300  600 300  200 300  60 300\n"
             "alien 4 at 100 100 size 40 40\nempty\n"
             "layer\ntrigger 500\nempty\nalien 4 at 100 100 size 40 40\n"
             "layer\ntrigger -50\nsegment 790 300  600 300  200 300  60 300\n"
             "empty\nalien 4 at 100 100 size 40 40\n");
    addBoss1();
    sAlien* turret = findAlien(8);
    ASSERT_NE(turret, nullptr);
    EXPECT_EQ(turret, alienWave.getPtrAlien(0, 1));
    EXPECT_EQ(turret->hitLeft, 2);
    EXPECT_TRUE(turret->targetX >= 45 && turret->targetX < 765);
    EXPECT_TRUE(turret->targetY >= 20 && turret->targetY < 200);

    for (int l = 0; l < alienWave.getLayerCount(); l++)
        for (int s = 0; s < 32; s++) alienWave.getPtrAlien(l, s)->alive = 1;
    sAlien before = *alienWave.getPtrAlien(2, 0);
    addBoss1();
    int turrets = 0;
    for (int l = 0; l < alienWave.getLayerCount(); l++)
        for (int s = 0; s < 32; s++) turrets += alienWave.getPtrAlien(l, s)->type == 8;
    EXPECT_EQ(turrets, 1);
    EXPECT_EQ(alienWave.getPtrAlien(2, 0)->type, before.type);
}

// Through the level's own frames, with the boss losing a life point in every frame it can be
// hurt and each called-in turret shot down once it settles, a whole fight runs to its last
// phase: the elephant's through its dive back into view, the shark's from its entry on the path.
TEST_F(SpecialsTest, AWholeFightRunsToItsLastPhaseInTheLevel) {
    std::vector<uint8_t> path;
    std::string error;
    ASSERT_TRUE(wavesource::compilePath("segment 0 0  0 100  100 200  0 300\n", path, error));
    kamikazeStorage[0].loadFromMemory(path.data(), path.size());
    gKamikazeCount = 1;
    difficulty[0] = 2;
    struct Case {
        int type;
        float life;
        std::vector<int> stages; // the elephant's phases, or the shark's life bands
    } cases[] = {{22, 2000, {1000, 900, 800, 700, 600, 599, 590, 500, 300}},
                 {25, 3000, {2500, 2000, 1700, 1650}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        alienLifePoints[c.type] = int32_t(c.life);
        loadWave("layer\ntrigger 500\nsegment 790 300  600 300  500 300  400 300\nalien " +
                 std::to_string(c.type) + " at 400 100 size 150 150\nempty\n");
        sAlien* a = alienWave.getPtrAlien(0, 0);
        auto stage = [&] {
            if (c.type == 22) return int(a->phase);
            return a->life >= 2500 ? 2500 : a->life > 2000 ? 2000 : a->life > 1700 ? 1700 : 1650;
        };
        std::vector<int> stages{stage()};
        for (int frame = 0; frame < 30000 && stages.back() != c.stages.back() && a->alive == 1;
             frame++) {
            mainShip->energy = 100;
            doLevel(0);
            if (a->alpha >= 1 && a->state == 3 && a->life > 1) a->life -= 1;
            if (sAlien* turret = findAlien(8); turret && turret->state != 0) turret->alive = 0;
            if (stage() != stages.back()) stages.push_back(stage());
        }
        EXPECT_EQ(stages, c.stages);
        EXPECT_EQ(a->alive, 1);
    }
}

} // namespace
