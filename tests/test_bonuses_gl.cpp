// Bonus items and praise messages on a real screen: an item over its shadow, and a message that
// stays hidden while it starts paying and then fades out.
#include "aliens/WaveScheduler.h"
#include "engine/platform/Files.h"
#include "game/Game.h"
#include "ship/CParticles.h"
#include "ship/CShip.h"
#include "support/GameFixture.h"
#include "support/GameGlTest.h"

#include <string>
#include <vector>

using testing_support::Rgb;

namespace {

const Rgb kItemColour{0, 255, 0};
constexpr int kItemSize = 20;

class BonusesGl : public testing_support::GameGlTest {
  protected:
    void SetUp() override {
        GameGlTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        std::string gfx = data.path() + "/data/gfx/";
        ASSERT_TRUE(platform::makeDirectories(gfx + "bonus"));
        std::vector<uint8_t> item(kItemSize * kItemSize * 4, 255);
        for (size_t i = 0; i < item.size(); i += 4) item[i] = item[i + 2] = 0;
        for (const char* name : {"shield", "speedup", "powerup", "bonus1000", "maxpower",
                                 "smartbomb", "autofire", "electro"})
            ASSERT_TRUE(testing_support::writeTga(gfx + "bonus/" + name + ".tga", kItemSize,
                                                  kItemSize, item));
        // The game's own message font, so the words show as in play.
        std::vector<uint8_t> font;
        std::string source = std::string(VELUNOR_TEST_BINARY_DIR) + "/data/gfx/fonte2.tga";
        ASSERT_TRUE(platform::readWholeFile(source, font, 64u << 20)) << source;
        ASSERT_TRUE(platform::writeFileAtomically(gfx + "fonte2.tga", font.data(), font.size()));
        resetWaveScheduler();
        testing_support::makeShip(1);
        mainShip->x = 600, mainShip->y = 400;
    }
    void TearDown() override {
        resetWaveScheduler();
        GameGlTest::TearDown();
    }
    // Pixels of the rectangle [x1, x2) x [y1, y2) brighter than black.
    int litPixels(int x1, int y1, int x2, int y2) const {
        int lit = 0;
        for (int y = y1; y < y2; y++)
            for (int x = x1; x < x2; x++) {
                Rgb c = pixel(x, y);
                lit += c.r + c.g + c.b > 30 ? 1 : 0;
            }
        return lit;
    }
};

// The shadow lies 25 pixels left and 12 lower in black at alpha 0.2; the item itself is drawn in
// its own colours after it, where it has fallen to.
TEST_F(BonusesGl, AnItemFallsOverItsShadow) {
    cparticles->mouseBonuses[0] = sMouseBonus{1, 3, 100, 100};
    clearScreen(1, 1, 1);
    cparticles->doMouseBonusShadow();
    cparticles->doMouseBonus();
    readScreen();
    saveScreenshot("bonus-item.png");
    EXPECT_EQ(pixel(110, 110), kItemColour);
    EXPECT_EQ(pixel(110, 121), kItemColour) << "drawn 2 pixels lower";
    EXPECT_EQ(pixel(110, 101), (Rgb{255, 255, 255})) << "not where it was";
    EXPECT_TRUE(testing_support::near(pixel(80, 125), Rgb{204, 204, 204}, 3)) << pixel(80, 125);
    EXPECT_EQ(pixel(80, 111), (Rgb{255, 255, 255})) << "the shadow starts 12 lower";
}

// Hidden for 33 frames, shown from the 34th, fading over the rest of its 79 frames.
TEST_F(BonusesGl, AMessageShowsOnlyOnceItsSilentPhaseIsOverAndFades) {
    cparticles->addBonus(300, 200);
    std::vector<int> lit;
    std::vector<int> brightest;
    for (int frame = 1; frame <= 85; frame++) {
        clearScreen(0, 0, 0);
        cparticles->animateCoolMessages();
        readScreen();
        if (frame == 34) saveScreenshot("bonus-message.png");
        lit.push_back(litPixels(280, 180, 560, 280));
        int top = 0;
        for (int y = 180; y < 280; y++)
            for (int x = 280; x < 560; x++) top = std::max(top, pixel(x, y).g);
        brightest.push_back(top);
    }
    for (int frame = 1; frame <= 33; frame++) EXPECT_EQ(lit[frame - 1], 0) << "frame " << frame;
    EXPECT_GT(lit[33], 20) << "frame 34";
    EXPECT_GT(brightest[33], brightest[60]) << "fades";
    EXPECT_GT(lit[69], 0) << "frame 70, faint";
    EXPECT_EQ(lit[79], 0) << "gone after 79 frames";
    EXPECT_EQ(litPixels(0, 0, 800, 600), 0) << "nothing else drawn";
}

} // namespace
