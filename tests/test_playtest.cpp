// The playtest on the shipped lists: every level can be finished (the invincible pilot ends each
// within four minutes of play), the balance the lists were made for holds, and a level that can
// never end is caught.
#include "aliens/WaveSource.h"
#include "engine/platform/Files.h"
#include "support/TestPlatform.h"
#include "tools/playtest/Balance.h"
#include "tools/playtest/Playtest.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <tuple>
#include <vector>

namespace {

using List = std::tuple<int, int>; // scene, game style

std::string listName(const testing::TestParamInfo<List>& info) {
    auto [scene, style] = info.param;
    return "scene" + std::to_string(scene) + "_" + playtest::styleName(style);
}

playtest::LevelRun wholeList(int scene, int style, playtest::Pilot pilot) {
    playtest::LevelRun run;
    run.scene = scene, run.style = style, run.pilot = pilot;
    run.wholeList = true;
    return run;
}

class EveryShippedLevel : public testing::TestWithParam<List> {};

TEST_P(EveryShippedLevel, EndsForTheInvinciblePilotWithinFourMinutes) {
    auto [scene, style] = GetParam();
    int levels = playtest::levelCount(scene, style);
    ASSERT_GE(levels, 15);
    playtest::LevelRun run = wholeList(scene, style, playtest::Pilot::Invincible);
    std::vector<playtest::LevelOutcome> outcomes = playtest::play(run);
    ASSERT_EQ(outcomes.size(), size_t(levels)) << "the run stopped at a level that did not end";
    for (const playtest::LevelOutcome& level : outcomes) {
        SCOPED_TRACE(level.level);
        EXPECT_TRUE(level.ended);
        EXPECT_LE(level.frames, run.frameLimit);
        EXPECT_GT(level.aliens, 0);
    }
}

INSTANTIATE_TEST_SUITE_P(Lists, EveryShippedLevel,
                         testing::Combine(testing::Values(1, 2), testing::Values(1, 2, 3)),
                         listName);

// On normal difficulty a new player who only weaves and holds fire gets through level 1 of every
// list, and a practised one clears the first three levels of both eagle lists, in every run.
TEST(ShippedBalance, FirstLevelsAreWithinReach) {
    for (int scene : {1, 2})
        for (int style : {1, 2, 3})
            for (int seed = 0; seed < 3; seed++) {
                SCOPED_TRACE(testing::Message()
                             << "scene " << scene << " style " << style << " seed " << seed);
                playtest::LevelRun run;
                run.scene = scene, run.style = style, run.pilot = playtest::Pilot::Naive;
                run.clock = playtest::seedClock(seed);
                auto naive = playtest::play(run);
                ASSERT_EQ(naive.size(), 1u);
                EXPECT_TRUE(naive[0].cleared) << "the naive pilot survives level 1";
                if (style != 1) continue;
                run = wholeList(scene, style, playtest::Pilot::Dodger);
                run.clock = playtest::seedClock(seed);
                auto dodger = playtest::play(run);
                ASSERT_GE(dodger.size(), 3u);
                for (size_t n = 0; n < 3; n++) EXPECT_TRUE(dodger[n].cleared) << "level " << n + 1;
            }
}

// A data folder whose list has a first level that ends and a second whose last layer waits for
// a wave clock that never gets there.
class PlaytestFixture : public testing::Test {
  protected:
    void SetUp() override {
        namespace fs = std::filesystem;
        std::string built = std::string(VELUNOR_TEST_BINARY_DIR) + "/data/";
        std::string data = dir.path() + "/data/";
        fs::create_directories(data + "levels/scene1/eagle");
        for (const char* shared : {"gfx", "sprites", "kamikaze", "audio"})
            fs::create_directory_symlink(built + shared, data + shared);
        fs::create_directories(data + "levels/waves");
        writeWave(data + "levels/waves/short.wave", 100);
        writeWave(data + "levels/waves/never.wave", -5);
        std::string list = "[DATA]\nL1=data\\levels\\waves\\short.wave\nD1=1900\nK1=1\n"
                           "L2=data\\levels\\waves\\never.wave\nD2=1800\nK2=1\n";
        ASSERT_TRUE(platform::writeFileAtomically(data + "levels/scene1/eagle/levels.ini",
                                                  list.data(), list.size()));
    }
    // Four drones whose layer starts when the wave clock reaches `trigger`.
    static void writeWave(const std::string& path, int trigger) {
        std::string text = "title \"Test\"\nclock 200\nsize 4 36 36\nlayer\n  trigger " +
                           std::to_string(trigger) +
                           "\n  segment -60 80  200 40  420 260  300 320\n"
                           "  row 4 at 240 80 step 64 0 count 4\n";
        std::vector<uint8_t> bytes;
        std::string error;
        ASSERT_TRUE(wavesource::compileWave(text, bytes, error)) << error;
        ASSERT_TRUE(platform::writeFileAtomically(path, bytes.data(), bytes.size()));
    }

    testing_support::TempDir dir;
};

TEST_F(PlaytestFixture, ALevelThatCannotEndStopsTheRunAtItsTimeLimit) {
    playtest::LevelRun run = wholeList(1, 1, playtest::Pilot::Invincible);
    run.dataRoot = dir.path();
    run.frameLimit = 3000;
    std::vector<playtest::LevelOutcome> outcomes = playtest::play(run);
    ASSERT_EQ(outcomes.size(), 2u);
    EXPECT_TRUE(outcomes[0].ended);
    EXPECT_EQ(outcomes[0].aliens, 4);
    EXPECT_FALSE(outcomes[1].ended);
    EXPECT_TRUE(outcomes[1].timedOut);
    EXPECT_EQ(outcomes[1].frames, 3000);
}

} // namespace
