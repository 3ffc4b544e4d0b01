// The shipped boss levels, played from the built data folder through the wave scheduler: in
// every level list each boss comes on screen, starts its own fight and fires, and shooting it
// down ends its level (the last one ends the game).
#include "aliens/AlienGraphics.h"
#include "aliens/AlienLife.h"
#include "aliens/AlienWave.h"
#include "aliens/Kamikaze.h"
#include "aliens/Specials.h"
#include "aliens/WaveScheduler.h"
#include "engine/KIniReader.h"
#include "engine/KMiscTools.h"
#include "game/Game.h"
#include "game/Levels.h"
#include "game/Preferences.h"
#include "game/SoundRegistry.h"
#include "ship/CParticles.h"
#include "ship/CShip.h"
#include "support/GameFixture.h"
#include "support/GlTest.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

namespace {

// The bosses, and the bullet each fires first in its own fight.
struct Boss {
    int type;
    long firstShot;
};
const Boss kBosses[] = {{8, 5}, {9, 13}, {22, 14}, {25, 16}};

const Boss* bossIn() {
    for (const Boss& b : kBosses)
        if (findAlien(b.type)) return &b;
    return nullptr;
}

int liveBullets(long kind) {
    return int(
        std::count_if(std::begin(cparticles->bullets), std::end(cparticles->bullets),
                      [kind](const sennemyBullet& b) { return b.life > 0 && b.kind == kind; }));
}

bool onScreen(const sAlien& a) {
    return a.x + a.width > 0 && a.x < 800 && a.y + a.height > 0 && a.y < 600;
}

// The boss's own script is running: at rest in its slot (state 3), the elephant past its entry.
bool fighting(const sAlien& a) {
    return a.state == 3 && onScreen(a) && (a.type != 22 || a.y >= 20);
}

class BossLevelTest : public testing_support::GlTest {
  protected:
    void SetUp() override {
        GlTest::SetUp();
        if (IsSkipped()) return;
        testing_support::resetGame();
        testing_support::makeShip(1);
        resetWaveScheduler();
        resetAlienLife();
        resetSpecials();
        preferences.difficultyLevel = 2;
        initAlienGraphics();
        initKamikazes();
    }
    void TearDown() override {
        if (!IsSkipped()) {
            resetWaveScheduler();
            freeAlienGraphics();
            resetSoundRegistryForTests(); // each level started its music
            testing_support::resetGame();
        }
        GlTest::TearDown();
    }

    // The level numbers of a list whose waves hold a boss, and the number of its last level.
    static std::vector<long> bossLevels(long& last) {
        std::vector<long> levels;
        char listName[260], wave[260];
        levelListPath(preferences.gameStyle, preferences.scene, listName, sizeof(listName));
        KIniReader list;
        EXPECT_TRUE(list.setIni(KMiscTools::makeFilePath(listName))) << listName;
        for (last = 1;; last++) {
            std::string key = "L" + std::to_string(last);
            if (!list.getString("DATA", key.c_str(), wave, sizeof(wave))) break;
            EXPECT_TRUE(initAlienLevel(KMiscTools::makeFilePath(wave))) << wave;
            if (bossIn()) levels.push_back(last);
        }
        last -= 1;
        return levels;
    }
};

// A shot aimed into each live wave alien on screen (the budget lets four fly at once).
void shootAtEveryAlien() {
    for (int l = 0; l < alienWave.getLayerCount(); l++)
        for (const sAlien& a : alienWave.getLayerPtr(l)->aliens)
            if (a.type > 1 && a.alive == 1 && onScreen(a))
                mainShip->addBullet(a.x + a.width / 2, a.y + a.height / 2 + 8, 0, -6);
}

// Frames a boss fights on after its first shot before the player gets the better of it.
constexpr int kFightFrames = 300;

// Runs level n until it ends. Once the boss has fought and fired, its life is cut to a few
// shots' worth and shots are aimed at it, then at whatever hatched from its eggs, frame by frame
// through the game's own shot movement and collisions.
void playBossLevel(long n, long last) {
    SCOPED_TRACE(testing::Message() << "level " << n);
    gCurrentLevel = n;
    gGameFinished = false;
    cparticles->reset();
    ASSERT_TRUE(loadLevel(n));
    clearRemainingAliens(); // the scan of the list left its last wave, which loadLevel carried
    const Boss* boss = bossIn();
    ASSERT_NE(boss, nullptr);
    sAlien* a = findAlien(boss->type);
    bool appeared = false, fought = false;
    int frame = 0, firedAt = -1, cutAt = -1, downAt = -1;
    for (; frame < 4000; frame++) {
        mainShip->energy = 100;
        doLevel(0);
        if (gCurrentLevel != n || gGameFinished) break; // the wave now holds the next level
        mainShip->doTheAmmo();
        if (downAt < 0 && a->alive != 1) downAt = frame;
        if (downAt >= 0) {
            shootAtEveryAlien();
            continue;
        }
        appeared = appeared || onScreen(*a);
        fought = fought || fighting(*a);
        if (firedAt < 0 && fought && liveBullets(boss->firstShot) > 0) firedAt = frame;
        if (firedAt >= 0 && frame == firedAt + kFightFrames) a->life = 3, cutAt = frame;
        if (cutAt >= 0 && onScreen(*a))
            mainShip->addBullet(a->x + a->width / 2, a->y + a->height / 2 + 8, 0, -6);
    }
    EXPECT_TRUE(appeared);
    EXPECT_TRUE(fought) << "reached its own fight";
    EXPECT_GE(firedAt, 0) << "fired bullets of kind " << boss->firstShot;
    ASSERT_GE(cutAt, 0) << "the level ended before the boss was hurt";
    ASSERT_GE(downAt, 0) << "the boss outlived the level";
    EXPECT_LT(downAt - cutAt, 200) << "the shots brought it down";
    EXPECT_LT(frame, 4000) << "the level ended";
    if (n < last) {
        EXPECT_EQ(gCurrentLevel, n + 1) << "the next level follows";
    } else {
        EXPECT_TRUE(gGameFinished) << "the last boss ends the game";
    }
}

TEST_F(BossLevelTest, EveryListHasAMidGameAndAFinalBossThatFightAndFall) {
    for (short scene : {1, 2})
        for (short style : {1, 2, 3}) {
            SCOPED_TRACE(testing::Message() << "scene " << scene << " style " << style);
            preferences.scene = scene, preferences.gameStyle = style;
            long last = 0;
            std::vector<long> levels = bossLevels(last);
            ASSERT_GE(levels.size(), 2u);
            EXPECT_GT(levels.front(), 1) << "not the opening level";
            EXPECT_LT(levels.front(), last) << "a boss mid-game";
            EXPECT_EQ(levels.back(), last) << "and the last level a boss";
            for (long n : levels) playBossLevel(n, last);
        }
}

} // namespace
