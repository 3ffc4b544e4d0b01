// Data paths, user paths, clock, byte order, message box and desktop launches.
#include "engine/KMiscTools.h"
#include "support/TestPlatform.h"

#include <cstdlib>
#include <cstring>
#include <string>
#include <sys/stat.h>

using testing_support::ScriptedTest;
using testing_support::TempDir;

namespace {

// Fixture that pins the application path and the file path to fixed values after the scripted
// platform's own setup, so every path built in these tests has a known prefix.
class MiscToolsTest : public ScriptedTest {
  protected:
    void SetUp() override {
        ScriptedTest::SetUp();
        std::strcpy(KMiscTools::currentAppPath, "/opt/game/share/velunor");
        std::strcpy(KMiscTools::currentFilePath, "/opt/game/bin");
    }
};

struct PathCase {
    bool inPackage;
    const char* name;
    std::string expected;
};

// With the package source chosen, names are built on currentAppPath, otherwise on currentFilePath.
// Backslashes become slashes, one leading backslash is dropped, and a name starting with a slash
// stays absolute. Results are cut to 259 characters: "/opt/game/share/velunor/data/" is 29
// characters, so the 300-x name keeps only 230 of its x's.
TEST_F(MiscToolsTest, MakeFilePathFollowsTheNamingRules) {
    const std::string longName = "data\\" + std::string(300, 'x');
    const PathCase cases[] = {
        {true, "data\\gfx\\shippy.tga", "/opt/game/share/velunor/data/gfx/shippy.tga"},
        {true, "\\data\\gfx\\shippy.tga", "/opt/game/share/velunor/data/gfx/shippy.tga"},
        {false, "data\\x.ini", "/opt/game/bin/data/x.ini"},
        {true, "/etc/absolute\\name", "/etc/absolute/name"},
        {true, "\\/etc/absolute", "/etc/absolute"},
        {true, "data/already/slashed", "/opt/game/share/velunor/data/already/slashed"},
        {true, longName.c_str(),
         ("/opt/game/share/velunor/data/" + std::string(300, 'x')).substr(0, 259)},
    };
    for (const PathCase& c : cases) {
        KMiscTools::setFileSource(c.inPackage);
        const char* path = KMiscTools::makeFilePath(c.name);
        EXPECT_EQ(path, c.expected) << c.name;
        EXPECT_LE(std::strlen(path), 259u);
    }
}

// Both calls return the same buffer, so the second result overwrites the first, and a caller must
// copy a path before building the next one.
TEST_F(MiscToolsTest, MakeFilePathSharesOneBuffer) {
    char* first = KMiscTools::makeFilePath("a");
    char* second = KMiscTools::makeFilePath("b");
    EXPECT_EQ(first, second);
    EXPECT_STREQ(first, "/opt/game/bin/b");
}

// initMiscTools leaves paths that are already set alone; only after resetForTests clears them does
// it fill both with something non-empty.
TEST_F(MiscToolsTest, InitKeepsPathsOnceSet) {
    KMiscTools::initMiscTools();
    EXPECT_STREQ(KMiscTools::currentFilePath, "/opt/game/bin");
    KMiscTools::resetForTests();
    KMiscTools::initMiscTools();
    EXPECT_NE(KMiscTools::currentFilePath[0], 0);
    EXPECT_NE(KMiscTools::currentAppPath[0], 0);
}

// Sets or, for a null value, removes an environment variable for one scope, and restores the
// earlier state on destruction. The old value is copied into a string because a later setenv may
// invalidate the pointer getenv returned.
class EnvVar {
  public:
    EnvVar(const char* name, const char* value) : name_(name) {
        const char* old = std::getenv(name);
        hadOld_ = old != nullptr;
        if (old) old_ = old;
        if (value)
            setenv(name, value, 1);
        else
            unsetenv(name);
    }
    ~EnvVar() {
        if (hadOld_)
            setenv(name_, old_.c_str(), 1);
        else
            unsetenv(name_);
    }

