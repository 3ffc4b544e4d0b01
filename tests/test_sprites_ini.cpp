// The sprite list: pictures by sprite number and life points by alien type, with their gaps.
#include "aliens/AlienGraphics.h"
#include "engine/KGraphic.h"
#include "engine/KMiscTools.h"
#include "support/GlTest.h"
#include "support/TestPlatform.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

class SpriteListTest : public testing_support::GlTest {
  protected:
    // Each test gets a fresh temporary tree with data/sprites and points the application path at
    // it, so loading reads only the files written here.
    void SetUp() override {
        GlTest::SetUp();
        if (IsSkipped()) return;
        std::filesystem::create_directories(dir.path() + "/data/sprites");
        KMiscTools::initMiscTools();
        std::snprintf(KMiscTools::currentAppPath, sizeof(KMiscTools::currentAppPath), "%s",
                      dir.path().c_str());
        KMiscTools::setFileSource(true);
        // Every life entry starts at -1, so any entry the loader leaves untouched can be told
        // apart from one it set to 0.
        for (int32_t& life : alienLifePoints) life = -1;
    }
    void TearDown() override {
        freeAlienGraphics();
        GlTest::TearDown();
    }
    // Writes a w by h TGA whose bytes are all 200; the width is what identifies each picture
    // later.
    void picture(const std::string& name, int w, int h) {
        std::vector<uint8_t> rgba(size_t(w) * h * 4, 200);
        ASSERT_TRUE(testing_support::writeTga(dir.path() + "/data/sprites/" + name, w, h, rgba));
    }
    // Replaces the whole sprites.ini with the given text.
    void list(const std::string& text) {
        std::ofstream(dir.path() + "/data/sprites/sprites.ini") << text;
    }
    testing_support::TempDir dir;
};

TEST_F(SpriteListTest, PicturesLoadUpToTheFirstMissingNumber) {
    std::string text = "[ALIENSGFX]\n";
    for (int n = 1; n <= 12; n++) {
        // Number 10 is left out of both the files and the list, to make a gap.
        if (n == 10) continue;
        picture("p" + std::to_string(n) + ".tga", 8 + n, 20);
        text += "A" + std::to_string(n) + "=p" + std::to_string(n) + ".tga\n";
    }
    // A second A3 line with a different file must not replace the p3.tga picture, which the width
    // check below confirms.
    text += "A3=ignored.tga\n";
    list(text);
    initAlienGraphics();
    EXPECT_EQ(surf_aliens[0], nullptr) << "sprite 0 is never loaded";
    // Each sprite n must carry its own width 8 + n, for example 17 for sprite 9.
    for (int n = 1; n <= 9; n++) {
        ASSERT_NE(surf_aliens[n], nullptr) << n;
        EXPECT_EQ(surf_aliens[n]->getWidth(), 8 + n);
        EXPECT_EQ(surf_aliens[n]->getHeight(), 20);
    }
    EXPECT_EQ(surf_aliens[10], nullptr);
    EXPECT_EQ(surf_aliens[11], nullptr) << "the gap at 10 ends the reading";
    // Numbers past the table and negative numbers both give null.
    EXPECT_EQ(alienPicture(150), nullptr);
    EXPECT_EQ(alienPicture(-1), nullptr);
}

// A listed file that is absent still gets an allocated but empty picture of width 0, and reading
// carries on to A3.
TEST_F(SpriteListTest, AMissingPictureStaysAnEmptyImage) {
    picture("a.tga", 10, 10);
    list("[ALIENSGFX]\nA1=a.tga\nA2=gone.tga\nA3=a.tga\n");
    initAlienGraphics();
    ASSERT_NE(surf_aliens[2], nullptr);
    EXPECT_EQ(surf_aliens[2]->getWidth(), 0);
    ASSERT_NE(surf_aliens[3], nullptr);
    EXPECT_EQ(surf_aliens[3]->getWidth(), 10);
}

TEST_F(SpriteListTest, LifePointsFollowTheTypeKeys) {
    std::string text = "[ALIENSGFX]\n[SPRITES]\n";
    // SP keys for types 2..25 choose which LIFE keys are read. LIFE7 is left out, and LIFE26 has
    // no matching SP26.
    for (int t = 2; t <= 25; t++) {
        text += "SP" + std::to_string(t) + "=x\n";
        if (t != 7) text += "LIFE" + std::to_string(t) + "=" + std::to_string(t * 10) + "\n";
    }
    text += "LIFE26=999\n";
    list(text);
    alienLifePoints[26] = 77;
    initAlienGraphics();
    EXPECT_EQ(alienLifePoints[2], 20);
    EXPECT_EQ(alienLifePoints[25], 250);
    EXPECT_EQ(alienLifePoints[7], 0) << "a missing LIFE key reads as 0";
    EXPECT_EQ(alienLifePoints[26], 77) << "no SP26 key: type 26 keeps its value";
    EXPECT_EQ(alienLifePoints[1], -1);
    // An alien type beyond the table reads as 0 life.
    EXPECT_EQ(alienLifeOf(200), 0);
}

// Without a sprites.ini nothing is allocated and the preset life value survives.
TEST_F(SpriteListTest, NoListLeavesEverythingAsItWas) {
    alienLifePoints[4] = 3;
    initAlienGraphics();
    for (KGraphic* p : surf_aliens) EXPECT_EQ(p, nullptr);
    EXPECT_EQ(alienLifePoints[4], 3);
}

// Both init and free must tolerate being called again, and the table ends empty.
TEST_F(SpriteListTest, FreeingTwiceIsHarmless) {
    picture("a.tga", 10, 10);
    list("[ALIENSGFX]\nA1=a.tga\nA2=a.tga\n");
    initAlienGraphics();
    initAlienGraphics(); // a second game start frees the first set
    freeAlienGraphics();
    freeAlienGraphics();
    for (KGraphic* p : surf_aliens) EXPECT_EQ(p, nullptr);
}

} // namespace
