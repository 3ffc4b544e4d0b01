// Collisions: the ship's body and shots against aliens and eggs, scoring by alien type, and the
// alien and ship explosions.
#include "aliens/AlienWave.h"
#include "game/Game.h"
#include "ship/CParticles.h"
#include "ship/CShip.h"
#include "support/GameFixture.h"
#include "support/TestPlatform.h"

#include <algorithm>
#include <cstdlib>

namespace {

// The order of these kinds is the index into the rows table in fire(), so a new kind must be added
// in the same place in both.
enum class Shot { Bullet, Strong, Razor, FireBall, Laser, MiniLaser };

// Each test starts from a reset game with one ship, and TearDown resets again, so shots, particles
// and score left by one test never reach the next.
class CollisionTest : public testing_support::ScriptedTest {
  protected:
    void SetUp() override {
        ScriptedTest::SetUp();
        testing_support::resetGame();
        testing_support::makeShip(1);
        // At 400,430 the ship is far from the default alien at 100,100, so shots fired near
        // 110,110 hit without any body contact; the energy expectations below are measured from
        // this 50.
        ship().x = 400, ship().y = 430, ship().energy = 50;
    }
    void TearDown() override {
        testing_support::resetGame();
        ScriptedTest::TearDown();
    }
    static CShip& ship() { return *mainShip; }

    // A 40×40 alien with the usual insets of 2, far from the ship unless moved.
    static sAlien alien(int type, float life, float x = 100, float y = 100) {
        sAlien a{};
        a.type = type, a.x = x, a.y = y, a.width = 40, a.height = 40;
        a.hitLeft = a.hitRight = a.hitTop = a.hitBottom = 2;
        // maxLife is set equal to life so a test can check that an alien was restored to its
        // starting life.
        a.alive = 1, a.alpha = 1, a.life = life, a.maxLife = life;
        return a;
    }

    // One shot of the given kind with its constant fields, in the first slot of its pool.
    static sShipShot& fire(Shot kind, float x, float y, int slot = 0) {
        // One row per Shot, in enum order: hits is how many hits the shot survives, and damage is
        // the life it removes per hit.
        struct Row {
            float hits, damage, width, height, srcLeft;
        };
        // For example, Strong has 2 hits and 2 damage, so it survives its first hit, while Razor,
        // Laser and MiniLaser have 100 hits and pass through.
        static const Row rows[] = {{1, 1, 6, 10, 5},           {2, 2, 8, 18, 23},
                                   {100, 0.5f, 31, 70, 88},    {1, 15, 16, 31, 60},
                                   {100, 0.32f, 10, 171, 166}, {100, 0.25f, 7, 59, 189}};
        const Row& r = rows[int(kind)];
        // Bullet, Strong and Razor share ship().shots, so firing two of them into the same slot
        // overwrites the first.
        sShipShot* pool = kind == Shot::FireBall    ? ship().fireBalls
                          : kind == Shot::Laser     ? ship().lasers
                          : kind == Shot::MiniLaser ? ship().miniLasers
                                                    : ship().shots;
        sShipShot& s = pool[slot];
        // Clearing the slot first keeps fields from an earlier use of the slot out of this shot.
        s = sShipShot{};
        s.active = true, s.x = x, s.y = y, s.dy = -6;
        s.hits = r.hits, s.damage = r.damage, s.width = r.width, s.height = r.height;
        s.srcLeft = r.srcLeft;
        return s;
    }

