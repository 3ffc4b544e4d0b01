// Kamikaze path files and the path store.
#include "aliens/Kamikaze.h"

#include "aliens/WaveBytes.h"
#include "engine/KMiscTools.h"
#include "support/TestPlatform.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace {

using testing_support::TempDir;

// The bytes of a path file holding `count` vertical segments (each 20 pixels long) and
// declaring `declared` of them.
std::vector<uint8_t> pathFile(int declared, int count) {
    // The record is 7424 zero bytes. The declared count is written at offset 6688, and up to 10
    // segments of 72 bytes follow from 6696, the last one ending at 7416. Segment i runs down from
    // y = 20i to 20i + 20 with its control points at +5 and +15.
    std::vector<uint8_t> bytes(7424, 0);
    wavebytes::writeLong(bytes.data() + 6688, declared);
    for (int i = 0; i < count && i < 10; i++) {
        KSegment s;
        s.startY = 20 * i;
        s.startCtrlY = 20 * i + 5;
        s.endCtrlY = 20 * i + 15;
        s.endY = 20 * i + 20;
        encodeSegment(s, bytes.data() + 6696 + 72 * i);
    }
    return bytes;
}

void writeFile(const std::string& path, const std::vector<uint8_t>& bytes) {
    FILE* f = std::fopen(path.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
}

TEST(KamikazeFile, SegmentCountIsKeptWithinTheRecord) {
    struct Case {
        int declared;
        size_t truncateTo;
        int expectSegments;
        int expectLastY;
    } cases[] = {
        {3, 7424, 3, 59},      {10, 7424, 10, 199}, {5000, 7424, 10, 199},
        {-7, 7424, 0, -1},     {3, 6000, 0, -1}, // cut before the segment count: empty path
        {3, 6696 + 72, 3, -1},                   // only the first segment survives the cut
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.declared);
        std::vector<uint8_t> bytes = pathFile(c.declared, 10);
        bytes.resize(c.truncateTo);
        CKamikaze k;
        k.loadFromMemory(bytes.data(), bytes.size());
        EXPECT_EQ(k.getSegmentCount(), c.expectSegments);
        if (c.expectLastY >= 0) {
            // Sentinel values make it visible if getPoint writes nothing.
            long x = -5, y = -5, angle = -5;
            ASSERT_TRUE(k.getPoint(k.getPointCount() - 1, &x, &y, &angle));
            EXPECT_EQ(y, c.expectLastY);
            EXPECT_EQ(angle, 179);
        }
    }
}

TEST(KamikazeFile, GetPointOnEmptyOrOutsideLeavesOutputs) {
    CKamikaze k;
    long x = 7, y = 8, a = 9;
    EXPECT_FALSE(k.getPoint(0, &x, &y, &a));
    std::vector<uint8_t> bytes = pathFile(1, 1);
    k.loadFromMemory(bytes.data(), bytes.size());
    EXPECT_EQ(k.getPointCount(), 20);
    // With one 20-pixel segment there are 20 points, so index 20 and -1 are both outside; a failed
    // call leaves the outputs unchanged.
    EXPECT_FALSE(k.getPoint(20, &x, &y, &a));
    EXPECT_FALSE(k.getPoint(-1, &x, &y, &a));
    EXPECT_EQ(x, 7);
    EXPECT_TRUE(k.getPoint(2, &x, &y, &a));
    EXPECT_EQ(y, 2);
}

class KamikazeStore : public testing_support::ScriptedTest {
  protected:
    void SetUp() override {
        ScriptedTest::SetUp();
        std::filesystem::create_directories(dir.path() + "/data/kamikaze");
        // Files are looked up under currentAppPath, so it is pointed at the temporary folder
        // holding data/kamikaze.
        std::snprintf(KMiscTools::currentAppPath, sizeof(KMiscTools::currentAppPath), "%s",
                      dir.path().c_str());
        KMiscTools::setFileSource(true);
    }
    void TearDown() override {
        // Frees the rendered splines and zeroes the count so the next test starts with an empty
        // store.
        for (CKamikaze& k : kamikazeStorage) k.clearRenderedSpline();
        gKamikazeCount = 0;
        ScriptedTest::TearDown();
    }
    void addPath(int n, int segments) {
        writeFile(dir.path() + "/data/kamikaze/kami" + std::to_string(n) + ".spl",
                  pathFile(segments, segments));
    }
    TempDir dir;
};

TEST_F(KamikazeStore, StopsAtTheFirstMissingNumber) {
    for (int n = 0; n < 5; n++) addPath(n, 2);
    // File 5 is missing, so loading stops after kami4 and kami6 is never read; path 4 has two
    // segments, giving 40 points.
    addPath(6, 2);
    initKamikazes();
    EXPECT_EQ(gKamikazeCount, 5);
    EXPECT_EQ(kamikazeStorage[4].getPointCount(), 40);
}

TEST_F(KamikazeStore, NoFilesMeansNoPaths) {
    // Without kami0 nothing loads at all, even though kami1 exists.
    addPath(1, 1);
    initKamikazes();
    EXPECT_EQ(gKamikazeCount, 0);
}

} // namespace
