// The shipped level lists, waves, dive paths and sprite list: complete, loadable and playable.
#include "aliens/AlienWave.h"
#include "aliens/Spline.h"
#include "engine/KIniReader.h"
#include "engine/platform/Files.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace {

// The build's data folder with a trailing slash, so file names can be appended.
const std::string kData = std::string(VELUNOR_TEST_BINARY_DIR) + "/data/";

// A data-file name as the lists write it, as a path in the build's data folder.
std::string dataPath(std::string name) {
    // Backslashes become slashes and the name is taken from the build folder, so data\w.wave gives
    // <build>/data/w.wave.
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
        // The path points of a layer are computed before they can be read.
        wave->renderSpline(l);
        long count = 0;
        const sPathPoint* p = wave->getPrecalculatedSplinePtr(l, &count);
        ASSERT_GT(count, 20);
        EXPECT_GT(wave->getAlienCount(l), 0);
        for (int s = 0; s < kSlotsPerLayer; s++) {
            const sAlien* a = wave->getPtrAlien(l, s);
            // Types below 2 and slots not alive at 1 hold no live alien and are skipped.
            if (a->type < 2 || a->alive != 1) continue;
            // The end position is taken five points before the end of the path, moved from the
            // alien's centre to its top-left corner by half its size, and must lie on the 800x600
            // screen.
            float endX = float(p[count - 5].x) - a->width / 2;
            float endY = float(p[count - 5].y) - a->height / 2;
            EXPECT_TRUE(endX >= 0 && endX <= 800 && endY >= 0 && endY <= 600) << s;
            float slotX = a->targetX - a->width / 2, slotY = a->targetY - a->height / 2;
            // The slot the alien settles into must fit whole across the 800-pixel width and start
            // in the top half, above y 300.
            EXPECT_TRUE(slotX >= 0 && slotX + a->width <= 800 && slotY >= 0 && slotY < 300) << s;
        }
    }
}

// One level of a list as its keys give it.
struct ListLevel {
    std::string wave, music;
    // rarity, dives, world and scroll come from the D, K, B and S keys; wave and music from L and
    // M.
    long rarity = 0, dives = 0, world = 0, scroll = 0;
};

const char* const kStyles[] = {"eagle", "tiger", "dragon"};

// Reads L1, L2 and on until the first missing L key, so a gap ends the list; a list that cannot be
// opened gives no levels.
std::vector<ListLevel> readList(int scene, const std::string& style) {
    std::vector<ListLevel> levels;
    KIniReader list;
    if (!list.setIni(
            (kData + "levels/scene" + std::to_string(scene) + "/" + style + "/levels.ini").c_str()))
        return levels;
    auto key = [](char letter, size_t n) { return letter + std::to_string(n); };
    for (size_t n = 1;; n++) {
        char value[260];
        if (!list.getString("DATA", key('L', n).c_str(), value, sizeof(value))) break;
        ListLevel level;
        level.wave = value;
        if (list.getString("DATA", key('M', n).c_str(), value, sizeof(value))) level.music = value;
        level.rarity = list.getValue("DATA", key('D', n).c_str());
        level.dives = list.getValue("DATA", key('K', n).c_str());
        level.world = list.getValue("DATA", key('B', n).c_str());
        level.scroll = list.getValue("DATA", key('S', n).c_str());
        levels.push_back(level);
    }
    return levels;
}

