// The particle system: full pools, enemy bullets against the ship and the screen edges, eggs and
// drifters, and explosions that always end.
#include "aliens/WaveScheduler.h"
#include "engine/KGraphic.h"
#include "game/Game.h"
#include "ship/CParticles.h"
#include "ship/CShip.h"
#include "support/GameFixture.h"
#include "support/TestPlatform.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>

namespace {

// Each test parks the ship at x 400, y 430 with 50 energy, and p points at the game's shared
// cparticles, so every helper below reads and writes the same pools that animate() and
// animateTop() work on.
class ParticlesTest : public testing_support::ShipGameTest {
  protected:
    void SetUp() override {
        ShipGameTest::SetUp();
        mainShip->x = 400, mainShip->y = 430; // body (410, 440)-(436, 490)
        mainShip->energy = 50;
        p = cparticles;
    }
    // Taking the pool by array reference lets N come from the array's own size, so the count
    // covers every slot whatever its length; a slot counts as live only while its life is above
    // zero.
    template <typename T, size_t N> static int live(const T (&pool)[N]) {
        return int(std::count_if(pool, pool + N, [](const T& item) { return item.life > 0; }));
    }
    // Counts the live explosions of one kind. Tests use it to count the bursts that a hit, a
    // deflection or a hatch spawns, for example six kind-3 sparkles for one hit.
    int explosionsOf(long kind) const {
        return int(
            std::count_if(std::begin(p->explosions), std::end(p->explosions),
                          [kind](const sExplosion& e) { return e.life > 0 && e.kind == kind; }));
    }
    // The new slot is found again by kind and exact position, and the search relies on x and y
    // staying as given until the next animate. The returned reference points into the pool, so a
    // later check of life sees the same slot after animate. If nothing matches, a failure is
    // recorded and slot 0 is returned so the caller still has something to read.
    sennemyBullet& bullet(long kind, float x, float y, float dx, float dy) {
        p->addEBullet(x, y, dx, dy, kind);
        for (sennemyBullet& b : p->bullets)
            if (b.life > 0 && b.kind == kind && b.x == x && b.y == y) return b;
        ADD_FAILURE() << "no bullet added";
        return p->bullets[0];
    }

