// The preferences record and its file: byte layout, corrections, and damaged or missing files.
#include "engine/KMiscTools.h"
#include "engine/KSound.h"
#include "engine/platform/Files.h"
#include "game/Preferences.h"
#include "support/TestPlatform.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

// SetUp points XDG_DATA_HOME at a temporary folder, so loadPrefs and savePrefs use the path()
// below. TearDown restores the old value, or unsets it if there was none, so later tests see the
// environment they started with. KSound is reset so the master volumes start from their reset
// value.
class PrefsFile : public testing_support::ScriptedTest {
  protected:
    void SetUp() override {
        ScriptedTest::SetUp();
        const char* old = std::getenv("XDG_DATA_HOME");
        // hadXdg_ keeps an unset variable apart from one that was set but empty.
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
        // preferences is process-wide, so it is put back to the defaults for the tests that
        // follow.
        preferences = defaultPreferences();
        ScriptedTest::TearDown();
    }
    std::string path() const { return dir_.path() + "/velunor/preferences.raw"; }
    // The temporary folder starts empty, so the velunor folder has to exist before the file can be
    // written.
    void writeFile(const std::vector<uint8_t>& bytes) {
        ASSERT_TRUE(platform::makeDirectories(dir_.path() + "/velunor"));
        ASSERT_TRUE(platform::writeFileAtomically(path(), bytes.data(), bytes.size()));
    }
    // These are the exact bytes that encodePreferences gives for a record. They are used both to
    // plant files and to compare saved ones.
    std::vector<uint8_t> image(const sPreferences& prefs) {
        std::vector<uint8_t> bytes(kPreferencesFileSize);
        encodePreferences(prefs, bytes.data());
        return bytes;
    }

    testing_support::TempDir dir_;
    std::string savedXdg_;
    bool hadXdg_ = false;
};

// Comparing encoded bytes covers every stored field, reserved included, without a field-by-field
// check.
bool samePrefs(const sPreferences& a, const sPreferences& b) {
    uint8_t left[kPreferencesFileSize], right[kPreferencesFileSize];
    encodePreferences(a, left);
    encodePreferences(b, right);
    return std::equal(left, left + kPreferencesFileSize, right);
}

// Traced layout: four big-endian 16-bit fields (difficulty, music, effects, style) fill bytes 0 to
// 7. Then come 32-bit scores indexed [scene][style][difficulty], 36 bytes per scene and 12 per
// style, then the scene at 80 and 81 and reserved at 82 and 83. Defaults: difficulty 2, music 100,
// effects 80, style 1, scene 1, scores 1000, 1100 and 1200.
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
    // 8 + 36 + 24 + 4 = 72 is the start of highScores[1][2][1].
    size_t offset = 8 + 36 * 1 + 12 * 2 + 4 * 1;
    EXPECT_EQ(std::vector<uint8_t>(bytes + offset, bytes + offset + 4),
              (std::vector<uint8_t>{1, 2, 3, 4}));
    EXPECT_EQ(bytes[81], 1); // scene
    // reserved -2 is stored in two's complement as FF FE.
    EXPECT_EQ(bytes[82], 0xFF);
    EXPECT_EQ(bytes[83], 0xFE);

    sPreferences back{};
    decodePreferences(bytes, sizeof(bytes), back);
    EXPECT_TRUE(samePrefs(back, prefs));
}

// The file fills the record from its start: a longer file gives its first 84 bytes, a shorter one
// only the bytes it has, even half a field.
TEST(PrefsRecord, DecodingLaysTheFileOverTheRecord) {
    sPreferences stored = defaultPreferences();
    stored.difficultyLevel = 3;
    stored.musicVolume = 40;
    stored.effectsVolume = 30;
    stored.gameStyle = 2;
    stored.highScores[0][0][0] = 0x00012345;
    stored.highScores[1][2][2] = 777777;
    stored.reserved = 9;
    std::vector<uint8_t> file(kPreferencesFileSize);
    encodePreferences(stored, file.data());
    // The extra byte must be ignored.
    file.push_back(0xAB); // an 85th byte

    sPreferences whole = defaultPreferences();
    decodePreferences(file.data(), file.size(), whole);
    EXPECT_TRUE(samePrefs(whole, stored));

    // Eight bytes hold only the four 16-bit fields, so the scores keep their defaults and reserved
    // stays 0.
    sPreferences eight = defaultPreferences();
    decodePreferences(file.data(), 8, eight);
    EXPECT_EQ(eight.difficultyLevel, 3);
    EXPECT_EQ(eight.musicVolume, 40);
    EXPECT_EQ(eight.effectsVolume, 30);
    EXPECT_EQ(eight.gameStyle, 2);
    EXPECT_EQ(eight.highScores[0][0][0], 1000);
    EXPECT_EQ(eight.highScores[1][2][2], 1200);
    EXPECT_EQ(eight.reserved, 0);

    sPreferences ten = defaultPreferences(); // the high half of the first score: 0x0001, 0x03E8
    decodePreferences(file.data(), 10, ten);
    EXPECT_EQ(ten.highScores[0][0][0], 0x000103E8);

    // Null data and a zero length both leave the record untouched.
    sPreferences none = defaultPreferences();
    decodePreferences(nullptr, 84, none);
    decodePreferences(file.data(), 0, none);
    EXPECT_TRUE(samePrefs(none, defaultPreferences()));
}