  private:
    const char* name_;
    bool hadOld_;
    std::string old_;
};

// XDG_DATA_HOME is used only when it is set, non-empty and absolute; otherwise the folder falls
// back to HOME plus "/.local/share". The tested names themselves contain no "velunor", so that
// part comes from the folder, and subfolders such as "data" must exist after the call.
TEST_F(MiscToolsTest, UserFilesGoToTheXdgDataFolder) {
    TempDir home, xdg;
    EnvVar homeVar("HOME", home.path().c_str());
    struct Case {
        const char* xdgValue;
        std::string folder;
    } cases[] = {
        {xdg.path().c_str(), xdg.path() + "/velunor"},
        {nullptr, home.path() + "/.local/share/velunor"},
        {"", home.path() + "/.local/share/velunor"},
        {"relative/dir", home.path() + "/.local/share/velunor"},
    };
    for (const Case& c : cases) {
        // Declared inside the loop so each case starts from a restored variable.
        EnvVar xdgVar("XDG_DATA_HOME", c.xdgValue);
        EXPECT_EQ(KMiscTools::makeUserFilePath("preferences.raw"), c.folder + "/preferences.raw");
        EXPECT_EQ(KMiscTools::makeUserFilePath("data\\preferencesdlg.raw"),
                  c.folder + "/data/preferencesdlg.raw");
        struct stat info;
        EXPECT_EQ(stat((c.folder + "/data").c_str(), &info), 0) << "folders are created on demand";
    }
}

// Milliseconds come from the low 32 bits of the microsecond clock divided by 1000. For example,
// 0x100000000 + 2500 keeps only 2500 and yields 2, while 0xFFFFFFFF yields 4294967.
TEST_F(MiscToolsTest, MillisecondsWrapWithTheMicrosecondLowWord) {
    const struct {
        uint64_t micros;
        uint32_t millis;
    } cases[] = {
        {0, 0},
        {999, 0},
        {1000, 1},
        {0xFFFFFFFFull, 4294967},
        {0x100000000ull, 0},
        {0x100000000ull + 2500, 2},
        {0x7FFFFFFFFFull, 4294967},
    };
    for (const auto& c : cases) {
        os->setClock(c.micros);
        EXPECT_EQ(KMiscTools::getMilliseconds(), c.millis) << c.micros;
    }
}

// The byte arrays hold little-endian file data; each flip must return the value those bytes encode
// on the host.
TEST(ByteOrder, LittleEndianFileValuesReadAsHostValues) {
    const unsigned char shortBytes[] = {0x34, 0x12};
    const unsigned char longBytes[] = {0x78, 0x56, 0x34, 0x12};
    const unsigned char doubleBytes[] = {0, 0, 0, 0, 0, 0, 0xF8, 0x3F}; // 1.5
    const unsigned char floatBytes[] = {0, 0, 0xC0, 0x3F};              // 1.5f
    int16_t s;
    int32_t l;
    double d;
    float f;
    std::memcpy(&s, shortBytes, 2);
    std::memcpy(&l, longBytes, 4);
    std::memcpy(&d, doubleBytes, 8);
    std::memcpy(&f, floatBytes, 4);
    EXPECT_EQ(KMiscTools::flipShort(s), 0x1234);
    EXPECT_EQ(KMiscTools::flipLong(l), 0x12345678);
    EXPECT_EQ(KMiscTools::flipDouble(d), 1.5);
    EXPECT_EQ(KMiscTools::flipFloat(f), 1.5f);
}

// Texts longer than 255 characters are cut to 255, and a null second argument reaches the platform
// as an empty string.
TEST_F(MiscToolsTest, MessageBoxCutsTextsAndShowsANullSecondAsEmpty) {
    std::string longText(400, 'm');
    KMiscTools::messageBox(longText.c_str(), "caption");
    KMiscTools::messageBox("no layers in this level", nullptr);
    ASSERT_EQ(os->messageBoxes.size(), 2u);
    EXPECT_EQ(os->messageBoxes[0].first, std::string(255, 'm'));
    EXPECT_EQ(os->messageBoxes[0].second, "caption");
    EXPECT_EQ(os->messageBoxes[1].first, "no layers in this level");
    EXPECT_EQ(os->messageBoxes[1].second, "");
}

// A null URL returns 0 without any launch; a long URL is cut to 255 characters; launchFile returns
// whatever result the desktop reports.
TEST_F(MiscToolsTest, LaunchesGoToTheDesktopAndReportItsError) {
    std::string longUrl = "https://example.invalid/" + std::string(300, 'p');
    EXPECT_EQ(KMiscTools::launchURL(nullptr), 0);
    EXPECT_TRUE(os->launches.empty());
    EXPECT_EQ(KMiscTools::launchURL(longUrl.c_str()), 0);
    ASSERT_EQ(os->launches.size(), 1u);
    EXPECT_EQ(os->launches[0].size(), 255u);
    os->launchResult = 2;
    EXPECT_EQ(KMiscTools::launchFile("/usr/share/doc/index.html"), 2);
    EXPECT_EQ(os->launches.back(), "/usr/share/doc/index.html");
}

} // namespace
