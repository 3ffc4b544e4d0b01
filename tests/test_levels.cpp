// Level progression: level list values and their corrections, the end of the list, music, scene.
#include "aliens/WaveScheduler.h"
#include "aliens/WaveSource.h"
#include "engine/KMiscTools.h"
#include "game/Game.h"
#include "game/Levels.h"
#include "game/Preferences.h"
#include "game/SoundRegistry.h"
#include "ship/CShip.h"
#include "support/GameFixture.h"
#include "support/TestPlatform.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

class LevelsTest : public testing_support::ScriptedTest {
  protected:
    // Each test starts from a fresh game with one ship and an empty wave scheduler and sound
    // registry; the app path points at the temporary folder, so the lists and waves written here
    // are the files loadLevel reads.
    void SetUp() override {
        ScriptedTest::SetUp();
        testing_support::resetGame();
        testing_support::makeShip(1);
        resetWaveScheduler();
        resetSoundRegistryForTests();
        std::snprintf(KMiscTools::currentAppPath, sizeof(KMiscTools::currentAppPath), "%s",
                      dir.path().c_str());
        // Style 1 and scene 1 select the eagle list of scene 1, the one writeList writes by
        // default.
        preferences.gameStyle = 1;
        preferences.scene = 1;
        preferences.difficultyLevel = 2;
        gCurrentLevel = 1;
        // One layer titled "Test Level", which the level message and layer count checks below rely
        // on.
        writeWave("data/w.wave", "title \"Test Level\"\nlayer\nsegment 0 0 0 0 10 10 10 10\n");
    }
    void TearDown() override {
        resetWaveScheduler();
        resetSoundRegistryForTests();
        testing_support::resetGame();
        ScriptedTest::TearDown();
    }
    void writeText(const std::string& name, const std::string& text) {
        std::filesystem::path path = dir.path() + "/" + name;
        std::filesystem::create_directories(path.parent_path());
        std::ofstream(path) << text;
    }
    // Fails the current test through ASSERT if the source does not compile; the data folder is
    // made first for the output stream.
    void writeWave(const std::string& name, const std::string& source) {
        std::vector<uint8_t> bytes;
        std::string error;
        ASSERT_TRUE(wavesource::compileWave(source, bytes, error)) << error;
        std::filesystem::create_directories(dir.path() + "/data");
        std::ofstream(dir.path() + "/" + name, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    }
    // Lists are INI files with a [DATA] section at data/levels/scene<N>/<style>/levels.ini.
    void writeList(const std::string& body, int scene = 1, const char* style = "eagle") {
        writeText("data/levels/scene" + std::to_string(scene) + "/" + style + "/levels.ini",
                  "[DATA]\n" + body);
    }
    testing_support::TempDir dir;
};

TEST_F(LevelsTest, FireRarityAndDiveLimitAreCorrected) {
    struct Case {
        const char* d;  // value of the D key, null for none
        const char* k;  // value of the K key, null for none
        int preference; // difficulty preference
        int rarity, dives;
    } cases[] = {
        {"1800", "3", 1, 2200, 3},     {"1800", "3", 2, 1800, 3},   {"1800", "3", 3, 1650, 3},
        {"2500", "150", 1, 900, 6},    {"2500", "0", 3, 350, 0},    {"-4", "-1", 2, 500, 6},
        {"2000", "100", 2, 2000, 100}, {nullptr, nullptr, 2, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << (c.d ? c.d : "-") << " at " << c.preference);
        // List entries use backslashes, as the shipped lists do.
        std::string list = "L3=data\\w.wave\n";
        if (c.d) list += std::string("D3=") + c.d + "\n";
        if (c.k) list += std::string("K3=") + c.k + "\n";
        writeList(list);
        preferences.difficultyLevel = int16_t(c.preference);
        gCurrentLevel = 3;
        EXPECT_TRUE(loadLevel(3));
        EXPECT_EQ(gDifficulty, c.rarity);
        EXPECT_EQ(difficulty[0], c.dives);
    }
}

TEST_F(LevelsTest, LevelIsSetUpFromItsList) {
    writeList("L1=data\\w.wave\nD1=900\nK1=2\nB1=2\nS1=1\n");
    mainShip->backgroundId = 0;
    mainShip->backgroundFade = 2;
    gCurrentLevel = 1;
    // Set off screen to the left beforehand; loading the level must put the message at 800.
    messageX = -800;
    ASSERT_TRUE(loadLevel(1));
    EXPECT_STREQ(coolMessage, "Level 1 - Test Level");
    EXPECT_EQ(messageX, 800);
    // gbackground comes from B1 and gscrpeed from S1.
    EXPECT_EQ(gbackground, 2);
    EXPECT_EQ(gscrpeed, 1);
    EXPECT_EQ(levelState.layerCount, 1);
    EXPECT_FALSE(gGameFinished);
}

TEST_F(LevelsTest, MissingLevelFinishesTheGameWithTheBonus) {
    writeList("L1=data\\w.wave\nL2=data\\w.wave\n");
    mainShip->score = 1234;
    mainShip->scrollMode = 2;
    EXPECT_TRUE(loadLevel(2));
    // Level 3 has no L key, so the game ends as won: 50000 is added to the score (1234 becomes
    // 51234) and scrollMode drops to 0.
    EXPECT_FALSE(loadLevel(3));
    EXPECT_TRUE(gGameFinished);
    EXPECT_EQ(mainShip->score, 51234);
    EXPECT_EQ(mainShip->scrollMode, 0);
    // Once finished, loading any level fails and the bonus is not added again.
    EXPECT_FALSE(loadLevel(1)) << "a finished game loads nothing more";
    EXPECT_EQ(mainShip->score, 51234);
}

// Without its list the game cannot be finished as won: a message names the list, and the game is
// abandoned with no bonus and no high score, at the first level as later.
TEST_F(LevelsTest, UnreadableListAbandonsTheGameWithoutBonusOrScore) {
    for (long level : {1L, 2L}) {
        SCOPED_TRACE(level);
        // The lists are removed each round; for level 2 a list is written, level 1 loaded from it
        // and the file then removed, so the failure comes mid-game.
        std::filesystem::remove_all(dir.path() + "/data/levels");
        gGameAbandoned = false;
        if (level == 2) {
            writeList("L1=data\\w.wave\nL2=data\\w.wave\n");
            ASSERT_TRUE(loadLevel(1));
            std::filesystem::remove(dir.path() + "/data/levels/scene1/eagle/levels.ini");
        }
        os->messageBoxes.clear();
        mainShip->score = 60000;
        // The best score is kept to show that the 60000 points entered no high score.
        int32_t best = preferences.highScores[0][0][1];
        EXPECT_FALSE(loadLevel(level));
        EXPECT_TRUE(gGameAbandoned);
        EXPECT_FALSE(gGameFinished);
        EXPECT_EQ(mainShip->score, 60000);
        EXPECT_EQ(preferences.highScores[0][0][1], best);
        ASSERT_EQ(os->messageBoxes.size(), 1u);
        EXPECT_NE(
            os->messageBoxes[0].first.find(dir.path() + "/data/levels/scene1/eagle/levels.ini"),
            std::string::npos)
            << os->messageBoxes[0].first;
        // After the abandon no further level loads and no second message box appears.
        EXPECT_FALSE(loadLevel(level + 1)) << "nothing more once abandoned";
        EXPECT_EQ(os->messageBoxes.size(), 1u);
    }
}

TEST_F(LevelsTest, SameMusicGoesOnWithoutRestart) {
    writeList("L1=data\\w.wave\nM1=data\\a.ogg\nL2=data\\w.wave\nM2=data\\a.ogg\n"
              "L3=data\\w.wave\nL4=data\\w.wave\nM4=data\\b.ogg\n");
    ASSERT_TRUE(loadLevel(1));
    // The music object's address tells whether the music was restarted: the same pointer means the
    // same stream went on.
    KSound* first = snd_music;
    ASSERT_NE(first, nullptr);
    std::string firstPath = lastMusicPath();
    EXPECT_NE(firstPath.find("data/a.ogg"), std::string::npos);
    ASSERT_TRUE(loadLevel(2));
    EXPECT_EQ(snd_music, first) << "the same file is not started again";
    ASSERT_TRUE(loadLevel(3));
    EXPECT_EQ(snd_music, first) << "no M key: the music goes on";
    ASSERT_TRUE(loadLevel(4));
    EXPECT_NE(std::string(lastMusicPath()).find("data/b.ogg"), std::string::npos);
}

TEST_F(LevelsTest, SceneIsClampedBeforeTheListIsRead) {
    writeList("L1=data\\w.wave\n", 1, "tiger");
    writeList("L1=data\\w.wave\n", 2, "dragon");
    struct Case {
        int scene, style, expectScene;
    } cases[] = {{0, 2, 1}, {-7, 2, 1}, {3, 3, 2}, {40, 9, 2}};
    for (const Case& c : cases) {
        preferences.scene = int16_t(c.scene);
        preferences.gameStyle = int16_t(c.style);
        // Reset so that nothing left by the previous case blocks the load.
        gGameFinished = false;
        EXPECT_TRUE(loadLevel(1)) << c.scene;
        EXPECT_EQ(preferences.scene, c.expectScene);
    }
}

TEST_F(LevelsTest, UnreadableWaveStillSetsTheRestOfTheLevel) {
    // The wave named does not exist; D and B are still applied, no layer is set, and a message box
    // titled "error opening level" reports it.
    writeList("L1=data\\nothing.wave\nD1=700\nB1=3\n");
    EXPECT_TRUE(loadLevel(1));
    EXPECT_EQ(gDifficulty, 700);
    EXPECT_EQ(gbackground, 3);
    EXPECT_EQ(levelState.layerCount, 0);
    bool reported = false;
    for (const auto& box : os->messageBoxes) reported |= box.second == "error opening level";
    EXPECT_TRUE(reported);
}

} // namespace