// Judging by these cases, out-of-range values that correctLoad fixes still pass, and scores must
// lie between 0 and 999999999. 16-bit fields that look byte-swapped, or lie far below range, fail,
// while music 255 passes.
TEST(PrefsRecord, RecordsThatCannotBeReal) {
    struct Case {
        const char* what;
        void (*change)(sPreferences&);
        bool real;
    };
    const Case cases[] = {
        {"defaults", [](sPreferences&) {}, true},
        {"slips the loader corrects",
         [](sPreferences& p) {
             p.difficultyLevel = 7, p.musicVolume = -5, p.gameStyle = 0, p.scene = 5;
         },
         true},
        {"largest believable score", [](sPreferences& p) { p.highScores[1][2][2] = 999999999; },
         true},
        {"zero score", [](sPreferences& p) { p.highScores[0][1][0] = 0; }, true},
        {"any reserved value", [](sPreferences& p) { p.reserved = -30000; }, true},
        {"negative score", [](sPreferences& p) { p.highScores[1][1][1] = -1; }, false},
        {"absurd score", [](sPreferences& p) { p.highScores[0][0][2] = 1000000000; }, false},
        {"difficulty 2 byte-swapped", [](sPreferences& p) { p.difficultyLevel = 0x0200; }, false},
        {"volume 80 byte-swapped", [](sPreferences& p) { p.effectsVolume = 0x5000; }, false},
        {"game style far below", [](sPreferences& p) { p.gameStyle = -256; }, false},
        {"scene 1 byte-swapped", [](sPreferences& p) { p.scene = 0x0100; }, false},
        {"music 255", [](sPreferences& p) { p.musicVolume = 255; }, true},
    };
    for (const Case& c : cases) {
        sPreferences prefs = defaultPreferences();
        c.change(prefs);
        EXPECT_EQ(preferencesCanBeReal(prefs), c.real) << c.what;
    }
    // The defaults written in the other byte order.
    uint8_t image[kPreferencesFileSize];
    encodePreferences(defaultPreferences(), image);
    // Each 16-bit field has its two bytes swapped and each score has its four bytes reversed.
    // Reserved at 82 and 83 is left alone, because any reserved value passes.
    for (size_t at = 0; at < 8; at += 2) std::swap(image[at], image[at + 1]);
    for (size_t at = 8; at < 80; at += 4) {
        std::swap(image[at], image[at + 3]);
        std::swap(image[at + 1], image[at + 2]);
    }
    std::swap(image[80], image[81]);
    sPreferences swapped = defaultPreferences();
    decodePreferences(image, sizeof(image), swapped);
    EXPECT_FALSE(preferencesCanBeReal(swapped));
}

// Traced: difficulty is clamped to 1..3, the volumes to 0..100 and style to 1..3, so 7 becomes 3,
// -5 becomes 0, 101 becomes 100, 0 becomes 1 and 4 becomes 3.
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

// The effects volume stays 100, not the default 80, so a load with no file does not push the
// preference volumes into KSound.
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
    // After the reload, KSound's master volumes follow the loaded 40 and 60.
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

TEST_F(PrefsFile, LongAndShortFilesLoadTheirFirstBytes) {
    sPreferences stored = defaultPreferences();
    stored.difficultyLevel = 1;
    stored.musicVolume = 20;
    stored.highScores[0][1][1] = 4321;
    std::vector<uint8_t> bytes = image(stored);
    bytes.push_back(7);
    writeFile(bytes);
    // Capturing stderr shows that a file one byte too long loads without any message.
    testing::internal::CaptureStderr();
    loadPrefs();
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_TRUE(samePrefs(preferences, stored));

    // The eight-byte file sets only the leading fields. Scores keep what preferences held, which
    // is the defaults set just before.
    bytes.resize(8);
    writeFile(bytes);
    preferences = defaultPreferences();
    loadPrefs();
    EXPECT_EQ(preferences.difficultyLevel, 1);
    EXPECT_EQ(preferences.musicVolume, 20);
    EXPECT_EQ(preferences.highScores[0][1][1], 1100) << "scores the file does not hold stay";
    EXPECT_EQ(KSound::masterMusicVolume.load(), 20);
}