    CParticles* p = nullptr;
};

// Each pool is filled to capacity with particles at x 10, then one more at x 500 is added. The
// live count must stay at capacity and slot 0 must keep x 10, so a full pool drops the newcomer
// rather than recycling its oldest entry.
TEST_F(ParticlesTest, FullPoolsDropNewcomersAndKeepTheOldest) {
    struct Pool {
        const char* name;
        int capacity;
        std::function<void(float x)> add;
        std::function<int()> live;
        std::function<float()> firstX; // the oldest particle's position
    } pools[] = {
        {"explosions", 400, [&](float x) { p->addExplo(x, 100, 3); },
         [&] { return live(p->explosions); }, [&] { return p->explosions[0].x; }},
        {"bullets", 300, [&](float x) { p->addEBullet(x, 100, 0, 0, 2); },
         [&] { return live(p->bullets); }, [&] { return p->bullets[0].x; }},
        {"flames", 400, [&](float x) { p->addFlame(x, 100, 0, 26); },
         [&] { return live(p->flames); }, [&] { return p->flames[0].x; }},
        {"sparks", 400, [&](float x) { p->add(x, 100, 0, 0, 1); }, [&] { return live(p->sparks); },
         [&] { return p->sparks[0].x; }},
    };
    for (const Pool& pool : pools) {
        SCOPED_TRACE(pool.name);
        p->reset();
        for (int i = 0; i < pool.capacity; i++) pool.add(10);
        float oldest = pool.firstX();
        pool.add(500);
        EXPECT_EQ(pool.live(), pool.capacity);
        EXPECT_EQ(pool.firstX(), oldest) << "the oldest is not recycled";
    }
    // Adding 401 explosions in a row shows that the one past 400 is dropped here too.
    for (int i = 0; i < 401; i++) p->addExplo(500, 100, 3);
    EXPECT_EQ(live(p->explosions), 400);
}

// Three bullets take slots 0 to 2, and slot 1 is then emptied by hand. The kind-7 bullet landing
// in slot 1 shows that the free-slot search takes the lowest index with life 0, and that a new
// bullet starts with life 1.
TEST_F(ParticlesTest, FreedSlotsAreReusedInIndexOrder) {
    for (int i = 0; i < 3; i++) p->addEBullet(float(10 * i), 100, 0, 0, 2);
    p->bullets[1].life = 0;
    p->addEBullet(300, 100, 0, 0, 7);
    EXPECT_EQ(p->bullets[1].kind, 7);
    EXPECT_EQ(p->bullets[1].life, 1);
}

TEST_F(ParticlesTest, DamageByKind) {
    struct Case {
        long kind;
        float damage;
    } cases[] = {{2, 2.5f},  {4, 2.5f}, {5, 5},     {6, 6},   {7, 2.5f}, {8, 2.5f}, {9, 7.5f},
                 {10, 7.5f}, {12, 15},  {13, 2.5f}, {14, 10}, {15, 5},   {16, 15},  {0, 2.5f}};
    // Resetting before each case puts each bullet in an empty pool. Kind 0 takes the 2.5 that most
    // listed kinds share.
    for (const Case& c : cases) {
        p->reset();
        EXPECT_EQ(bullet(c.kind, 100, 100, 0, 0).damage, c.damage) << "kind " << c.kind;
    }
}

// A kind-2 bullet dropped onto the ship's body.
TEST_F(ParticlesTest, ABulletOnTheShipIsConsumedAndOnlyAnUnshieldedLiveShipLosesEnergy) {
    // Traced: a live, unshielded ship loses 2.5 per hit (50 becomes 47.5), and energy 1 stops at 0
    // instead of going negative. Any shield above zero, even 0.001, keeps the energy and turns the
    // six kind-3 and six kind-0 sparkles into six kind-5 deflection bursts. A ship already at 0
    // energy still gives sparkles.
    struct Case {
        float energy, shield;
        float energyAfter;
        int sparkles;   // kind-3 and kind-0 explosions each
        int deflection; // kind-5 explosions
    } cases[] = {
        {50, 0, 47.5f, 6, 0}, {1, 0, 0, 6, 0},        {0, 0, 0, 6, 0},
        {50, 1, 50, 0, 6},    {50, 0.001f, 50, 0, 6}, {0, 0.5f, 0, 0, 6},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "energy " << c.energy << " shield " << c.shield);
        p->reset();
        mainShip->energy = c.energy, mainShip->shield = c.shield;
        // The bullet starts at (420, 448), already inside the body, so one step of 2 px downward
        // is enough for the hit test.
        sennemyBullet& b = bullet(2, 420, 448, 0, 2);
        p->animate();
        EXPECT_LE(b.life, 0) << "consumed";
        EXPECT_EQ(mainShip->energy, c.energyAfter);
        EXPECT_EQ(explosionsOf(3), c.sparkles);
        EXPECT_EQ(explosionsOf(0), c.sparkles);
        EXPECT_EQ(explosionsOf(5), c.deflection);
    }
}

TEST_F(ParticlesTest, TheDockedShipIsLostToABulletWhateverTheShield) {
    mainShip->doubleShip = true, mainShip->shipCount = 2, mainShip->shield = 1;
    // x 470 lies past the body's right edge at 436, so only the docked second ship can be struck.
    // Shield 1 does not save it, the energy stays 50 and the ship count drops to 1.
    sennemyBullet& b = bullet(2, 470, 448, 0, 2); // over the second ship only
    p->animate();
    EXPECT_LE(b.life, 0);
    EXPECT_FALSE(mainShip->doubleShip);
    EXPECT_EQ(mainShip->shipCount, 1);
    EXPECT_EQ(mainShip->energy, 50);
    EXPECT_EQ(explosionsOf(3), 6);

    // The hit has cleared doubleShip, so the same bullet now finds nothing at x 470 and lives on.
    p->reset();
    sennemyBullet& missed = bullet(2, 470, 448, 0, 2);
    p->animate();
    EXPECT_GT(missed.life, 0) << "a single ship has nothing there";
}

// Traced from the cases: after the frame's move, y must stay within 0..600 and x within -10..800,
// both ends included. So 599 moving 2 reaches 601 and dies, and -9 moving -1.5 reaches -10.5 and
// dies, while -10 and 800 standing still both live.
TEST_F(ParticlesTest, BulletsDieTheFrameTheyLeaveTheScreen) {
    struct Case {
        float x, y, dx, dy;
        bool dies;
    } cases[] = {
        {100, -1, 0, 0, true},     {100, 0.5f, 0, -1, true}, {100, 0, 0, 0, false},
        {100, 600, 0, 0, false},   {100, 599, 0, 2, true},   {-10, 100, 0, 0, false},
        {-9, 100, -1.5f, 0, true}, {800, 100, 0, 0, false},  {799.5f, 100, 1, 0, true},
    };
    for (const Case& c : cases) {
        p->reset();
        sennemyBullet& b = bullet(2, c.x, c.y, c.dx, c.dy);
        p->animate();
        EXPECT_EQ(b.life <= 0, c.dies) << c.x << ", " << c.y << " moving " << c.dx << ", " << c.dy;
    }
}