TEST(LevelData, SixListsOfPlayableLevels) {
    const std::set<std::string> music = {
        "data\\audio\\level_jungle.ogg", "data\\audio\\level_sea.ogg",
        "data\\audio\\level_lava.ogg",   "data\\audio\\level_space.ogg",
        "data\\audio\\level_boss.ogg",   "data\\audio\\level_final.ogg"};
    std::set<std::string> musicUsed;
    // Two scenes by three styles: six lists.
    for (int scene : {1, 2})
        for (const char* style : kStyles) {
            SCOPED_TRACE(std::to_string(scene) + style);
            std::vector<ListLevel> levels = readList(scene, style);
            std::set<long> backgrounds, scrolls;
            // Starts above the 2000 ceiling so the first level passes the strict check; each later
            // level must have a lower rarity, that is more fire, than the one before.
            long previousRarity = 2001;
            for (const ListLevel& level : levels) {
                expectPlayableWave(dataPath(level.wave));
                EXPECT_TRUE(level.rarity > 0 && level.rarity <= 2000);
                EXPECT_LT(level.rarity, previousRarity) << "fire grows level by level";
                previousRarity = level.rarity;
                EXPECT_TRUE(level.dives >= 1 && level.dives <= 6);
                backgrounds.insert(level.world);
                scrolls.insert(level.scroll);
                EXPECT_TRUE(music.count(level.music)) << level.music;
                musicUsed.insert(level.music);
            }
            ASSERT_GE(levels.size(), 4u);
            EXPECT_LE(levels[0].dives, 2) << "a gentle first level";
            // Each list must use every background 0 to 3 and every scroll mode 0 to 2 somewhere.
            EXPECT_EQ(backgrounds, (std::set<long>{0, 1, 2, 3}));
            EXPECT_EQ(scrolls, (std::set<long>{0, 1, 2}));
        }
    // Across the six lists every music track in the set is used, and no other.
    EXPECT_EQ(musicUsed, music);
}

// What a wave holds: the alien types of its live slots, and whether a line of regular aliens can
// be shot down for a word of praise.
struct WaveContent {
    // One entry per live alien, so the count of a type is the number of such aliens.
    std::multiset<int> types;
    bool praiseLine = false;
};

// A wave that cannot be read or loaded gives empty content, which fails the checks that use it
// rather than stopping the test.
WaveContent readWave(const std::string& name) {
    WaveContent content;
    std::vector<uint8_t> bytes;
    auto wave = std::make_unique<CAlienWave>();
    if (!platform::readWholeFile(dataPath(name), bytes, kWaveFileSize + 1) ||
        !wave->loadFromMemory(bytes.data(), bytes.size()))
        return content;
    for (int l = 0; l < wave->getLayerCount(); l++) {
        int regular = 0;
        for (int s = 0; s < kSlotsPerLayer; s++) {
            const sAlien* a = wave->getPtrAlien(l, s);
            if (a->type < 2 || a->alive != 1) continue;
            content.types.insert(a->type);
            // Type 5 does not count as regular; a layer with at least three regular aliens whose
            // bonus is not negative gives the wave its praise line.
            regular += a->type != 5;
        }
        content.praiseLine =
            content.praiseLine || (regular >= 3 && wave->getLayerPtr(l)->bonus >= 0);
    }
    return content;
}

// Alien kinds by type from the sprite list (both ghost types are one kind); bosses are the kinds
// named as such.
std::map<int, std::string> alienKinds() {
    std::map<int, std::string> kinds;
    KIniReader ini;
    if (!ini.setIni((kData + "sprites/sprites.ini").c_str())) return kinds;
    char name[256];
    // Reads SP2, SP3 and on until the first missing key; 2 is where the wave checks start counting
    // alien types.
    for (int type = 2;
         ini.getString("SPRITES", ("SP" + std::to_string(type)).c_str(), name, sizeof(name));
         type++)
        kinds[type] = name;
    return kinds;
}

bool isBoss(const std::string& kind) {
    // A kind is a boss when its name ends in "boss".
    return kind.size() >= 4 && kind.compare(kind.size() - 4, 4, "boss") == 0;
}

bool hasBoss(const WaveContent& wave, const std::map<int, std::string>& kinds) {
    for (int type : wave.types)
        if (kinds.count(type) && isBoss(kinds.at(type))) return true;
    return false;
}

TEST(LevelData, CampaignsAreLongWithSequencesOfTheirOwn) {
    std::set<std::string> waves;
    for (int scene : {1, 2}) {
        std::vector<std::vector<std::string>> sequences;
        for (const char* style : kStyles) {
            std::vector<std::string> sequence;
            for (const ListLevel& level : readList(scene, style)) sequence.push_back(level.wave);
            // Each list needs at least 15 levels; the distinct waves of all lists are gathered for
            // the total below.
            EXPECT_GE(sequence.size(), 15u) << scene << style;
            waves.insert(sequence.begin(), sequence.end());
            sequences.push_back(sequence);
        }
        // For each pair of styles in a scene, the first's waves that also appear in the second
        // must be fewer than half its distinct waves: with 16 distinct waves, at most 7 may be
        // shared.
        for (size_t a = 0; a < sequences.size(); a++)
            for (size_t b = a + 1; b < sequences.size(); b++) {
                std::set<std::string> first(sequences[a].begin(), sequences[a].end()), shared;
                for (const std::string& wave : sequences[b])
                    if (first.count(wave)) shared.insert(wave);
                EXPECT_LT(shared.size() * 2, first.size())
                    << "scene " << scene << ": " << kStyles[a] << " and " << kStyles[b]
                    << " share half their waves";
            }
    }
    // At least 36 distinct wave files across all six lists.
    EXPECT_GE(waves.size(), 36u);
}

