// Whole-file reads and atomic replacement of the files the game writes.
#include "engine/platform/Files.h"
#include "support/TestPlatform.h"

#include <algorithm>
#include <cstdio>
#include <dirent.h>
#include <fcntl.h>
#include <string>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

using testing_support::TempDir;

namespace {

// Names starting with a dot are skipped, which also drops . and ..; a folder that cannot be opened
// gives an empty list. The order is whatever readdir returns, so tests sort it or expect a single
// name.
std::vector<std::string> entries(const std::string& folder) {
    std::vector<std::string> names;
    DIR* dir = opendir(folder.c_str());
    while (dirent* entry = dir ? readdir(dir) : nullptr)
        if (entry->d_name[0] != '.') names.push_back(entry->d_name);
    if (dir) closedir(dir);
    return names;
}

TEST(Files, AtomicWriteReplacesAndLeavesNoTemporary) {
    TempDir dir;
    std::string path = dir.path() + "/preferences.raw";
    std::vector<uint8_t> first(84, 1), second(84, 2), read;
    ASSERT_TRUE(platform::writeFileAtomically(path, first.data(), first.size()));
    ASSERT_TRUE(platform::writeFileAtomically(path, second.data(), second.size()));
    ASSERT_TRUE(platform::readWholeFile(path, read, 1024));
    EXPECT_EQ(read, second);
    // A single name shows the second write replaced the first without a temporary left beside it.
    EXPECT_EQ(entries(dir.path()), std::vector<std::string>{"preferences.raw"});
}

TEST(Files, FailedWriteKeepsTheOldFile) {
    TempDir dir;
    std::string path = dir.path() + "/prefs.raw";
    std::vector<uint8_t> old(10, 9), read;
    ASSERT_TRUE(platform::writeFileAtomically(path, old.data(), old.size()));
    // A folder where the target would go cannot be replaced by a file.
    std::string blocked = dir.path() + "/blocked";
    // The folder holds inner, so it is not empty and the write onto its path fails.
    ASSERT_TRUE(platform::makeDirectories(blocked + "/inner"));
    EXPECT_FALSE(platform::writeFileAtomically(blocked, old.data(), old.size()));
    // A missing parent folder is not created, so this write fails too.
    EXPECT_FALSE(platform::writeFileAtomically(dir.path() + "/missing/x.raw", old.data(), 1));
    ASSERT_TRUE(platform::readWholeFile(path, read, 1024));
    EXPECT_EQ(read, old);
    // The two entries are prefs.raw and the blocked folder.
    EXPECT_EQ(entries(dir.path()).size(), 2u) << "no temporary file is left behind";
}

TEST(Files, ReadWholeFileRefusesOversizedAndMissingFiles) {
    TempDir dir;
    std::string path = dir.path() + "/f";
    std::vector<uint8_t> data(100, 5), read;
    ASSERT_TRUE(platform::writeFileAtomically(path, data.data(), data.size()));
    // The limit is the largest size accepted: the 100-byte file fails at 99 and passes at 100, and
    // a refused read leaves the vector empty.
    EXPECT_FALSE(platform::readWholeFile(path, read, 99));
    EXPECT_TRUE(read.empty());
    EXPECT_TRUE(platform::readWholeFile(path, read, 100));
    EXPECT_FALSE(platform::readWholeFile(dir.path() + "/none", read, 100));
}

TEST(Files, ReadFileStartTakesAtMostTheStart) {
    TempDir dir;
    std::string path = dir.path() + "/f";
    std::vector<uint8_t> data(100), read;
    // Each byte holds its own index, so a read from the wrong offset would not match the prefix.
    for (size_t i = 0; i < data.size(); i++) data[i] = static_cast<uint8_t>(i);
    ASSERT_TRUE(platform::writeFileAtomically(path, data.data(), data.size()));
    ASSERT_TRUE(platform::readFileStart(path, read, 84));
    EXPECT_EQ(read, std::vector<uint8_t>(data.begin(), data.begin() + 84));
    ASSERT_TRUE(platform::readFileStart(path, read, 500));
    EXPECT_EQ(read, data);
    EXPECT_FALSE(platform::readFileStart(dir.path() + "/none", read, 84));
    EXPECT_FALSE(platform::readFileStart(dir.path(), read, 84)) << "a folder cannot be read";
}

// Only temporaries of the named file go, and only those no running write holds.
TEST(Files, InterruptedWritesAreRemoved) {
    TempDir dir;
    std::string target = dir.path() + "/preferences.raw";
    auto make = [&](const std::string& name) {
        std::vector<uint8_t> half(10, 1);
        ASSERT_TRUE(platform::writeFileAtomically(dir.path() + "/" + name, half.data(), 10));
    };
    // Each name gets a complete 10-byte file. By the expected list, only the target's name plus
    // .tmp- and six letters or digits goes: tmp-a1B2c3 and tmp-ZZZZZZ. Five or eight characters, a
    // dash, underscore or dot, another file's temporary and the .damaged- copy all stay.
    for (const char* name :
         {"preferences.raw.tmp-a1B2c3", "preferences.raw.tmp-ZZZZZZ", "preferences.raw.tmp-short",
          "preferences.raw.tmp-toolong1", "preferences.raw.tmp-a-b_c.", "other.raw.tmp-a1B2c3",
          "preferences.raw", "preferences.raw.damaged-1", "held.raw"})
        make(name);
    // held.raw is renamed into a name the cleanup would otherwise remove, so only the lock keeps
    // it.
    std::string held = dir.path() + "/preferences.raw.tmp-Held01";
    std::rename((dir.path() + "/held.raw").c_str(), held.c_str());
    int fd = open(held.c_str(), O_RDONLY);
    ASSERT_GE(fd, 0);
    // The exclusive lock stays held through removeInterruptedWrites and is released only after it
    // returns.
    ASSERT_EQ(flock(fd, LOCK_EX), 0); // a save in progress

    platform::removeInterruptedWrites(target);
    close(fd);
    std::vector<std::string> left = entries(dir.path());
    std::sort(left.begin(), left.end());
    EXPECT_EQ(left, (std::vector<std::string>{
                        "other.raw.tmp-a1B2c3", "preferences.raw", "preferences.raw.damaged-1",
                        "preferences.raw.tmp-Held01", "preferences.raw.tmp-a-b_c.",
                        "preferences.raw.tmp-short", "preferences.raw.tmp-toolong1"}));
}

TEST(Files, SetAsideTakesTheFirstFreeName) {
    TempDir dir;
    std::string path = dir.path() + "/p.raw";
    std::vector<uint8_t> read;
    // Round n writes the byte n and sets the file aside under the first free .damaged-N: round 1
    // takes 1, round 2 takes 2 after .damaged-3 was made, and round 3 finds 3 taken and takes 4.
    for (uint8_t n = 1; n <= 3; n++) {
        ASSERT_TRUE(platform::writeFileAtomically(path, &n, 1));
        if (n == 2) { // a gap left by the user: the next free name after it is taken later
            ASSERT_TRUE(platform::writeFileAtomically(path + ".damaged-3", &n, 0));
        }
        std::string aside = platform::setAside(path, "damaged");
        EXPECT_EQ(aside, path + ".damaged-" + std::to_string(n == 3 ? 4 : n));
        // Each aside file holds the byte written that round, so it is the current file that goes
        // aside.
        ASSERT_TRUE(platform::readWholeFile(aside, read, 10));
        EXPECT_EQ(read, std::vector<uint8_t>{n});
    }
    ASSERT_TRUE(platform::readWholeFile(path + ".damaged-3", read, 10));
    EXPECT_TRUE(read.empty()) << "an existing file is never replaced";
    // A file that does not exist cannot be set aside, and the empty string reports it.
    EXPECT_EQ(platform::setAside(dir.path() + "/missing", "damaged"), "");
}

TEST(Files, MakeDirectoriesCreatesParents) {
    TempDir dir;
    std::string deep = dir.path() + "/a/b/c";
    EXPECT_TRUE(platform::makeDirectories(deep));
    EXPECT_TRUE(platform::isDirectory(deep));
    // A folder that already exists still counts as success.
    EXPECT_TRUE(platform::makeDirectories(deep));
}

} // namespace
