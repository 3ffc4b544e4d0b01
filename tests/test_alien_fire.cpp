// Alien fire: the chance of each type's shot, what it fires, the ghost change, the type-10 sight,
// the elephant's gun, and silence while the ship is beamed.
#include "aliens/AlienFire.h"
#include "aliens/AlienWave.h"
#include "aliens/WaveScheduler.h"
#include "game/Game.h"
#include "ship/CParticles.h"
#include "ship/CShip.h"
#include "support/GameFixture.h"
#include "support/TestPlatform.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <vector>

namespace {

class AlienFireTest : public testing_support::ShipGameTest {
  protected:
    // The ship sits at (500, 430), 400 px right of and 330 px below an alien made by alien().
    // Those are the gaps the aim tests rely on.
    void SetUp() override {
        ShipGameTest::SetUp();
        mainShip->x = 500, mainShip->y = 430;
        gDifficultyReal = 100;
        elephantTimer = 0;
    }
    static sAlien alien(int type, float y, int state, uint8_t free = 1) {
        sAlien a{};
        a.type = type, a.alive = 1, a.free = free, a.state = state;
        a.x = 100, a.y = y, a.width = a.height = 40, a.angle = 180, a.alpha = 1;
        return a;
    }
    // Only bullets with life left count, so slots left over from earlier shots are ignored.
    int bullets() const {
        return int(std::count_if(std::begin(cparticles->bullets), std::end(cparticles->bullets),
                                 [](const sennemyBullet& b) { return b.life > 0; }));
    }
    const sennemyBullet* firstBullet() const {
        for (const sennemyBullet& b : cparticles->bullets)
            if (b.life > 0) return &b;
        return nullptr;
    }
    // One frame of fire from a copy of the alien with the generator seeded; true when it shot.
    bool firesWithSeed(const sAlien& model, unsigned seed) {
        // Clearing the particles first means the bullet count reflects this one call only.
        cparticles->reset();
        sAlien a = model;
        std::srand(seed);
        fireAlienBullet(&a);
        return bullets() > 0;
    }
    // The type's draw for a seed: the spread comes first, then rand() % range.
    static int drawFor(unsigned seed, int range) {
        std::srand(seed);
        std::rand();
        // For example, with range 100 a seed whose second draw is 10 makes type 4 fire.
        return std::rand() % range;
    }
};

// With D = 100: type 4 fires on 1 draw in 100, type 3 on 1 in 25 while the ship is more than
// 80 px below it, type 16 on 5 in 100 except in its special behaviour.
TEST_F(AlienFireTest, FireChancesAtDifficultyOneHundred) {
    struct Case {
        const char* name;
        int type;
        float y, shipY;
        int state;
        int range;
        // Maps the replicated draw to whether a shot is expected. The test checks it for every
        // single seed, not just on average.
        std::function<bool(int)> fires;
        double share; // of the draws
    } cases[] = {
        {"type 4", 4, 100, 430, 1, 100, [](int r) { return r == 10; }, 0.01},
        {"type 3, ship far below", 3, 100, 430, 1, 25, [](int r) { return r == 1; }, 0.04},
        {"type 3, ship 80 px below", 3, 350, 430, 1, 25, [](int) { return false; }, 0},
        {"type 3, too low on the screen", 3, 451, 560, 1, 25, [](int) { return false; }, 0},
        {"type 16", 16, 100, 430, 1, 100, [](int r) { return r >= 5 && r <= 9; }, 0.05},
        {"type 16, special behaviour", 16, 100, 430, 3, 100, [](int) { return false; }, 0},
    };
    constexpr unsigned kSeeds = 4000;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        mainShip->y = c.shipY;
        sAlien model = alien(c.type, c.y, c.state);
        int shots = 0;
        for (unsigned seed = 1; seed <= kSeeds; seed++) {
            bool fired = firesWithSeed(model, seed);
            shots += fired;
            ASSERT_EQ(fired, c.fires(drawFor(seed, c.range))) << "seed " << seed;
        }
        // The tolerance is 30% of the expected share. For type 4 that means 40 ± 12 shots out of
        // 4000. The 1e-9 makes zero-share cases demand no shots at all.
        EXPECT_NEAR(double(shots) / kSeeds, c.share, c.share * 0.3 + 1e-9);
    }
}

