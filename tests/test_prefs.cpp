// The preferences record and its file: byte layout, corrections, and damaged or missing files.
#include "engine/KMiscTools.h"
#include "engine/KSound.h"
#include "engine/platform/Files.h"
#include "game/Preferences.h"
#include "support/TestPlatform.h"

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

class PrefsFile : public testing_support::ScriptedTest {
  protected:
    void SetUp() override {
        ScriptedTest::SetUp();
        const char* old = std::getenv("XDG_DATA_HOME");
        savedXdg_ = old ? old : "";
        hadXdg_ = old != nullptr;
        setenv("XDG_DATA_HOME", dir_.path().c_str(), 1);
        preferences = defaultPreferences();
        KSound::resetForTests();
    }
    void TearDown() override {
        if (hadXdg_)
            setenv("XDG_DATA_HOME", savedXdg_.c_str(), 1);
        else
            unsetenv("XDG_DATA_HOME");
        preferences = defaultPreferences();
        ScriptedTest::TearDown();
    }
    std::string path() const { return dir_.path() + "/velunor/preferences.raw"; }
    void writeFile(const std::vector<uint8_t>& bytes) {
        ASSERT_TRUE(platform::makeDirectories(dir_.path() + "/velunor"));
        ASSERT_TRUE(platform::writeFileAtomically(path(), bytes.data(), bytes.size()));
    }
    std::vector<uint8_t> image(const sPreferences& prefs) {
        std::vector<uint8_t> bytes(kPreferencesFileSize);
        encodePreferences(prefs, bytes.data());
        return bytes;
    }

    testing_support::TempDir dir_;
    std::string savedXdg_;
    bool hadXdg_ = false;
};

bool samePrefs(const sPreferences& a, const sPreferences& b) {
    uint8_t left[kPreferencesFileSize], right[kPreferencesFileSize];
    encodePreferences(a, left);
    encodePreferences(b, right);
    return std::equal(left, left + kPreferencesFileSize, right);
}

TEST(PrefsRecord, DefaultsAndBigEndianLayout) {
    sPreferences prefs = defaultPreferences();
    prefs.highScores[1][2][1] = 0x01020304; // scene 2, dragon, difficulty 2
    prefs.reserved = -2;
    uint8_t bytes[kPreferencesFileSize];
    encodePreferences(prefs, bytes);
    EXPECT_EQ(bytes[0], 0);
    EXPECT_EQ(bytes[1], 2); // difficulty 2
    EXPECT_EQ(bytes[3], 100);
    EXPECT_EQ(bytes[5], 80);
    EXPECT_EQ(bytes[7], 1);
    // Scene 1, eagle, difficulties 1..3 at offsets 8, 12, 16.
    EXPECT_EQ(bytes[10] * 256 + bytes[11], 1000);
    EXPECT_EQ(bytes[14] * 256 + bytes[15], 1100);
    EXPECT_EQ(bytes[18] * 256 + bytes[19], 1200);
    size_t offset = 8 + 36 * 1 + 12 * 2 + 4 * 1;
    EXPECT_EQ(std::vector<uint8_t>(bytes + offset, bytes + offset + 4),
              (std::vector<uint8_t>{1, 2, 3, 4}));
    EXPECT_EQ(bytes[81], 1); // scene
    EXPECT_EQ(bytes[82], 0xFF);
    EXPECT_EQ(bytes[83], 0xFE);

    sPreferences back{};
    ASSERT_TRUE(decodePreferences(bytes, sizeof(bytes), back));
    EXPECT_TRUE(samePrefs(back, prefs));
    EXPECT_FALSE(decodePreferences(bytes, sizeof(bytes) - 1, back));
    EXPECT_FALSE(decodePreferences(nullptr, sizeof(bytes), back));
}

