// The scrolling background: change of kind through a fade, what holds it back, scrolling and
// tiling, and the lava, planet and red-tint layers, checked by state and by pixels.
#include "engine/KGraphic.h"
#include "game/Game.h"
#include "ship/CParticles.h"
#include "ship/CShip.h"
#include "support/GameFixture.h"
#include "support/GameGlTest.h"

#include <vector>

using testing_support::near;
using testing_support::Rgb;

namespace {

class Background : public testing_support::GameGlTest {
  protected:
    // When the GL base fixture has skipped or failed, no ship is made, and every test body then
    // ends early through the base fixture's state.
    void SetUp() override {
        GameGlTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        testing_support::makeShip(1);
    }
    // Runs the background's two steps of a game frame.
    void frame(long kind, long mode) {
        // `frame` asks for a kind and scroll mode, resets the world view, and then draws, in that
        // order.
        mainShip->setBackGround(kind, mode);
        KGraphic::setDefaultWorldView();
        mainShip->displayBackGround();
    }
    // Shows the given kind fully faded in.
    void show(long kind) {
        // Setting the fade to 0 starts the change the way a new level does. `show` then steps up
        // to 100 frames until the kind is shown with fade 2, and asserts if it never gets there.
        if (mainShip->backgroundId != kind) mainShip->backgroundFade = 0; // as a level does
        for (int i = 0;
             i < 100 && !(mainShip->backgroundId == kind && mainShip->backgroundFade == 2); i++)
            frame(kind, 0);
        ASSERT_EQ(mainShip->backgroundId, kind);
        ASSERT_EQ(mainShip->backgroundFade, 2);
    }
};

TEST_F(Background, JungleToSeaFadesOutAndInAtCruiseSpeed) {
    show(0);
    mainShip->scrollSpeed = 0.4f;
    // Resetting the fade to 0 while jungle is shown starts a change, just as a level asking for
    // another kind would.
    mainShip->backgroundFade = 0; // a level with another kind starts
    int out = 0, in = 0;
    // `out` counts frames until the kind switches, and `in` counts frames until the fade reaches 2
    // again.
    while (mainShip->backgroundId != 1 && out < 100) {
        frame(1, 0);
        EXPECT_EQ(mainShip->scrollMode, 1) << "cruise during the fade, whatever the level asks";
        out++;
    }
    while (mainShip->backgroundFade != 2 && in < 100) {
        frame(1, 0);
        EXPECT_EQ(mainShip->scrollMode, 1);
        in++;
    }
    EXPECT_GE(out, 20);
    EXPECT_LE(out, 21);
    EXPECT_EQ(in, 20);
    // Over the roughly 40 frames, the speed must have gained more than 39 * 0.025, to above 1.375,
    // rising the whole time.
    EXPECT_GT(mainShip->scrollSpeed, 0.4f + 0.025f * 39) << "eased toward cruise all along";
    EXPECT_TRUE(mainShip->waterOn);
    readScreen();
    EXPECT_TRUE(near(pixel(10, 10), testing_support::kMarineColour, 2)) << pixel(10, 10);
    frame(1, 0);
    EXPECT_EQ(mainShip->scrollMode, 0) << "the level's mode once shown";
}

TEST_F(Background, ExplosionsOnScreenHoldBackTheChange) {
    show(0);
    mainShip->backgroundFade = 0;
    // With explosions counted on screen, the next 30 frames must not touch brightness, scroll mode
    // or kind. A single frame after the count drops to 0 must start the fade.
    cparticles->explosionCount = 3;
    float brightness = mainShip->backgroundBrightness;
    float mode = mainShip->scrollMode;
    for (int i = 0; i < 30; i++) frame(1, 2);
    EXPECT_EQ(mainShip->backgroundBrightness, brightness);
    EXPECT_EQ(mainShip->scrollMode, mode) << "not even the level's scroll mode is taken";
    EXPECT_EQ(mainShip->backgroundId, 0);
    cparticles->explosionCount = 0;
    frame(1, 2);
    EXPECT_LT(mainShip->backgroundBrightness, brightness);
}

TEST_F(Background, TileOffsetRestartsAtZeroInsteadOfWrapping) {
    show(0);
    // With speed 30, the tile offset moves 30 per frame: 30, 60, 90. The next step would pass the
    // tile height of 100, so the offset restarts at 0 rather than wrapping to 20.
    mainShip->scrollMode = 7; // an unknown mode leaves the speed alone
    mainShip->scrollSpeed = 30;
    resetBackgroundGlobals();
    std::vector<float> offsets;
    for (int i = 0; i < 5; i++) {
        mainShip->displayBackGround();
        offsets.push_back(backgroundOffsets().tile);
    }
    EXPECT_EQ(offsets, (std::vector<float>{30, 60, 90, 0, 30})) << "jungle tiles are 100 high";
}

TEST_F(Background, ScrollSpeedEasesTowardEachMode) {
    struct Case {
        float mode, from;
        int frames;
        float to;
    };
    // Each case gives a mode, a starting speed, a number of frames and the speed it must reach.
    // Mode 0 eases to 0.4, mode 1 to 4, and mode 2 to 8, from below or above.
    const Case cases[] = {{1, 0.4f, 144, 4.0f}, {2, 4, 160, 8}, {0, 4, 360, 0.4f}, {1, 8, 800, 4}};
    KGraphic* tiles = mainShip->backgroundImage;
    // The image is cleared to show that easing runs even with nothing to draw, and it is restored
    // afterwards.
    mainShip->backgroundImage = nullptr; // the speed eases even with nothing to draw
    for (const Case& c : cases) {
        mainShip->scrollMode = c.mode;
        mainShip->scrollSpeed = c.from;
        for (int i = 0; i < c.frames; i++) mainShip->displayBackGround();
        EXPECT_NEAR(mainShip->scrollSpeed, c.to, 0.03f) << c.mode << " from " << c.from;
    }
    mainShip->backgroundImage = tiles;
}

// Neither the lava nor the volcano tiles follow the fade: lava at its pulse, tiles in white.
TEST_F(Background, VolcanoLayersIgnoreTheFade) {
    show(2);
    mainShip->backgroundBrightness = 0.3f;
    KGraphic::setDefaultWorldView();
    mainShip->displayBackGround();
    readScreen();
    // At brightness 0.3 the volcano tile pixel must still show its full colour.
    EXPECT_TRUE(near(pixel(10, 300), testing_support::kVolcanoColour, 2)) << pixel(10, 300);
    Rgb lava = pixel(70, 300);
    // The lava's red is 200 times its pulse and its green 100 times, so the pulse read from red
    // must fall between 0.69 and 0.91 and predict green.
    float pulse = lava.r / 200.0f;
    EXPECT_GE(pulse, 0.69f) << lava;
    EXPECT_LE(pulse, 0.91f) << lava;
    EXPECT_NEAR(lava.g, 100 * pulse, 2);
}

TEST_F(Background, RedTintReplacesTheGreyOfTheFade) {
    show(0);
    mainShip->backgroundBrightness = 0.5f;
    KGraphic::setDefaultWorldView();
    mainShip->displayBackGround();
    readScreen();
    // The scan keeps the last column between 90 and 110 whose red exceeds 60, which marks the red
    // mark's position for the later checks.
    int markX = -1;
    for (int x = 90; x <= 110; x++)
        if (pixel(x, 10).r > 60) markX = x;
    ASSERT_GE(markX, 0);
    EXPECT_TRUE(near(pixel(10, 10), Rgb{0, 100, 0}, 2)) << pixel(10, 10);
    EXPECT_TRUE(near(pixel(markX, 10), Rgb{128, 0, 0}, 2)) << pixel(markX, 10);

    // With a red tint of 0.6 at the same brightness, the ground changes from 100 to 120 green, and
    // the mark reaches full red.
    mainShip->redTint = 0.6f;
    mainShip->displayBackGround();
    readScreen();
    EXPECT_TRUE(near(pixel(10, 10), Rgb{0, 120, 0}, 2)) << pixel(10, 10);
    EXPECT_TRUE(near(pixel(markX, 10), Rgb{255, 0, 0}, 2)) << "full red, not faded";
}

TEST_F(Background, PlanetParallaxTriplesWithScrollModeTwo) {
    show(3);
    // The lambda resets the offsets, sets the global scroll mode and draws 50 frames. The fast
    // layer moves 1 per frame in mode 0, for a total of 50, and 3 per frame in mode 2, for 150.
    auto fastLayerAfter = [&](int mode) {
        resetBackgroundGlobals();
        gscrpeed = mode;
        for (int i = 0; i < 50; i++) mainShip->displayBackGround();
        return backgroundOffsets();
    };
    BackgroundOffsets slow = fastLayerAfter(0);
    BackgroundOffsets fast = fastLayerAfter(2);
    EXPECT_EQ(slow.planetFast, 50);
    EXPECT_EQ(fast.planetFast, 150);
    EXPECT_NEAR(fast.planetMiddle, 3 * slow.planetMiddle, 1e-3);
    EXPECT_NEAR(fast.planetSlow, 3 * slow.planetSlow, 1e-3);
    gscrpeed = -1;
    BackgroundOffsets still = fastLayerAfter(-1);
    EXPECT_EQ(still.planetFast, 0) << "a negative mode does not move the planets";
}

// A kind without pictures (or a picture that failed) draws nothing instead of looping in place.
TEST_F(Background, UnknownKindDrawsNothingAndDoesNotHang) {
    show(0);
    mainShip->backgroundFade = 0;
    // Kind 9 has no pictures. After 25 frames it must be the current kind with a zero-width image,
    // and three more frames must return instead of hanging.
    for (int i = 0; i < 25; i++) frame(9, 0);
    EXPECT_EQ(mainShip->backgroundId, 9);
    EXPECT_EQ(mainShip->backgroundImage->getWidth(), 0);
    for (int i = 0; i < 3; i++) frame(9, 0);
}

} // namespace