TEST_F(AlienFireTest, AimedShotsAndSpraysLeaveFromTheirGuns) {
    sAlien a = alien(3, 100, 1);
    for (unsigned seed = 1; bullets() == 0 && seed < 1000; seed++) firesWithSeed(a, seed);
    const sennemyBullet* b = firstBullet();
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->kind, 7);
    // The aimed shot (kind 7) keeps a dy of 2 and takes a dx that follows the 400 px by 330 px
    // line to the ship, giving 400/330·2 ≈ 2.42.
    EXPECT_EQ(b->x, 106);
    EXPECT_EQ(b->y, 106);
    EXPECT_FLOAT_EQ(b->dx, 400.0f / 330 * 2);
    EXPECT_EQ(b->dy, 2);

    a = alien(16, 100, 1);
    // The seed advances inside the body, so the loop stops on the first seed that fires. A type-16
    // shot is a spray of three bullets.
    for (unsigned seed = 1; !firesWithSeed(a, seed) && seed < 1000;) seed++;
    EXPECT_EQ(bullets(), 3);
}

TEST_F(AlienFireTest, NoAlienFiresWhileTheShipIsBeamed) {
    int shotsFree = 0;
    for (bool beamed : {true, false}) {
        mainShip->beamed = beamed;
        for (int type = 2; type <= 25; type++)
            for (int state = 0; state <= 3; state++)
                for (unsigned seed = 1; seed <= 300; seed++) {
                    sAlien a = alien(type, 100, state);
                    bool fired = firesWithSeed(a, seed);
                    // While beamed, an alien must neither shoot nor change type, for every type,
                    // state and seed.
                    if (beamed) {
                        ASSERT_FALSE(fired) << "type " << type << " state " << state;
                        ASSERT_EQ(a.type, type);
                        ASSERT_TRUE(cparticles->waitForExplosions());
                    }
                    shotsFree += fired;
                }
    }
    // Only the unbeamed pass can add to this count, since the beamed pass asserts that nothing
    // fires.
    EXPECT_GT(shotsFree, 500) << "the same aliens do fire when the ship is free";
}

// A rarity below a type's divisor leaves nothing to draw from: no division by zero, no shot
// that needs a draw of 1 or more.
TEST_F(AlienFireTest, TinyOrMissingRaritiesNeverDivideByZero) {
    // Zero, small and negative difficulties only have to run without crashing. pathPos 5 also
    // drives aliens down code paths that depend on their place on the path.
    for (int32_t d : {0, 1, 3, 9, -40}) {
        gDifficultyReal = d;
        for (int type = 2; type <= 25; type++)
            for (int state : {1, 2})
                for (unsigned seed = 1; seed <= 50; seed++) {
                    sAlien a = alien(type, 100, state);
                    a.pathPos = 5;
                    firesWithSeed(a, seed);
                }
    }
    gDifficultyReal = 0;
    for (int type : {4, 6, 10, 12, 21})
        for (unsigned seed = 1; seed <= 200; seed++)
            EXPECT_FALSE(firesWithSeed(alien(type, 100, 1), seed)) << "type " << type;
}

TEST_F(AlienFireTest, OnlyAFreeTypeEighteenTurnsIntoAGhost) {
    struct Case {
        uint8_t free;
        std::function<bool(int)> turns;
    } cases[] = {{0, [](int) { return false; }}, {1, [](int r) { return r == 20 || r == 21; }}};
    for (const Case& c : cases) {
        for (unsigned seed = 1; seed <= 2000; seed++) {
            cparticles->reset();
            // Turning sets the ship's red tint speed, so it is cleared before each seed.
            mainShip->redTintSpeed = 0;
            sAlien a = alien(18, 100, 1, c.free);
            std::srand(seed);
            fireAlienBullet(&a);
            bool turned = a.type == 19;
            ASSERT_EQ(turned, c.turns(drawFor(seed, 100)))
                << "free " << int(c.free) << " seed " << seed;
            if (!turned) continue;
            EXPECT_EQ(a.frame, 26);
            EXPECT_EQ(a.firstFrame, 26);
            EXPECT_EQ(a.lastFrame, 26);
            EXPECT_EQ(a.frameDelay, 500);
            EXPECT_FLOAT_EQ(a.alpha, 0.15f);
            EXPECT_FLOAT_EQ(a.param, 0.002f);
            EXPECT_FLOAT_EQ(mainShip->redTintSpeed, -0.01f);
            EXPECT_EQ(cparticles->explosions[0].kind, 18);
            EXPECT_EQ(cparticles->explosions[0].x, 85);
        }
    }
}