// Both bullets fly 40 px per step towards the ship's body (y 440 to 490) from y 380. The kind-5
// bullet, tested between its two steps, is tested at 420 and 500 and so flies through.
TEST_F(ParticlesTest, AKindFiveBulletIsTestedBeforeItsSecondStep) {
    struct Case {
        long kind;
        float yAfterOneFrame;
        bool hitsInTwoFrames;
    } cases[] = {{2, 420, true}, {5, 460, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        p->reset();
        mainShip->energy = 50;
        sennemyBullet& b = bullet(c.kind, 415, 380, 0, 40);
        p->animate();
        EXPECT_EQ(b.y, c.yAfterOneFrame);
        p->animate();
        EXPECT_EQ(b.life <= 0, c.hitsInTwoFrames);
        EXPECT_EQ(mainShip->energy < 50, c.hitsInTwoFrames);
    }
}

TEST_F(ParticlesTest, AnEggThatCannotHatchDriftsOnAndRetriesEvery500Frames) {
    // No wave is loaded in this test, so the kind-8 egg cannot hatch. A retry shows up as the
    // timer dropping below its previous frame's value.
    sennemyBullet& egg = bullet(8, 100, 100, 0.01f, 0);
    std::vector<int> retries;
    float lastTimer = 0;
    for (int frame = 1; frame <= 1600; frame++) {
        p->animate();
        if (egg.timer < lastTimer) retries.push_back(frame);
        lastTimer = egg.timer;
    }
    ASSERT_EQ(retries.size(), 3u) << "no wave: no slot to hatch into";
    EXPECT_NEAR(retries[0], 500, 1);
    EXPECT_EQ(retries[1] - retries[0], retries[0]);
    EXPECT_EQ(retries[2] - retries[1], retries[0]);
    EXPECT_GT(egg.life, 0);
    // 1600 frames at 0.01 px per frame take the egg from x 100 to 116.
    EXPECT_NEAR(egg.x, 116, 0.05) << "drifting all along";
}

// With a one-layer wave set up, the egg at (100, 100) hatches at its first retry, near frame 500.
// Alien 0 of layer 0 becomes alive at the egg's x, and six kind-15 bursts mark the hatch.
TEST_F(ParticlesTest, AnEggHatchesIntoAFreeSlotOfAStartedLayer) {
    alienWave.setHeader(480, "", 1);
    alienWave.getLayerPtr(0)->triggerPos = 100;
    levelState.layerCount = 1;
    levelState.position = 0;
    sennemyBullet& egg = bullet(8, 100, 100, 0, 0);
    int frames = 0;
    while (egg.life > 0 && frames < 1000) {
        p->animate();
        frames++;
    }
    EXPECT_NEAR(frames, 500, 1);
    const sAlien* hatched = alienWave.getPtrAlien(0, 0);
    EXPECT_EQ(hatched->alive, 1);
    EXPECT_EQ(hatched->x, 100);
    EXPECT_EQ(explosionsOf(15), 6);
}

TEST_F(ParticlesTest, ADrifterSwaysTowardsTheShipAtMostHalfAPixelAndBurstsAfter1500Frames) {
    // Moving the ship to x 700 puts it to the drifter's right. Speed is only sampled while the
    // drifter lives, so the burst frame cannot skew the measured |dx|.
    mainShip->x = 700;
    sennemyBullet& drifter = bullet(9, 50, 50, 3, 3); // a fast start, as the elephant's gun gives
    float fastest = 0;
    int frames = 0;
    while (drifter.life > 0 && frames < 2000) {
        p->animate();
        frames++;
        if (drifter.life > 0) fastest = std::max(fastest, std::abs(drifter.dx));
    }
    EXPECT_NEAR(frames, 1500, 1);
    EXPECT_LE(fastest, 0.4f);
    EXPECT_EQ(explosionsOf(15), 6);
    EXPECT_EQ(mainShip->energy, 50);
}

TEST_F(ParticlesTest, FlamesSitAroundTheAlienByKind) {
    struct Case {
        long kind;
        float angle, x, y;
    } cases[] = {{10, 0, 120, 146},   {10, 90, 147, 119}, {12, 0, 115, 151},
                 {16, 180, 112, 105}, {25, 0, 165, 230},  {26, 90, 100, 100}};
    for (const Case& c : cases) {
        p->reset();
        p->addFlame(100, 100, c.angle, c.kind);
        EXPECT_NEAR(p->flames[0].x, c.x, 1e-3) << c.kind << " at " << c.angle;
        EXPECT_NEAR(p->flames[0].y, c.y, 1e-3) << c.kind << " at " << c.angle;
    }
}

// Every kind, those no caller makes included, ends: none holds back the end of the game.
TEST_F(ParticlesTest, EveryExplosionAndFlameKindEnds) {
    // Kinds 0 to 30 go into both pools. The 1000-frame cap turns a kind that never ends into a
    // failure instead of a hang.
    for (long kind = 0; kind <= 30; kind++) {
        p->addExplo(400, 300, kind);
        p->addFlame(400, 300, 0, kind);
    }
    int frames = 0;
    while ((!p->waitForExplosions() || live(p->flames) > 0) && frames < 1000) {
        p->animate();
        // animateTop is the call that ages explosions, as the next test shows, so both calls run
        // every frame.
        p->animateTop();
        frames++;
    }
    EXPECT_TRUE(p->waitForExplosions());
    EXPECT_EQ(live(p->flames), 0);
    EXPECT_LT(frames, 1000);
}

// Traced: slot 0 is on its last frame. The first animateTop still counts 2, then kills slot 0, and
// the next counts 1. Clearing slot 1 by hand makes waitForExplosions true at once, because it
// reads the pool, while explosionCount only drops to 0 at the following animateTop.
TEST_F(ParticlesTest, ExplosionCountHoldsThoseAliveAtTheStartOfTheFrame) {
    p->addExplo(100, 100, 10);
    p->addExplo(100, 100, 22);
    p->explosions[0].life = 0.01f; // its last frame
    EXPECT_FALSE(p->waitForExplosions());
    p->animateTop();
    EXPECT_EQ(p->explosionCount, 2);
    EXPECT_LE(p->explosions[0].life, 0);
    p->animateTop();
    EXPECT_EQ(p->explosionCount, 1);
    p->explosions[1].life = 0;
    EXPECT_TRUE(p->waitForExplosions());
    p->animateTop();
    EXPECT_EQ(p->explosionCount, 0);
}

TEST_F(ParticlesTest, SparksFadeInPlace) {
    // The spark may be placed up to 3 px from the given point. Although it is given a speed of 5,
    // 5, it never moves and dies after about 30 frames.
    p->add(100, 100, 5, 5, 1);
    float x = p->sparks[0].x, y = p->sparks[0].y;
    EXPECT_NEAR(x, 100, 3);
    int frames = 0;
    while (p->sparks[0].life > 0) {
        p->animate();
        frames++;
    }
    EXPECT_EQ(p->sparks[0].x, x);
    EXPECT_EQ(p->sparks[0].y, y);
    EXPECT_NEAR(frames, 30, 1);
}

TEST_F(ParticlesTest, AFlashNeverHitsAndFadesInTenFrames) {
    // The kind-13 flash sits inside the ship's body, yet the energy stays 50 until it fades.
    sennemyBullet& flash = bullet(13, 415, 445, 0, 0);
    int frames = 0;
    while (flash.life > 0 && frames < 100) {
        p->animate();
        frames++;
    }
    EXPECT_NEAR(frames, 10, 1);
    EXPECT_EQ(mainShip->energy, 50);
}

// Bullets drawn with normal blending hand the sheet back in glow mode for everything after them.
TEST_F(ParticlesTest, TheSheetStaysInGlowModeAfterBlendedBullets) {
    // A fresh KGraphic switched with setAlphaMode(false) gives the destination blend that glow
    // mode uses, which the sheet must match after shadowBullets.
    KGraphic glow;
    glow.setAlphaMode(false);
    ASSERT_NE(p->surface, nullptr);
    for (long kind : {8, 13, 14, 15, 16}) p->addEBullet(100, 100, 0, 0, kind);
    p->animate();
    p->shadowBullets();
    EXPECT_EQ(p->surface->blendDst, glow.blendDst);
}

// With no surface, each drawing call must simply run, and state still advances: both bullets are
// alive after a frame and the one explosion is counted.
TEST_F(ParticlesTest, WorksWithoutASurface) {
    p->setSurface(nullptr);
    p->addEBullet(100, 100, 0, 1, 8);
    p->addEBullet(100, 100, 0, 1, 15);
    p->addExplo(100, 100, 4);
    p->addFlame(100, 100, 0, 10);
    p->add(100, 100, 0, 0, 1);
    p->animate();
    p->shadowBullets();
    p->animateTop();
    p->spark(10, 10, 2);
    p->sparkRed(10, 10, -1);
    EXPECT_EQ(live(p->bullets), 2);
    EXPECT_EQ(p->explosionCount, 1);
}

} // namespace
