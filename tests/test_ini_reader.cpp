// The ini reader's lookup rules: plain substring search, raw values, any line ending.
#include "engine/KIniReader.h"
#include "support/TestPlatform.h"

#include <cstdio>
#include <cstring>
#include <string>

using testing_support::TempDir;

namespace {

class IniTest : public ::testing::Test {
  protected:
    // Loads text into a fresh reader through a real file.
    bool load(const std::string& text) {
        // The file is written in binary mode so \r line endings and a missing final newline reach
        // the reader unchanged.
        std::string path = dir.path() + "/test.ini";
        FILE* file = std::fopen(path.c_str(), "wb");
        std::fwrite(text.data(), 1, text.size(), file);
        std::fclose(file);
        return ini.setIni(path.c_str());
    }
    std::string lookup(const char* section, const char* key, long len = 256) {
        char buffer[512];
        // Prefilled with '#' so bytes that getString did not write stay visible in the result. The
        // default len of 256 stays inside the 512-byte buffer.
        std::memset(buffer, '#', sizeof(buffer));
        found = ini.getString(section, key, buffer, len);
        return buffer;
    }

    TempDir dir;
    KIniReader ini;
    bool found = false;
};

struct LookupCase {
    const char* text;
    const char* section;
    const char* key;
    bool found;
    const char* value;
};

TEST_F(IniTest, LookupRules) {
    // The expected values pin these rules: the key is found by substring search after the section
    // header, the first match wins, the value is raw up to the line end with its spaces kept, and
    // a missing key gives false with an empty value.
    const LookupCase cases[] = {
        {"[S]\nXD=5\nD=7\n", "S", "D", true, "5"},     // first occurrence wins, even inside XD=
        {"[A]\nX=1\n[B]\nK=2\n", "A", "K", true, "2"}, // a later section answers
        {"[A]\nX=1\n", "B", "X", false, ""},
        {"K=0\n[A]\nX=1\n", "A", "K", false, ""}, // search starts at the header
        {"[S]\r\nK=abc\r\nL=1\r\n", "S", "K", true, "abc"},
        {"[S]\rK=abc\rL=1", "S", "K", true, "abc"},
        {"[S]\nK=abc  \n", "S", "K", true, "abc  "},
        {"[S]\nK=\nL=1\n", "S", "K", true, ""},
        {"[S]\nK=abc", "S", "K", true, "abc"},
        {"[S]\nK =abc\n", "S", "K", false, ""},
        {"[S]\nk=abc\n", "S", "K", false, ""}, // case-sensitive
        {"[S]\nURL=http\nL=4\n", "S", "L", true, "http"},
        {"[S]\nK= spaced value\n", "S", "K", true, " spaced value"},
    };
    for (const LookupCase& c : cases) {
        // Every case reloads the same reader, relying on a reload replacing the old contents.
        ASSERT_TRUE(load(c.text));
        std::string value = lookup(c.section, c.key);
        EXPECT_EQ(found, c.found) << c.text;
        EXPECT_EQ(value, c.value) << c.text;
    }
}

TEST_F(IniTest, LongValuesAreCutToTheBuffer) {
    ASSERT_TRUE(load("[S]\nK=" + std::string(300, 'v') + "\n"));
    // 300 value bytes into a 256-byte buffer give 255 characters plus the terminator; a length of
    // 4 gives 3.
    EXPECT_EQ(lookup("S", "K", 256), std::string(255, 'v'));
    EXPECT_TRUE(found);
    EXPECT_EQ(lookup("S", "K", 4), "vvv");
}

TEST_F(IniTest, TinyBuffersAreLeftUntouched) {
    ASSERT_TRUE(load("[S]\nK=abc\n"));
    // Lengths below 2 return false and write nothing, so the buffer still reads "###".
    for (long len : {1L, 0L, -5L}) {
        char buffer[4] = {'#', '#', '#', 0};
        EXPECT_FALSE(ini.getString("S", "K", buffer, len));
        EXPECT_STREQ(buffer, "###");
    }
}

TEST_F(IniTest, MissingKeyEmptiesTheBuffer) {
    ASSERT_TRUE(load("[S]\nK=abc\n"));
    char buffer[8];
    std::memset(buffer, '#', sizeof(buffer));
    EXPECT_FALSE(ini.getString("S", "Z", buffer, sizeof(buffer)));
    // A missing key clears all eight bytes, not just the first.
    for (char c : buffer) EXPECT_EQ(c, 0);
}

TEST_F(IniTest, GetValueReadsLikeAtoi) {
    ASSERT_TRUE(load("[S]\nA=12abc\nB= -3\nC=abc\nD=+42\nE=99999999999\n"));
    EXPECT_EQ(ini.getValue("S", "A"), 12);
    EXPECT_EQ(ini.getValue("S", "B"), -3);
    EXPECT_EQ(ini.getValue("S", "C"), 0);
    EXPECT_EQ(ini.getValue("S", "D"), 42);
    EXPECT_EQ(ini.getValue("S", "Missing"), 0);
    EXPECT_EQ(ini.getValue("Nope", "A"), 0);
    // 99999999999 does not fit in an int; the expected result is the int maximum.
    EXPECT_EQ(ini.getValue("S", "E"), 2147483647); // saturates instead of overflowing
}

TEST_F(IniTest, LoadFailuresLeaveAnEmptyReader) {
    ASSERT_TRUE(load("[S]\nK=1\n"));
    // A failed load also drops what the earlier load held, so the old key now reads 0.
    EXPECT_FALSE(ini.setIni((dir.path() + "/missing.ini").c_str()));
    EXPECT_EQ(ini.getValue("S", "K"), 0);
    ASSERT_TRUE(load("[S]\nK=1\n"));
    // An empty file counts as a failed load as well.
    EXPECT_FALSE(load(""));
    char buffer[8];
    EXPECT_FALSE(ini.getString("S", "K", buffer, sizeof(buffer)));
    EXPECT_FALSE(ini.setIni(dir.path().c_str())); // a folder is not an ini file
}

TEST_F(IniTest, ReloadingReplacesTheContents) {
    ASSERT_TRUE(load("[S]\nK=1\n"));
    ASSERT_TRUE(load("[S]\nK=2\n"));
    EXPECT_EQ(ini.getValue("S", "K"), 2);
}

TEST_F(IniTest, LookupsNeverReadPastTheContents) {
    // Header and key text at the very end, with no value bytes and no terminator in the file.
    ASSERT_TRUE(load("[S]\nK="));
    EXPECT_EQ(lookup("S", "K"), "");
    EXPECT_TRUE(found);
    // A header cut off before its ']' finds nothing.
    ASSERT_TRUE(load("[S"));
    EXPECT_EQ(lookup("S", "K"), "");
    EXPECT_FALSE(found);
}

} // namespace
