// The shipped level lists, waves, dive paths and sprite list: complete, loadable and playable.
#include "aliens/AlienWave.h"
#include "aliens/Spline.h"
#include "engine/KIniReader.h"
#include "engine/platform/Files.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace {

const std::string kData = std::string(VELUNOR_TEST_BINARY_DIR) + "/data/";

// A data-file name as the lists write it, as a path in the build's data folder.
std::string dataPath(std::string name) {
    std::replace(name.begin(), name.end(), '\\', '/');
    return std::string(VELUNOR_TEST_BINARY_DIR) + "/" + name;
}

// Every live alien leaves its path and reaches its slot on screen, or set-up would drop it.
void expectPlayableWave(const std::string& path) {
    std::vector<uint8_t> bytes;
    ASSERT_TRUE(platform::readWholeFile(path, bytes, kWaveFileSize + 1));
    auto wave = std::make_unique<CAlienWave>();
    ASSERT_TRUE(wave->loadFromMemory(bytes.data(), bytes.size()));
    ASSERT_GE(wave->getLayerCount(), 1);
    EXPECT_STRNE(wave->getTitle(), "");
    for (int l = 0; l < wave->getLayerCount(); l++) {
        SCOPED_TRACE(l);
        wave->renderSpline(l);
        long count = 0;
        const sPathPoint* p = wave->getPrecalculatedSplinePtr(l, &count);
        ASSERT_GT(count, 20);
        EXPECT_GT(wave->getAlienCount(l), 0);
        for (int s = 0; s < kSlotsPerLayer; s++) {
            const sAlien* a = wave->getPtrAlien(l, s);
            if (a->type < 2 || a->alive != 1) continue;
            float endX = float(p[count - 5].x) - a->width / 2;
            float endY = float(p[count - 5].y) - a->height / 2;
            EXPECT_TRUE(endX >= 0 && endX <= 800 && endY >= 0 && endY <= 600) << s;
            float slotX = a->targetX - a->width / 2, slotY = a->targetY - a->height / 2;
            EXPECT_TRUE(slotX >= 0 && slotX + a->width <= 800 && slotY >= 0 && slotY < 300) << s;
        }
    }
}

TEST(LevelData, SixListsOfPlayableLevels) {
    const std::set<std::string> music = {
        "data\\audio\\level_jungle.ogg", "data\\audio\\level_sea.ogg",
        "data\\audio\\level_lava.ogg",   "data\\audio\\level_space.ogg",
        "data\\audio\\level_boss.ogg",   "data\\audio\\level_final.ogg"};
    std::set<std::string> musicUsed;
    for (int scene : {1, 2})
        for (const char* style : {"eagle", "tiger", "dragon"}) {
            SCOPED_TRACE(std::to_string(scene) + style);
            KIniReader list;
            ASSERT_TRUE(list.setIni(
                (kData + "levels/scene" + std::to_string(scene) + "/" + style + "/levels.ini")
                    .c_str()));
            std::set<long> backgrounds, scrolls;
            long previousRarity = 2001, levels = 0;
            for (int n = 1;; n++) {
                char key[16], value[260];
                std::snprintf(key, sizeof(key), "L%d", n);
                if (!list.getString("DATA", key, value, sizeof(value))) break;
                levels = n;
                expectPlayableWave(dataPath(value));
                std::snprintf(key, sizeof(key), "D%d", n);
                long rarity = list.getValue("DATA", key);
                EXPECT_TRUE(rarity > 0 && rarity <= 2000);
                EXPECT_LT(rarity, previousRarity) << "fire grows level by level";
                previousRarity = rarity;
                std::snprintf(key, sizeof(key), "K%d", n);
                long dives = list.getValue("DATA", key);
                EXPECT_TRUE(dives >= 1 && dives <= 6);
                std::snprintf(key, sizeof(key), "B%d", n);
                backgrounds.insert(list.getValue("DATA", key));
                std::snprintf(key, sizeof(key), "S%d", n);
                scrolls.insert(list.getValue("DATA", key));
                std::snprintf(key, sizeof(key), "M%d", n);
                ASSERT_TRUE(list.getString("DATA", key, value, sizeof(value)));
                EXPECT_TRUE(music.count(value)) << value;
                musicUsed.insert(value);
            }
            EXPECT_GE(levels, 4);
            EXPECT_LE(list.getValue("DATA", "K1"), 2) << "a gentle first level";
            EXPECT_EQ(backgrounds, (std::set<long>{0, 1, 2, 3}));
            EXPECT_EQ(scrolls, (std::set<long>{0, 1, 2}));
        }
    EXPECT_EQ(musicUsed, music);
}

TEST(LevelData, AtLeastTwentyDivePathsWithoutGaps) {
    int count = 0;
    while (std::filesystem::exists(kData + "kamikaze/kami" + std::to_string(count) + ".spl")) {
        CKamikaze path;
        ASSERT_TRUE(
            path.loadSpline((kData + "kamikaze/kami" + std::to_string(count) + ".spl").c_str()));
        EXPECT_GT(path.getPointCount(), 100) << count;
        long x = 1, y = 1;
        path.getPoint(0, &x, &y, nullptr);
        EXPECT_EQ(x, 0);
        EXPECT_EQ(y, 0) << "a dive starts where the alien hovers";
        count++;
    }
    EXPECT_GE(count, 20);
}

TEST(LevelData, SpriteListNamesEveryPictureAndLife) {
    KIniReader ini;
    ASSERT_TRUE(ini.setIni((kData + "sprites/sprites.ini").c_str()));
    for (int n = 1; n <= 39; n++) {
        char key[8], value[256], expected[32];
        std::snprintf(key, sizeof(key), "A%d", n);
        ASSERT_TRUE(ini.getString("ALIENSGFX", key, value, sizeof(value))) << key;
        std::snprintf(expected, sizeof(expected), "alien%02d.tga", n);
        EXPECT_STREQ(value, expected);
    }
    for (int n = 2; n <= 25; n++) {
        char key[8], value[256];
        std::snprintf(key, sizeof(key), "SP%d", n);
        EXPECT_TRUE(ini.getString("SPRITES", key, value, sizeof(value))) << key;
        std::snprintf(key, sizeof(key), "LIFE%d", n);
        EXPECT_GT(ini.getValue("SPRITES", key), 0) << key;
    }
}

} // namespace