TEST_F(AlienFireTest, MissilesInFormationFireBallsOutOfIt) {
    struct Case {
        const char* name;
        int type, state;
        float y, shipY;
        long kind;
        float dy;
        int flames;
    } cases[] = {
        {"type 12 in formation", 12, 1, 100, 430, 6, 2.9f, 1},
        {"type 12 diving above the ship", 12, 2, 100, 430, 5, 1.8f, 0},
        {"type 12 far below the ship", 12, 0, 480, 30, 5, 3, 0},
        {"type 21 in formation", 21, 1, 100, 430, 6, 2.9f, 1},
        {"type 21 returning", 21, 0, 100, 430, 5, 1.8f, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        mainShip->y = c.shipY;
        sAlien a = alien(c.type, c.y, c.state);
        for (unsigned seed = 1; !firesWithSeed(a, seed) && seed < 2000;) seed++;
        ASSERT_EQ(bullets(), 1);
        const sennemyBullet* b = firstBullet();
        EXPECT_EQ(b->kind, c.kind);
        EXPECT_FLOAT_EQ(b->dy, c.dy);
        if (c.kind == 6) {
            // A formation ball leaves from one of two points, x 140 or x 105.
            EXPECT_TRUE(b->x == 140 || b->x == 105) << b->x;
        } else {
            EXPECT_FLOAT_EQ(b->dx, (500 - 100) / 150.0f);
        }
        int flames = int(std::count_if(std::begin(cparticles->flames), std::end(cparticles->flames),
                                       [](const sFlame& f) { return f.life > 0 && f.kind == 10; }));
        EXPECT_EQ(flames, c.flames);
    }
}

// A diving type-10 alien right above the ship points at it with its angle 180.
TEST_F(AlienFireTest, TheDivingSightLaunchesOnceOnTargetAndNeverShoots) {
    struct Case {
        const char* name;
        float angle, alpha;
        float alphaAfter;
    } cases[] = {{"on target", 180, 0, 0.1f},
                 {"on target again", 177, 0.1f, 0.2f},
                 {"off target", 90, 0, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (unsigned seed = 1; seed <= 200; seed++) {
            sAlien a = alien(10, 100, 2);
            a.x = mainShip->x, a.pathPos = 20, a.angle = c.angle, a.alpha = c.alpha;
            cparticles->reset();
            std::srand(seed);
            fireAlienBullet(&a);
            ASSERT_EQ(bullets(), 0);
            ASSERT_FLOAT_EQ(a.alpha, c.alphaAfter);
        }
    }
    // At pathPos 10 the alien is still early in its dive, so the shot/no-shot rule for type 10 is
    // the ordinary one.
    sAlien early = alien(10, 100, 2);
    early.pathPos = 10;
    int shots = 0;
    for (unsigned seed = 1; seed <= 200; seed++) shots += firesWithSeed(early, seed);
    EXPECT_GT(shots, 0) << "early in its dive it still shoots";
}

TEST_F(AlienFireTest, ElephantGunCalledEveryFrameFiresEverySeventh) {
    sAlien elephant = alien(22, 50, 3);
    elephant.x = 300; // muzzle at (390, 230)
    std::vector<int> firing;
    for (int frame = 1; frame <= 70; frame++) {
        int before = bullets();
        addElephantBullets(&elephant, 6);
        // The timer reads zero right after a firing call. Firing on frames 7, 14, … 70 means ten
        // shots in seventy calls.
        if (elephantTimer == 0) {
            firing.push_back(frame);
            EXPECT_GT(bullets(), before) << "frame " << frame;
        } else {
            EXPECT_EQ(bullets(), before);
        }
    }
    EXPECT_EQ(firing, (std::vector<int>{7, 14, 21, 28, 35, 42, 49, 56, 63, 70}));
    const sennemyBullet* b = firstBullet();
    ASSERT_NE(b, nullptr);
    // The muzzle lies 90 px right of and 180 px below the elephant at (300, 50).
    EXPECT_NEAR(b->x, 390, 1e-3);
    EXPECT_NEAR(b->y, 230, 1e-3);
}

} // namespace
