// Whole-file reads and atomic replacement of the files the game writes.
#include "engine/platform/Files.h"
#include "support/TestPlatform.h"

#include <dirent.h>
#include <string>
#include <sys/stat.h>
#include <vector>

using testing_support::TempDir;

namespace {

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
    EXPECT_EQ(entries(dir.path()), std::vector<std::string>{"preferences.raw"});
}

TEST(Files, FailedWriteKeepsTheOldFile) {
    TempDir dir;
    std::string path = dir.path() + "/prefs.raw";
    std::vector<uint8_t> old(10, 9), read;
    ASSERT_TRUE(platform::writeFileAtomically(path, old.data(), old.size()));
    // A folder where the target would go cannot be replaced by a file.
    std::string blocked = dir.path() + "/blocked";
    ASSERT_TRUE(platform::makeDirectories(blocked + "/inner"));
    EXPECT_FALSE(platform::writeFileAtomically(blocked, old.data(), old.size()));
    EXPECT_FALSE(platform::writeFileAtomically(dir.path() + "/missing/x.raw", old.data(), 1));
    ASSERT_TRUE(platform::readWholeFile(path, read, 1024));
    EXPECT_EQ(read, old);
    EXPECT_EQ(entries(dir.path()).size(), 2u) << "no temporary file is left behind";
}

TEST(Files, ReadWholeFileRefusesOversizedAndMissingFiles) {
    TempDir dir;
    std::string path = dir.path() + "/f";
    std::vector<uint8_t> data(100, 5), read;
    ASSERT_TRUE(platform::writeFileAtomically(path, data.data(), data.size()));
    EXPECT_FALSE(platform::readWholeFile(path, read, 99));
    EXPECT_TRUE(read.empty());
    EXPECT_TRUE(platform::readWholeFile(path, read, 100));
    EXPECT_FALSE(platform::readWholeFile(dir.path() + "/none", read, 100));
}

TEST(Files, MakeDirectoriesCreatesParents) {
    TempDir dir;
    std::string deep = dir.path() + "/a/b/c";
    EXPECT_TRUE(platform::makeDirectories(deep));
    EXPECT_TRUE(platform::isDirectory(deep));
    EXPECT_TRUE(platform::makeDirectories(deep));
}

} // namespace
