// Bonus items and praise messages: the odds of each kind, what collecting one does, how items fall
// and touch the ship, full pools, and what a message pays over its life.
#include "aliens/AlienWave.h"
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
#include <map>

namespace {

// Each test gets a fresh ship game with the ship at a fixed place and 50 energy. It then drives
// cparticles' item, message and explosion pools directly and reads the pools back.
class BonusTest : public testing_support::ShipGameTest {
  protected:
    void SetUp() override {
        ShipGameTest::SetUp();
        mainShip->x = 400, mainShip->y = 430; // body (410, 440)-(436, 490)
        mainShip->energy = 50;
        p = cparticles;
        // The edge cases below are built from itemWidth and itemHeight, so without loaded pictures
        // they would all collapse to zero-sized items.
        ASSERT_GT(itemWidth(), 0) << "the bonus pictures are loaded";
    }

    // Every bonus picture has the same size.
    float itemWidth() const { return float(int(p->bonusImages[0]->getWidth())); }
    // float(int(...)) truncates the size to whole pixels, so the touching and one-pixel-off cases
    // land exactly on pixel edges.
    float itemHeight() const { return float(int(p->bonusImages[0]->getHeight())); }

    // The brace order fills alive = 1, kind, x and y, and the rest of the record is zeroed.
    // Because it writes the slot directly, whatever was there before is replaced.
    sMouseBonus& item(long kind, float x, float y, int slot = 0) {
        p->mouseBonuses[slot] = sMouseBonus{1, kind, x, y};
        return p->mouseBonuses[slot];
    }
    // An item of that kind over the middle of the ship, collected in the next frame.
    sMouseBonus& itemOnShip(long kind) { return item(kind, 405, 450); }

    // life equals maxLife, so the alien starts unhurt, and the hit margins of 2 and pathPos 10 are
    // the same for every alien built here.
    static sAlien alien(int type, float life, float x, float y) {
        sAlien a{};
        a.type = type, a.x = x, a.y = y, a.width = 40, a.height = 40;
        a.hitLeft = a.hitRight = a.hitTop = a.hitBottom = 2;
        a.alive = 1, a.alpha = 1, a.life = life, a.maxLife = life, a.pathPos = 10;
        return a;
    }
    // Counts the records with life above 0 in any fixed-size pool; it is used for bullets and
    // messages.
    template <typename T, size_t N> static int live(const T (&pool)[N]) {
        return int(std::count_if(pool, pool + N, [](const T& b) { return b.life > 0; }));
    }
    int explosionsOf(long kind) const {
        return int(
            std::count_if(std::begin(p->explosions), std::end(p->explosions),
                          [kind](const sExplosion& e) { return e.life > 0 && e.kind == kind; }));
    }

