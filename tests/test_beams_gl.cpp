// The capture beam, a snake and the lasers drawn from the real weapons sheet, saved as
// build/screenshots/beams.png for a person to look at; the checks find each where it belongs.
#include "aliens/AlienWave.h"
#include "engine/KGraphic.h"
#include "game/Game.h"
#include "ship/CParticles.h"
#include "ship/CShip.h"
#include "support/GameFixture.h"
#include "support/GlTest.h"

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string>

using namespace testing_support;

namespace {

// Each test here starts with the game reset, one ship made and the real weapons sheet set as the
// surface cparticles draws from. SetUp returns early when the GL base has skipped or failed, which
// leaves sheet null.
class BeamsGl : public GlTest {
  protected:
    void SetUp() override {
        GlTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        resetGame();
        makeShip(1);
        // The sheet is read from the build tree, so this test depends on the data folder being
        // copied there before it runs.
        std::string path = std::string(VELUNOR_TEST_BINARY_DIR) + "/data/gfx/weapons.tga";
        sheet = std::make_unique<KGraphic>();
        sheet->loadPicture(path.c_str(), true, true);
        ASSERT_GT(sheet->getWidth(), 0) << "the data folder is built with the tests";
        // The sheet is handed over as a raw pointer while the fixture keeps ownership, so every
        // later draw call depends on sheet staying alive.
        cparticles->setSurface(sheet.get());
        gDifficulty = 100000;
        // Seeding std::rand makes the snake's random start and length repeat from run to run, so
        // the screenshot and the region counts below stay stable.
        std::srand(3);
    }
    void TearDown() override {
        // The game is reset before sheet is released, so cparticles still points at a live surface
        // while the reset runs.
        resetGame();
        sheet.reset();
        GlTest::TearDown();
    }

    std::unique_ptr<KGraphic> sheet;
};

// Each of the 60 frames clears the screen to black and draws the beam, the snake and both lasers
// over it. The countLit checks then read the final frame by rectangle (x1, y1, x2, y2): lit inside
// each weapon's columns and dark just beside it or above its start.
TEST_F(BeamsGl, BeamSnakeAndLasersDrawWhereTheyAct) {
    sAlien carrier{};
    carrier.type = 2, carrier.x = 100, carrier.y = 100, carrier.width = 60;
    carrier.beaming = 1;
    mainShip->x = 600, mainShip->y = 486; // out of every beam's way
    mainShip->waterOn = false;
    cparticles->addSnake();
    for (int frame = 0; frame < 60; frame++) {
        KGraphic::drawRect(0, 0, 800, 600, 0, 0, 0, 1);
        cparticles->animateBeam(&carrier);
        cparticles->doSnake(0);
        cparticles->megaLaser(220, 300);
        // A fresh, zeroed elephant is built every frame, so each elephantLaser1 call starts from
        // the same record.
        sAlien elephant{};
        elephant.x = 300, elephant.y = 200;
        cparticles->elephantLaser1(&elephant);
    }
    readScreen();
    saveScreenshot("beams.png");
    EXPECT_GT(countLit(105, 125, 160, 300), 1000) << "the beam hangs below the carrier";
    EXPECT_EQ(countLit(0, 0, 60, 300), 0) << "nothing left of the beam";
    EXPECT_GT(countLit(220, 300, 250, 600), 3000) << "the mega laser's column";
    EXPECT_EQ(countLit(220, 0, 250, 290), 0) << "the mega laser starts at its top";
    EXPECT_GT(countLit(340, 390, 364, 600), 400) << "the elephant's first pair of lines";
    EXPECT_EQ(countLit(340, 300, 364, 380), 0) << "the lines start below the elephant";
    ASSERT_TRUE(cparticles->snakes[0].active);
    const sSnake& s = cparticles->snakes[0];
    int head = int(s.lastSegment);
    int hx = int(s.segX[head]), hy = int(s.segY[head]);
    // The head is checked only inside this vertical band, because the snake may still be above the
    // screen or too near the bottom for its 50-pixel box.
    if (hy > 0 && hy < 560) {
        EXPECT_GT(countLit(std::max(0, hx), hy, std::min(800, hx + 50), std::min(600, hy + 50)),
                  300)
            << "the snake's head at " << hx << ", " << hy;
    }
}

} // namespace