// At every level number the tiger dives and fires at least as much as the eagle, and the dragon
// at least as much as the tiger; the dragon meets more aliens, and more of the fierce kinds
// (missiles, lasers, spores, bolts, the ghosts' red sky), than the eagle.
TEST(LevelData, GameStylesDifferInDivesFireAndAliens) {
    const std::set<std::string> fierce = {"beetle", "flame diver",  "jet",   "laser alien",
                                          "ghost",  "brood mother", "rocket"};
    // kinds[type] on a type the sprite list lacks inserts an empty name, which is not fierce, so
    // such aliens count only toward the total.
    std::map<int, std::string> kinds = alienKinds();
    for (int scene : {1, 2}) {
        SCOPED_TRACE(scene);
        std::vector<std::vector<ListLevel>> lists;
        std::vector<size_t> aliens, fierceOnes;
        for (const char* style : kStyles) {
            lists.push_back(readList(scene, style));
            size_t count = 0, fierceCount = 0;
            for (const ListLevel& level : lists.back())
                for (int type : readWave(level.wave).types) {
                    count++;
                    fierceCount += fierce.count(kinds[type]);
                }
            aliens.push_back(count);
            fierceOnes.push_back(fierceCount);
        }
        // Each style is compared with the one before it level by level, up to the shorter list:
        // dives may not fall, and rarity must fall strictly.
        for (size_t s = 1; s < lists.size(); s++) {
            SCOPED_TRACE(kStyles[s]);
            for (size_t n = 0; n < std::min(lists[s].size(), lists[s - 1].size()); n++) {
                EXPECT_GE(lists[s][n].dives, lists[s - 1][n].dives) << "level " << n + 1;
                EXPECT_LT(lists[s][n].rarity, lists[s - 1][n].rarity) << "level " << n + 1;
            }
        }
        EXPECT_GT(aliens[2], aliens[0]);
        // Shares are whole percentages: if the eagle has 20 fierce aliens of 200 (10%), the dragon
        // needs at least 16%.
        EXPECT_GT(fierceOnes[2] * 100 / aliens[2], fierceOnes[0] * 100 / aliens[0] + 5);
    }
}

// An early, a mid-game and a final boss in every list, with their music; every boss somewhere.
TEST(LevelData, BossesEarlyMidGameAndLast) {
    std::map<int, std::string> kinds = alienKinds();
    std::set<int> bossesMet, bosses;
    for (const auto& [type, kind] : kinds)
        if (isBoss(kind)) bosses.insert(type);
    ASSERT_FALSE(bosses.empty());
    for (int scene : {1, 2})
        for (const char* style : kStyles) {
            SCOPED_TRACE(std::to_string(scene) + style);
            std::vector<ListLevel> levels = readList(scene, style);
            ASSERT_GE(levels.size(), 15u);
            // Zero-based positions of the levels whose wave holds a boss.
            std::vector<size_t> at;
            for (size_t n = 0; n < levels.size(); n++) {
                WaveContent wave = readWave(levels[n].wave);
                if (!hasBoss(wave, kinds)) continue;
                at.push_back(n);
                for (int type : wave.types)
                    if (bosses.count(type)) bossesMet.insert(type);
                bool last = n + 1 == levels.size();
                EXPECT_TRUE(levels[n].music == "data\\audio\\level_boss.ogg" ||
                            levels[n].music == "data\\audio\\level_final.ogg")
                    << levels[n].wave;
                if (last) {
                    EXPECT_EQ(levels[n].music, "data\\audio\\level_final.ogg");
                }
            }
            // A third of the list, rounded down: with 16 levels it is 5, so the early boss must be
            // at positions 1 to 4, a mid-game one at 5 to 10, and position 15 must hold a boss.
            size_t third = levels.size() / 3;
            ASSERT_GE(at.size(), 3u);
            EXPECT_TRUE(at.front() > 0 && at.front() < third) << "an early boss";
            EXPECT_TRUE(std::any_of(at.begin(), at.end(), [&](size_t n) {
                return n >= third && n < 2 * third + 1;
            })) << "a mid-game boss";
            EXPECT_EQ(at.back(), levels.size() - 1) << "a final boss";
        }
    // Across the six lists every boss kind appears at least once.
    EXPECT_EQ(bossesMet, bosses) << "every boss appears";
}