// A file that cannot be real is moved aside whole, under a new name each time; the run goes on
// with the defaults, never with its numbers, and the next save writes a fresh file.
TEST_F(PrefsFile, UntrustedFilesAreSetAsideNeverOverwritten) {
    std::vector<uint8_t> garbage(kPreferencesFileSize);
    for (size_t i = 0; i < garbage.size(); i++) garbage[i] = static_cast<uint8_t>(i * 151 + 77);
    sPreferences swapped = defaultPreferences();
    swapped.difficultyLevel = 0x0300;
    // The second file is a default record with its difficulty written byte-swapped. Each file must
    // go aside as .damaged-1 and then .damaged-2, with one stderr line naming both paths, and the
    // original path must be left free.
    const std::vector<std::vector<uint8_t>> files = {garbage, image(swapped)};
    for (size_t n = 0; n < files.size(); n++) {
        writeFile(files[n]);
        preferences = defaultPreferences();
        testing::internal::CaptureStderr();
        loadPrefs();
        std::string said = testing::internal::GetCapturedStderr();
        std::string aside = path() + ".damaged-" + std::to_string(n + 1);
        EXPECT_TRUE(samePrefs(preferences, defaultPreferences())) << n;
        EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
        EXPECT_NE(said.find(path() + " "), std::string::npos) << said;
        EXPECT_NE(said.find(aside), std::string::npos) << said;
        std::vector<uint8_t> kept;
        ASSERT_TRUE(platform::readWholeFile(aside, kept, 1000)) << aside;
        EXPECT_EQ(kept, files[n]);
        EXPECT_FALSE(std::filesystem::exists(path()));
    }
    std::vector<uint8_t> first;
    ASSERT_TRUE(platform::readWholeFile(path() + ".damaged-1", first, 1000));
    EXPECT_EQ(first, garbage) << "an earlier file set aside is never replaced";
    // With the path free, savePrefs writes the defaults as a new file.
    EXPECT_TRUE(savePrefs());
    std::vector<uint8_t> saved;
    ASSERT_TRUE(platform::readWholeFile(path(), saved, 1000));
    EXPECT_EQ(saved, image(defaultPreferences()));
}

TEST_F(PrefsFile, UnreadableFileIsSetAside) {
    // A folder in the file's place cannot be read as one. It is moved aside still as a folder,
    // which frees the path so the save succeeds.
    ASSERT_TRUE(platform::makeDirectories(path()));
    testing::internal::CaptureStderr();
    loadPrefs();
    std::string said = testing::internal::GetCapturedStderr();
    EXPECT_TRUE(platform::isDirectory(path() + ".damaged-1")) << said;
    EXPECT_TRUE(samePrefs(preferences, defaultPreferences()));
    EXPECT_TRUE(savePrefs());
}

TEST_F(PrefsFile, StartRemovesLeftoversOfAnInterruptedSave) {
    ASSERT_TRUE(platform::makeDirectories(dir_.path() + "/velunor"));
    // A .tmp- name beside the file stands for the remains of an interrupted save, and loadPrefs
    // must delete it.
    std::string leftover = path() + ".tmp-Ab12Cd";
    std::vector<uint8_t> half(40, 3);
    ASSERT_TRUE(platform::writeFileAtomically(leftover, half.data(), half.size()));
    loadPrefs();
    EXPECT_FALSE(std::filesystem::exists(leftover));
}

// A write that cannot land is reported rather than passed off as saved.
TEST_F(PrefsFile, FailedSaveIsReported) {
    // A non-empty folder at the file's path blocks the write. savePrefs returns false and names
    // preferences.raw on stderr.
    ASSERT_TRUE(platform::makeDirectories(path() + "/in-the-way"));
    testing::internal::CaptureStderr();
    bool saved = savePrefs();
    std::string said = testing::internal::GetCapturedStderr();
    EXPECT_FALSE(saved);
    EXPECT_NE(said.find("preferences.raw"), std::string::npos);
}

} // namespace
