// The bosses drawn from the real sprites in the middle of their fights, saved as
// build/screenshots/specials.png for a person to look at; the checks find each where it acts.
#include "aliens/AlienFire.h"
#include "aliens/AlienGraphics.h"
#include "aliens/AlienLife.h"
#include "aliens/Specials.h"
#include "aliens/WaveScheduler.h"
#include "engine/KGraphic.h"
#include "game/Game.h"
#include "ship/CParticles.h"
#include "ship/CShip.h"
#include "support/GameFixture.h"
#include "support/GlTest.h"

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

using namespace testing_support;

namespace {

class SpecialsGl : public GlTest {
  protected:
    void SetUp() override {
        GlTest::SetUp();
        // When the GL base skips or fails there is no context to load pictures into, so the rest
        // of the setup is not run.
        if (IsSkipped() || HasFatalFailure()) return;
        resetGame();
        makeShip(1);
        resetWaveScheduler();
        resetAlienLife();
        resetSpecials();
        // Pictures come from the data folder inside the test build directory, so the test depends
        // on that folder being copied there.
        std::string data = std::string(VELUNOR_TEST_BINARY_DIR) + "/data/";
        sheet = std::make_unique<KGraphic>();
        sheet->loadPicture((data + "gfx/weapons.tga").c_str(), true, true);
        ASSERT_GT(sheet->getWidth(), 0) << "the data folder is built with the tests";
        // The particle system draws from the weapons sheet, so the sheet must be set before any
        // frame calls animate.
        cparticles->setSurface(sheet.get());
        // Only these sprite numbers are loaded: the bosses below show frames 16, 33 and 39, and 34
        // is loaded with them.
        for (int n : {16, 33, 34, 39}) {
            char name[32];
            std::snprintf(name, sizeof name, "sprites/alien%02d.tga", n);
            // These go into the global sprite table, which freeAlienGraphics releases in TearDown.
            surf_aliens[n] = new KGraphic();
            surf_aliens[n]->loadPicture((data + name).c_str(), true, true);
        }
        gDifficulty = gDifficultyReal = 100000;
        mainShip->x = 20, mainShip->y = 486;
        // A fixed seed makes every run take the same random choices, so the pixel counts below
        // stay stable.
        std::srand(5);
    }
    void TearDown() override {
        freeAlienGraphics();
        resetWaveScheduler();
        resetGame();
        sheet.reset();
        GlTest::TearDown();
    }
    // Builds an alien already in state 3 with full alpha, a home equal to its position, a square
    // size and angle 180; the single frame is repeated as first, last and current. Each test then
    // sets life and any extra fields.
    static sAlien boss(int type, int frame, float x, float y, float size) {
        sAlien a{};
        a.type = type, a.alive = 1, a.free = 1, a.state = 3, a.alpha = 1, a.param = 1;
        a.firstFrame = a.lastFrame = a.frame = frame;
        a.x = a.homeX = x, a.y = a.homeY = y, a.width = a.height = size;
        a.angle = 180;
        return a;
    }

    std::unique_ptr<KGraphic> sheet;
};

TEST_F(SpecialsGl, BossesDrawWhereTheyFight) {
    sAlien laserBoss = boss(9, 16, 600, 20, 110);
    laserBoss.life = laserBoss.maxLife = 500, laserBoss.alpha = 0;
    sAlien elephant = boss(22, 33, 300, 40, 190);
    elephant.life = elephant.maxLife = 1300, elephant.phase = 300, elephant.vy = 0;
    sAlien shark = boss(25, 39, 40, 300, 150);
    shark.life = shark.maxLife = 1900, shark.targetY = 50;
    // Each of the 125 frames runs the same order: clear the screen, animate the lower particles,
    // step every boss, then animate the top particles.
    for (int frame = 0; frame < 125; frame++) {
        clearScreen(0, 0, 0);
        cparticles->animate();
        for (sAlien* a : {&laserBoss, &elephant, &shark}) {
            animateAlien(a);
            doMyLife(a);
        }
        cparticles->animateTop();
    }
    // The framebuffer is read once, after the last frame, and both the screenshot and the counts
    // use it.
    readScreen();
    saveScreenshot("specials.png");
    EXPECT_EQ(elephant.state, 3);
    // The boxes follow each boss's position and size: the elephant at 300,40 with size 190 spans
    // 300..490 by 40..230, and the laser boss at 600,20 with size 110 spans 600..710 by 20..130.
    EXPECT_GT(countLit(300, 40, 490, 230), 5000) << "the elephant";
    EXPECT_GT(countLit(340, 300, 364, 600), 400) << "its laser lines below it";
    EXPECT_GT(countLit(600, 20, 710, 130), 3000) << "the laser boss";
    EXPECT_GT(countLit(0, 250, 240, 500), 3000) << "the shark and its flames";
}

} // namespace