TEST(LevelData, EachSceneMeetsEveryAlienKind) {
    std::map<int, std::string> kinds = alienKinds();
    std::set<std::string> regular;
    for (const auto& [type, kind] : kinds)
        if (!isBoss(kind)) regular.insert(kind);
    // Kinds are compared by name, so types sharing a name count once; at least 15 must be regular.
    ASSERT_GE(regular.size(), 15u);
    for (int scene : {1, 2}) {
        std::set<std::string> met;
        for (const char* style : kStyles)
            for (const ListLevel& level : readList(scene, style))
                for (int type : readWave(level.wave).types)
                    if (kinds.count(type) && !isBoss(kinds[type])) met.insert(kinds[type]);
        EXPECT_EQ(met, regular) << "scene " << scene;
    }
}

// Level 1 teaches: a few aliens and little fire, the mouse with its item, and a line to shoot down
// whole for a word of praise.
TEST(LevelData, FirstLevelsTeach) {
    std::map<int, std::string> kinds = alienKinds();
    for (int scene : {1, 2})
        for (const char* style : kStyles) {
            SCOPED_TRACE(std::to_string(scene) + style);
            std::vector<ListLevel> levels = readList(scene, style);
            ASSERT_FALSE(levels.empty());
            WaveContent wave = readWave(levels[0].wave);
            // types holds one entry per live alien, so at most 20 aliens; a rarity of 1500 or more
            // keeps fire low.
            EXPECT_LE(wave.types.size(), 20u);
            EXPECT_GE(levels[0].rarity, 1500);
            EXPECT_FALSE(hasBoss(wave, kinds));
            // Type 5 must be the mouse in the sprite list, and the first level holds exactly one.
            EXPECT_EQ(kinds[5], "mouse");
            EXPECT_EQ(wave.types.count(5), 1u) << "the mouse";
            EXPECT_TRUE(wave.praiseLine);
        }
}

TEST(LevelData, AtLeastTwentyDivePathsWithoutGaps) {
    int count = 0;
    // Paths are numbered from kami0.spl up; counting stops at the first missing number, so a gap
    // cuts the count short.
    while (std::filesystem::exists(kData + "kamikaze/kami" + std::to_string(count) + ".spl")) {
        CKamikaze path;
        ASSERT_TRUE(
            path.loadSpline((kData + "kamikaze/kami" + std::to_string(count) + ".spl").c_str()));
        EXPECT_GT(path.getPointCount(), 100) << count;
        // Set to 1 so that a getPoint that wrote nothing would not pass as (0, 0).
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
    // A1 to A39 must name alien01.tga to alien39.tga in order, the number padded to two digits.
    for (int n = 1; n <= 39; n++) {
        char key[8], value[256], expected[32];
        std::snprintf(key, sizeof(key), "A%d", n);
        ASSERT_TRUE(ini.getString("ALIENSGFX", key, value, sizeof(value))) << key;
        std::snprintf(expected, sizeof(expected), "alien%02d.tga", n);
        EXPECT_STREQ(value, expected);
    }
    // Types 2 to 25 each need a sprite name and a positive LIFE value.
    for (int n = 2; n <= 25; n++) {
        char key[8], value[256];
        std::snprintf(key, sizeof(key), "SP%d", n);
        EXPECT_TRUE(ini.getString("SPRITES", key, value, sizeof(value))) << key;
        std::snprintf(key, sizeof(key), "LIFE%d", n);
        EXPECT_GT(ini.getValue("SPRITES", key), 0) << key;
    }
}

} // namespace