    // Counts particles with life above zero; a negative kind counts every kind.
    static int liveExplosions(long kind = -1) {
        return int(std::count_if(
            std::begin(cparticles->explosions), std::end(cparticles->explosions),
            [&](const sExplosion& e) { return e.life > 0 && (kind < 0 || e.kind == kind); }));
    }
};

// Edges are inclusive: rectangles that only touch overlap, but a gap of 0.01 does not.
TEST(RectOverlap, TouchingEdgesCountAndGapsDoNot) {
    struct Case {
        float l2, t2, r2, b2;
        bool hit;
    } cases[] = {
        {10, 0, 20, 10, true},                              // right edge meets left edge
        {10.01f, 0, 20, 10, false}, {0, 10, 10, 20, true},  // bottom meets top
        {0, 10.01f, 10, 20, false}, {-10, -10, 0, 0, true}, // corners touch
        {2, 2, 8, 8, true},                                 // inside
        {-5, -5, 15, 15, true},                             // around
    };
    for (const Case& c : cases)
        EXPECT_EQ(CShip::RectOverlap(0, 0, 10, 10, c.l2, c.t2, c.r2, c.b2), c.hit)
            << c.l2 << "," << c.t2 << " " << c.r2 << "," << c.b2;
}

// Three frames of contact per case: without a shield the ship loses 0.6 per frame (50 - 1.8) and
// with one 0.04, while the alien loses 1 per frame (10 to 7).
TEST_F(CollisionTest, ContactCostsEnergyEachFrameAndSkipsWhatItShould) {
    struct Case {
        const char* what;
        int type;
        float alpha, shield, energy;
        float energyAfter, lifeAfter;
    } cases[] = {
        {"contact", 3, 1, 0, 50, 50 - 0.6f * 3, 7}, {"shield up", 3, 1, 5, 50, 50 - 0.04f * 3, 7},
        {"faint alien", 3, 0.59f, 0, 50, 50, 10},   {"carrier", 2, 1, 0, 50, 50, 10},
        {"dead ship", 3, 1, 0, 0, 0, 10},           {"never below zero", 3, 1, 0, 1, 0, 8},
    };
    for (const Case& c : cases) {
        sAlien a = alien(c.type, 10, ship().x, ship().y);
        ship().energy = c.energy, ship().shield = c.shield;
        a.alpha = c.alpha;
        for (int frame = 0; frame < 3; frame++) ship().collide(&a);
        EXPECT_NEAR(ship().energy, c.energyAfter, 1e-4) << c.what;
        EXPECT_FLOAT_EQ(a.life, c.lifeAfter) << c.what;
    }
}

// The type 3 alien with 1 life dies on one contact and scores 15, the same points
// generateExplosion gives type 3.
TEST_F(CollisionTest, ContactDestroysAWeakAlienAndTheDockedShipIsLostOnItsOwnHit) {
    sAlien weak = alien(3, 1, ship().x, ship().y);
    ship().collide(&weak);
    EXPECT_FALSE(weak.alive);
    EXPECT_EQ(ship().score, 15);

    ship().doubleShip = true, ship().shipCount = 2;
    // Placed 50 to the right, the alien touches only the docked ship. That contact costs the alien
    // 1 life, drops doubleShip, cuts shipCount to 1, and adds kind 14 ship-explosion particles.
    sAlien right = alien(4, 5, ship().x + 50, ship().y); // only the second ship's rectangle
    ship().collide(&right);
    EXPECT_FLOAT_EQ(right.life, 4);
    EXPECT_FALSE(ship().doubleShip);
    EXPECT_EQ(ship().shipCount, 1);
    EXPECT_GT(liveExplosions(14), 0) << "the lost ship explodes";
}

// Life after one hit is the starting life minus the row's damage, for example Laser 5 - 0.32 =
// 4.68 and FireBall 20 - 15 = 5. Only the one-hit kinds, Bullet and FireBall, are spent.
TEST_F(CollisionTest, EachShotKindOnHit) {
    struct Case {
        Shot kind;
        float life;
        bool shotGoesOn;
        float lifeAfter;
    } cases[] = {
        {Shot::Bullet, 5, false, 4},       {Shot::Strong, 5, true, 3},
        {Shot::Razor, 5, true, 4.5f},      {Shot::Laser, 5, true, 4.68f},
        {Shot::MiniLaser, 5, true, 4.75f}, {Shot::FireBall, 20, false, 5},
    };
    for (const Case& c : cases) {
        sAlien a = alien(3, c.life);
        sShipShot& s = fire(c.kind, 110, 110);
        ship().collide(&a);
        EXPECT_EQ(s.active, c.shotGoesOn) << int(c.kind);
        EXPECT_NEAR(a.life, c.lifeAfter, 1e-5) << int(c.kind);
        EXPECT_TRUE(a.alive) << int(c.kind);
        // The next case fires into a different pool, so this shot must be switched off or it would
        // hit the next alien too.
        s.active = false;
    }
}

// Each collide deals 2 damage (10 - 4 = 6), and the second hit uses up the Strong shot's 2 hits.
TEST_F(CollisionTest, StrongBulletSurvivesOneHitOnly) {
    sAlien a = alien(3, 10);
    sShipShot& s = fire(Shot::Strong, 110, 110);
    ship().collide(&a);
    ship().collide(&a);
    EXPECT_FALSE(s.active);
    EXPECT_FLOAT_EQ(a.life, 6);
}

// A bullet hit adds 3 sparks of kind 3 and a razor hit adds 4 of kind 5; the counts are per kind,
// so the bullet's sparks do not disturb the second count.
TEST_F(CollisionTest, HitsShowSparksOfTheShotKind) {
    sAlien a = alien(3, 10);
    fire(Shot::Bullet, 110, 110);
    ship().collide(&a);
    EXPECT_EQ(liveExplosions(3), 3);
    fire(Shot::Razor, 110, 110);
    ship().collide(&a);
    EXPECT_EQ(liveExplosions(5), 4);
}

// Both 0.25 mini lasers hit in one collide call and each counts as a kill: the score is 2 × 15 =
// 30 and the energy gain is 2 × 0.1.
TEST_F(CollisionTest, TwoMiniLasersKillingOneAlienScoreTwice) {
    sAlien a = alien(3, 0.25f);
    fire(Shot::MiniLaser, 110, 110, 0);
    fire(Shot::MiniLaser, 112, 110, 1);
    ship().collide(&a);
    EXPECT_FALSE(a.alive);
    EXPECT_EQ(ship().score, 30);
    EXPECT_NEAR(ship().energy, 50.2f, 1e-4);
}

// A shot passing over a dead alien is not spent.
TEST_F(CollisionTest, ADeadAlienIsNotHitAgainAndShotsGoOnWhileTheShipIsDead) {
    sAlien gone = alien(3, 5);
    gone.alive = 0;
    sShipShot& s = fire(Shot::Bullet, 110, 110);
    ship().collide(&gone);
    EXPECT_TRUE(s.active);

    // With the ship dead, the shot is still spent, but the alien gets back its maxLife and no
    // points are scored.
    ship().energy = 0;
    sAlien a = alien(3, 1);
    ship().collide(&a);
    EXPECT_FALSE(s.active) << "the shot is spent";
    EXPECT_TRUE(a.alive) << "but a dead ship cannot destroy: the alien is restored";
    EXPECT_FLOAT_EQ(a.life, a.maxLife);
    EXPECT_EQ(ship().score, 0);
}

// The bullet takes life from 0.5 to -0.5, and it ends at -0.4 with the carrier still alive. The
// energy rises by 0.1 but no points are given.
TEST_F(CollisionTest, ABeamingCarrierRevivesWithMoreLife) {
    sAlien carrier = alien(2, 0.5f);
    carrier.beaming = 1;
    fire(Shot::Bullet, 110, 110);
    ship().collide(&carrier);
    EXPECT_TRUE(carrier.alive);
    EXPECT_FLOAT_EQ(carrier.life, -0.5f + 0.1f);
    EXPECT_EQ(ship().score, 0);
    EXPECT_NEAR(ship().energy, 50.1f, 1e-4);
}

// A carrier holding the ship dies from one shot even at 30 life, and even shots with 100 hits are
// spent by it.
TEST_F(CollisionTest, AnyShotOnTheCarrierHoldingTheShipRescuesIt) {
    for (Shot kind : {Shot::Bullet, Shot::Razor, Shot::Laser, Shot::MiniLaser, Shot::FireBall}) {
        sAlien carrier = alien(2, 30);
        carrier.hasShip = 1;
        // Both flags are cleared on each pass so that every kind has to set them itself.
        ship().rescuing = ship().beamed = false;
        sShipShot& s = fire(kind, 110, 110);
        ship().collide(&carrier);
        EXPECT_FALSE(carrier.alive) << int(kind);
        EXPECT_TRUE(ship().rescuing && ship().beamed) << int(kind);
        EXPECT_FALSE(s.active) << "the rescuing shot is spent " << int(kind);
    }
}

// Although a laser has 100 hits, a carrier stops it after a single 0.32 damage.
TEST_F(CollisionTest, LasersStopOnACarrier) {
    sAlien carrier = alien(2, 30);
    sShipShot& laser = fire(Shot::Laser, 110, 110);
    ship().collide(&carrier);
    EXPECT_FALSE(laser.active);
    EXPECT_NEAR(carrier.life, 30 - 0.32f, 1e-5);
}

// A type 22 alien whose alpha is below 1 takes no hit, and the shot stays active.
TEST_F(CollisionTest, AFadedBossIsUntouchable) {
    sAlien boss = alien(22, 100);
    boss.alpha = 0.99f;
    sShipShot& s = fire(Shot::Bullet, 110, 110);
    ship().collide(&boss);
    EXPECT_TRUE(s.active);
    EXPECT_FLOAT_EQ(boss.life, 100);
}

// Every overlapping shot is spent on the kind 8 egg, which gives 12 particles of kind 15, while
// the shot at 300,300 is untouched. Once the egg's life is 0, it no longer takes shots.
TEST_F(CollisionTest, EveryOverlappingShotIsSpentOnOneEgg) {
    sennemyBullet egg{};
    egg.x = 110, egg.y = 110, egg.life = 1, egg.kind = 8;
    sShipShot& a = fire(Shot::Bullet, 112, 112, 0);
    sShipShot& b = fire(Shot::Bullet, 114, 112, 1);
    sShipShot& far = fire(Shot::Bullet, 300, 300, 2);
    ship().collideWithBullet(&egg);
    EXPECT_EQ(egg.life, 0);
    EXPECT_FALSE(a.active);
    EXPECT_FALSE(b.active);
    EXPECT_TRUE(far.active);
    EXPECT_EQ(liveExplosions(15), 12);

    sShipShot& c = fire(Shot::Bullet, 112, 112, 0);
    ship().collideWithBullet(&egg);
    EXPECT_TRUE(c.active) << "a dead egg takes no more shots";
}

TEST_F(CollisionTest, ScoreEnergyAndBurstByAlienType) {
    struct Case {
        int type;
        float energyGain;
        int points;
        int explosions;
    } cases[] = {
        {2, 0.1f, 50, 10},   {3, 0.1f, 15, 12},   {11, 0.1f, 15, 12},  {4, 0.1f, 10, 12},
        {5, 0.1f, 5, 26},    {6, 0.4f, 100, 11},  {7, 0.4f, 70, 23},   {8, 0.7f, 500, 131},
        {9, 0.7f, 1000, 70}, {10, 0.4f, 150, 22}, {12, 0.4f, 150, 22}, {16, 0.4f, 150, 22},
        {17, 0.2f, 10, 13},  {19, 0.4f, 100, 23}, {20, 0.4f, 100, 23}, {22, 1.4f, 10000, 107},
        {24, 0, 0, 7},
    };
    for (const Case& c : cases) {
        // Particles, energy and score are reset on each pass so every figure belongs to one type
        // alone.
        cparticles->reset();
        ship().energy = 50, ship().score = 0;
        sAlien a = alien(c.type, 0);
        a.alive = 0;
        ship().generateExplosion(&a);
        EXPECT_TRUE(a.killed) << c.type;
        EXPECT_NEAR(ship().energy - 50, c.energyGain, 1e-4) << c.type;
        EXPECT_EQ(ship().score, c.points) << c.type;
        EXPECT_EQ(liveExplosions(), c.explosions) << c.type;
    }
}

// Killing a type 9 alien leaves 3 live enemy bullets, and killing a type 19 alien sets
// redTintSpeed to 0.01.
TEST_F(CollisionTest, BigBossesSpitBulletsAndGhostsClearTheRedTint) {
    sAlien boss = alien(9, 0);
    ship().generateExplosion(&boss);
    int bullets = int(std::count_if(std::begin(cparticles->bullets), std::end(cparticles->bullets),
                                    [](const sennemyBullet& b) { return b.life > 0; }));
    EXPECT_EQ(bullets, 3);

    sAlien ghost = alien(19, 0);
    ship().generateExplosion(&ghost);
    EXPECT_FLOAT_EQ(ship().redTintSpeed, 0.01f);
}

// Each burst has 27 particles. The first live kind 14 particle is placed at x + 15 and y + 25,
// with 41 more on x for the second ship.
TEST_F(CollisionTest, ShipExplosionBurstsAtItsCentreOrTheSecondShips) {
    for (bool second : {false, true}) {
        cparticles->reset();
        ship().explosionShip(second);
        EXPECT_EQ(liveExplosions(), 27);
        const sExplosion& last =
            *std::find_if(std::begin(cparticles->explosions), std::end(cparticles->explosions),
                          [](const sExplosion& e) { return e.life > 0 && e.kind == 14; });
        EXPECT_FLOAT_EQ(last.x, ship().x + 15 + (second ? 41 : 0));
        EXPECT_FLOAT_EQ(last.y, ship().y + 25);
    }
}

} // namespace