    CParticles* p = nullptr;
};

// Each drop must land in slot 0 and is then freed, so the next drop reuses slot 0. The fiftieths
// add up to 50. For kind 3 (19/50 = 0.38), the spread over 50000 draws is about 0.0022, so the
// 0.006 tolerance is close to three spreads.
TEST_F(BonusTest, DropsFollowTheOddsOfTheTable) {
    std::srand(7);
    std::map<long, int> drops;
    sAlien mouse = alien(5, 1, 120, 80);
    const int kDrops = 50000;
    for (int i = 0; i < kDrops; i++) {
        p->addMouseBonus(&mouse);
        sMouseBonus& dropped = p->mouseBonuses[0];
        ASSERT_EQ(dropped.alive, 1);
        EXPECT_EQ(dropped.x, 120);
        EXPECT_EQ(dropped.y, 80);
        drops[dropped.kind]++;
        dropped.alive = 0;
    }
    const float odds[8] = {5, 5, 5, 19, 1, 5, 5, 5}; // in fiftieths, by kind
    ASSERT_EQ(drops.size(), 8u) << "kinds 0 to 7 only";
    for (long kind = 0; kind < 8; kind++)
        EXPECT_NEAR(float(drops[kind]) / kDrops, odds[kind] / 50, 0.006f) << "kind " << kind;
}

// resetShip runs before each case so the rewards don't stack. The expected columns assume a reset
// ship has shield 0, speed 3, score 0 and no auto fire. Kinds 5 and 7 clear bullets and are
// checked in their own tests.
TEST_F(BonusTest, CollectingAKindPaysItsReward) {
    struct Case {
        long kind;
        float energy, shield, maxSpeed;
        int score;
        bool autoFire;
    } cases[] = {
        {0, 50, 150, 3, 0, false},  {1, 50, 0, 3.5f, 0, false}, {2, 70, 0, 3, 0, false},
        {3, 50, 0, 3, 1000, false}, {4, 150, 0, 3, 0, false},   {6, 50, 0, 3, 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "kind " << c.kind);
        mainShip->resetShip(1);
        mainShip->x = 400, mainShip->y = 430, mainShip->energy = 50;
        sMouseBonus& b = itemOnShip(c.kind);
        p->doMouseBonus();
        EXPECT_LE(b.alive, 0) << "collected";
        EXPECT_EQ(mainShip->energy, c.energy);
        EXPECT_EQ(mainShip->shield, c.shield);
        EXPECT_EQ(mainShip->maxSpeedX, c.maxSpeed);
        EXPECT_EQ(mainShip->maxSpeedY, c.maxSpeed);
        EXPECT_EQ(mainShip->score, c.score);
        EXPECT_EQ(mainShip->autoFire, c.autoFire);
    }
}

// The bar caps the energy only when it draws it.
TEST_F(BonusTest, TwoPowerUpsAtNinetyGiveOneHundredAndThirtyUntilTheBarIsDrawn) {
    mainShip->energy = 90;
    // Two power-ups sit in slots 0 and 1 over the ship in the same frame, and each adds 20: 90 +
    // 20 + 20 = 130.
    itemOnShip(2);
    item(2, 405, 450, 1);
    p->doMouseBonus();
    EXPECT_EQ(mainShip->energy, 130);
    mainShip->displayBar();
    EXPECT_NEAR(mainShip->energy, 100, 0.011f) << "capped; the full bar's laser then takes 0.01";
}

// The shield key raises the shield by 0.05 and caps it at 1, so holding it wastes the bonus.
TEST_F(BonusTest, ACollectedShieldLastsFifteenHundredFramesUnlessItsKeyIsHeld) {
    itemOnShip(0);
    // The collected shield is 150, as the reward table shows, so 1500 frames means it drains by
    // 0.1 a frame. The loop stops at 2000 so that a shield that never drains can't hang the test.
    p->doMouseBonus();
    int frames = 0;
    for (; mainShip->shield > 0 && frames < 2000; frames++) mainShip->displayShip();
    EXPECT_NEAR(frames, 1500, 1);

    itemOnShip(0);
    p->doMouseBonus();
    // One scripted frame with left shift held is enough to drop the fresh 150 to the cap.
    os->setScript({testing_support::inputFrame({testing_support::kKeyLeftShift}, 400, 300)});
    mainShip->displayShip();
    EXPECT_EQ(mainShip->shield, 1.0f);
}

// Each kills every enemy bullet, eggs included, and bursts in its own way.
TEST_F(BonusTest, SmartBombAndElectroClearEveryEnemyBullet) {
    // Because reset clears the pools at the start of each pass, the explosion counts after the
    // loop come from the kind 7 pass alone.
    for (long kind : {5L, 7L}) {
        SCOPED_TRACE(testing::Message() << "kind " << kind);
        p->reset();
        p->addEBullet(100, 100, 0, 1, 2);
        p->addEBullet(300, 200, 0, 0, 8); // an egg
        // The last argument is the bullet kind, so the three bullets cover kinds 2, 8 (the egg)
        // and 12.
        p->addEBullet(500, 50, 1, 1, 12);
        itemOnShip(kind);
        p->doMouseBonus();
        EXPECT_EQ(live(p->bullets), 0);
    }
    EXPECT_EQ(explosionsOf(18), 1);
    EXPECT_EQ(explosionsOf(8), 11);
    const sExplosion* flash = std::find_if(std::begin(p->explosions), std::end(p->explosions),
                                           [](const sExplosion& e) { return e.kind == 18; });
    ASSERT_NE(flash, std::end(p->explosions));
    EXPECT_EQ(flash->x, mainShip->x + 10);
    EXPECT_EQ(flash->y, mainShip->y + 10);
    for (const sExplosion& e : p->explosions) {
        if (e.life > 0 && e.kind == 8) {
            EXPECT_EQ(e.x, mainShip->x + 20);
        }
    }
}

TEST_F(BonusTest, SmartBombHurtsEveryAlienAndBurstsAllOverTheScreen) {
    // Both aliens lose 20: the one at 10 dies, and the one at 30 is left at 10.
    transfereredAliens.aliens[0] = alien(4, 10, 100, 100);
    transfereredAliens.aliens[1] = alien(4, 30, 200, 100);
    itemOnShip(5);
    p->doMouseBonus();
    EXPECT_EQ(transfereredAliens.aliens[0].alive, 0);
    EXPECT_TRUE(transfereredAliens.aliens[0].killed);
    EXPECT_EQ(transfereredAliens.aliens[1].life, 10);
    EXPECT_EQ(mainShip->score, 10) << "the destroyed alien's points";
    EXPECT_EQ(explosionsOf(22), 51);
    EXPECT_EQ(explosionsOf(23), 51);
    for (const sExplosion& e : p->explosions) {
        if (e.life <= 0 || (e.kind != 22 && e.kind != 23)) continue;
        EXPECT_TRUE(e.x >= 0 && e.x < 800 && e.y >= 0 && e.y < 600) << e.x << ", " << e.y;
    }
}

// The ship's body is (410, 440)-(436, 490); touching edges count. The test uses the item's place
// before this frame's fall.
TEST_F(BonusTest, OnlyTheFirstShipsBodyCollectsAndTouchingCounts) {
    // Case trace: an item at y 438 - h has its bottom at 438 and only reaches 440 after this
    // frame's 2-pixel fall, so it is not collected. An item at x 455 lies beyond the first body's
    // right edge at 436 and touches only the docked ship.
    float w = itemWidth(), h = itemHeight();
    struct Case {
        const char* name;
        float x, y;
        bool collected;
    } cases[] = {
        {"left edge touches", 410 - w, 450, true},
        {"one pixel left", 409 - w, 450, false},
        {"right edge touches", 436, 450, true},
        {"bottom edge touches the top", 420, 440 - h, true},
        {"would touch only after the fall", 420, 438 - h, false},
        {"top touches the bottom", 420, 490, true},
        {"over the docked ship only", 455, 450, false},
    };
    // The second ship is docked so the last case can show that it never collects.
    mainShip->doubleShip = true, mainShip->shipCount = 2;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        mainShip->score = 0;
        // Kind 3 is used because its reward, 1000 points, shows plainly in the score.
        sMouseBonus& b = item(3, c.x, c.y);
        p->doMouseBonus();
        EXPECT_EQ(b.alive <= 0, c.collected);
        EXPECT_EQ(mainShip->score, c.collected ? 1000 : 0);
    }
}