TEST(PrefsRecord, LoadCorrections) {
    struct Case {
        int16_t difficulty, music, effects, style;
        int16_t wantDifficulty, wantMusic, wantEffects, wantStyle;
    };
    const Case cases[] = {
        {7, -5, 101, 0, 3, 0, 100, 1},
        {0, 100, 0, 4, 1, 100, 0, 3},
        {-3, 50, 50, -9, 1, 50, 50, 1},
        {2, 0, 80, 2, 2, 0, 80, 2},
    };
    for (const Case& c : cases) {
        sPreferences prefs = defaultPreferences();
        prefs.difficultyLevel = c.difficulty;
        prefs.musicVolume = c.music;
        prefs.effectsVolume = c.effects;
        prefs.gameStyle = c.style;
        prefs.scene = 5;
        prefs.highScores[0][0][0] = -7;
        correctPreferences(prefs);
        EXPECT_EQ(prefs.difficultyLevel, c.wantDifficulty);
        EXPECT_EQ(prefs.musicVolume, c.wantMusic);
        EXPECT_EQ(prefs.effectsVolume, c.wantEffects);
        EXPECT_EQ(prefs.gameStyle, c.wantStyle);
        EXPECT_EQ(prefs.scene, 5) << "the scene is limited by level progression";
        EXPECT_EQ(prefs.highScores[0][0][0], -7) << "scores are taken as they are";
    }
}

TEST_F(PrefsFile, MissingFileKeepsDefaultsAndVolumes) {
    loadPrefs();
    EXPECT_TRUE(samePrefs(preferences, defaultPreferences()));
    EXPECT_EQ(KSound::masterMusicVolume.load(), 100);
    EXPECT_EQ(KSound::masterEffectsVolume.load(), 100);
}

TEST_F(PrefsFile, SavedFileIs84BytesAndLoadsUnchanged) {
    preferences.difficultyLevel = 3;
    preferences.musicVolume = 40;
    preferences.effectsVolume = 60;
    preferences.gameStyle = 2;
    preferences.scene = 2;
    preferences.highScores[1][1][2] = 987654;
    sPreferences written = preferences;
    ASSERT_TRUE(savePrefs());
    std::vector<uint8_t> bytes;
    ASSERT_TRUE(platform::readWholeFile(path(), bytes, 1000));
    EXPECT_EQ(bytes.size(), kPreferencesFileSize);

    preferences = defaultPreferences();
    loadPrefs();
    EXPECT_TRUE(samePrefs(preferences, written));
    EXPECT_EQ(KSound::masterMusicVolume.load(), 40);
    EXPECT_EQ(KSound::masterEffectsVolume.load(), 60);
}

TEST_F(PrefsFile, OutOfRangeFieldsAreCorrectedOnLoad) {
    sPreferences stored = defaultPreferences();
    stored.difficultyLevel = 7;
    stored.musicVolume = -5;
    stored.gameStyle = 0;
    writeFile(image(stored));
    loadPrefs();
    EXPECT_EQ(preferences.difficultyLevel, 3);
    EXPECT_EQ(preferences.musicVolume, 0);
    EXPECT_EQ(preferences.gameStyle, 1);
}

// A short, long, empty or unreadable file leaves every default in place (no half-read record).
TEST_F(PrefsFile, DamagedFilesLeaveTheDefaults) {
    sPreferences other = defaultPreferences();
    other.difficultyLevel = 3;
    other.highScores[0][0][0] = 5;
    std::vector<uint8_t> good = image(other);
    std::vector<std::vector<uint8_t>> damaged = {
        {},
        std::vector<uint8_t>(good.begin(), good.begin() + 10),
        std::vector<uint8_t>(good.begin(), good.end() - 1),
        [&] {
            auto longer = good;
            longer.push_back(0);
            return longer;
        }(),
        std::vector<uint8_t>(100000, 0xFF),
    };
    for (const auto& bytes : damaged) {
        writeFile(bytes);
        preferences = defaultPreferences();
        testing::internal::CaptureStderr();
        loadPrefs();
        std::string said = testing::internal::GetCapturedStderr();
        EXPECT_TRUE(samePrefs(preferences, defaultPreferences())) << bytes.size() << " bytes";
        EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
    }
}

// A write that cannot land is reported rather than passed off as saved.
TEST_F(PrefsFile, FailedSaveIsReported) {
    ASSERT_TRUE(platform::makeDirectories(path() + "/in-the-way"));
    testing::internal::CaptureStderr();
    bool saved = savePrefs();
    std::string said = testing::internal::GetCapturedStderr();
    EXPECT_FALSE(saved);
    EXPECT_NE(said.find("preferences.raw"), std::string::npos);
}

} // namespace