TEST_F(BonusTest, ItemsFallTwoPixelsAFrameAndGoBelowTheScreen) {
    // Trace: 596 becomes 598, then 600, where the item is still alive. The third fall to 602
    // removes it, so items are dropped only once they are past 600.
    sMouseBonus& b = item(3, 100, 596);
    p->doMouseBonus();
    EXPECT_EQ(b.y, 598);
    p->doMouseBonus();
    EXPECT_EQ(b.y, 600);
    EXPECT_EQ(b.alive, 1) << "still on the screen at 600";
    p->doMouseBonus();
    EXPECT_LE(b.alive, 0);
    EXPECT_EQ(mainShip->score, 0);
}

// Both pools hold ten. The eleventh item, a null-alien drop and the eleventh message all find no
// room, which is why every item stays at x 100 and no message is at x 700.
TEST_F(BonusTest, FullPoolsDropNewcomersAndResetFreesThem) {
    sAlien mouse = alien(5, 1, 100, 100);
    for (int i = 0; i < 10; i++) {
        p->addMouseBonus(&mouse);
        p->addBonus(float(10 * i), 100);
    }
    sAlien late = alien(5, 1, 700, 700);
    p->addMouseBonus(&late);
    p->addMouseBonus(nullptr);
    p->addBonus(700, 700);
    auto alive = [](const sMouseBonus& b) { return b.alive > 0; };
    EXPECT_EQ(std::count_if(std::begin(p->mouseBonuses), std::end(p->mouseBonuses), alive), 10);
    EXPECT_EQ(live(p->coolMessages), 10);
    for (const sMouseBonus& b : p->mouseBonuses) EXPECT_EQ(b.x, 100);
    for (const sCoolMessage& m : p->coolMessages) EXPECT_NE(m.x, 700);

    // Freeing slot 4 in the middle shows that addBonus scans for the first free slot rather than
    // appending.
    p->coolMessages[4].life = 0;
    p->addBonus(700, 650);
    EXPECT_EQ(p->coolMessages[4].x, 700) << "the first free slot is taken";

    p->reset();
    EXPECT_EQ(std::count_if(std::begin(p->mouseBonuses), std::end(p->mouseBonuses), alive), 0);
    EXPECT_EQ(live(p->coolMessages), 0);
}

// Silent while life falls by 0.003 from 1 to 0.9, then 0.02 a frame: 79 frames in all, each paying
// 5 points and 0.025 energy and holding back the background change like an explosion.
TEST_F(BonusTest, AMessagePaysOutOverItsLifeAndCountsAsAnExplosion) {
    mainShip->score = 0;
    p->addBonus(300, 200);
    const sCoolMessage& m = p->coolMessages[0];
    EXPECT_EQ(m.life, 1);
    EXPECT_GE(m.message, 0);
    EXPECT_LT(m.message, 14);
    int frames = 0, silent = 0;
    // Trace: after k frames life is 1 - 0.003k, which is still above 0.9 at k = 33 (0.901) and
    // below it at k = 34 (0.898). From there 45 steps of 0.02 reach 0, giving 34 + 45 = 79 frames.
    // The loop stops at 200 so a message that never ends can't hang the test.
    while (m.life > 0 && frames < 200) {
        // animateTop runs before the messages each frame. The explosion count reads 0 once the
        // message has ended, so it is rebuilt every frame rather than carried over.
        p->animateTop();
        p->animateCoolMessages();
        EXPECT_EQ(p->explosionCount, 1);
        frames++;
        if (m.life > 0.9f) silent++;
    }
    EXPECT_EQ(frames, 79);
    EXPECT_EQ(silent, 33);
    EXPECT_EQ(mainShip->score, 79 * 5);
    // 79 frames × 0.025 = 1.975 energy on top of the starting 50.
    EXPECT_NEAR(mainShip->energy, 50 + 79 * 0.025f, 1e-3);
    // One more frame after the end must neither pay points nor count as an explosion.
    p->animateTop();
    p->animateCoolMessages();
    EXPECT_EQ(p->explosionCount, 0);
    EXPECT_EQ(mainShip->score, 79 * 5);
}

TEST_F(BonusTest, AMessageBringsADeadShipBackToLife) {
    p->addBonus(300, 200);
    // The energy is zeroed after the message is added, so the single frame that follows shows that
    // even a silent-phase frame pays energy.
    mainShip->energy = 0;
    p->animateCoolMessages();
    EXPECT_GT(mainShip->energy, 0);
}

// Shooting down the last alien of a line on its path starts one message there, once per line.
TEST_F(BonusTest, TheLastAlienOfALineStartsOneMessageWhereItDied) {
    alienWave.setHeader(480, "", 1);
    sWaveLayer* layer = alienWave.getLayerPtr(0);
    layer->aliens[0] = alien(4, 1, 150, 120);
    layer->aliens[1] = alien(4, 1, 250, 130);
    layer->aliens[0].alive = 0;
    layer->aliens[1].alive = 0;
    // Both aliens of the line are already dead. Calling twice with the same last alien must still
    // start only one message, at that alien's place (250, 130).
    calculateBonusForSpline(0, &layer->aliens[1]);
    calculateBonusForSpline(0, &layer->aliens[1]);
    EXPECT_EQ(live(p->coolMessages), 1);
    EXPECT_EQ(p->coolMessages[0].x, 250);
    EXPECT_EQ(p->coolMessages[0].y, 130);
}

TEST_F(BonusTest, ADestroyedMouseDropsAnItemWhereItWas) {
    // A type-5 alien with life 0 is passed to generateExplosion, and its item is expected in slot
    // 0 at exactly its x and y.
    sAlien mouse = alien(5, 0, 321, 123);
    mainShip->generateExplosion(&mouse);
    EXPECT_EQ(p->mouseBonuses[0].alive, 1);
    EXPECT_EQ(p->mouseBonuses[0].x, 321);
    EXPECT_EQ(p->mouseBonuses[0].y, 123);
}

} // namespace
