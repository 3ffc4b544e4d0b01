// Wave files: size check, little-endian field decoding, bounds of counts and accessors.
#include "aliens/AlienWave.h"

#include "aliens/WaveBytes.h"
#include "support/TestPlatform.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace {

using namespace wavebytes;
using testing_support::TempDir;

// Layer records start at byte 544. The header before them holds the scroll height at 276, the
// title at 284 and the layer count, a short, at 540.
constexpr size_t kLayer0 = 544;
constexpr size_t kAlien0 = kLayer0 + 288;

// Each layer record is 7424 bytes; 32 of them end at 544 + 32 * 7424 = 238112, within the
// 238120-byte file.
size_t layerAt(int l) {
    return kLayer0 + size_t(l) * 7424;
}
// Each layer holds 32 alien slots of 200 bytes from its byte 288, ending at 288 + 6400 = 6688. The
// segment count sits there, and segment records start at 6696, 72 bytes apart.
size_t alienAt(int l, int s) {
    return layerAt(l) + 288 + size_t(s) * 200;
}

std::vector<uint8_t> emptyWave(int16_t layers) {
    // A zeroed file of the exact size, with only the layer count set.
    std::vector<uint8_t> bytes(kWaveFileSize, 0);
    writeShort(bytes.data() + 540, layers);
    return bytes;
}

void writeFile(const std::string& path, const std::vector<uint8_t>& bytes) {
    FILE* f = std::fopen(path.c_str(), "wb");
    // ASSERT in a void helper leaves only the helper, not the test.
    ASSERT_NE(f, nullptr);
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
}

class WaveFile : public testing_support::ScriptedTest {
  protected:
    // One wave object serves the whole test, so each case loads over what the last one left.
    std::unique_ptr<CAlienWave> wave = std::make_unique<CAlienWave>();
    TempDir dir;
};

TEST_F(WaveFile, OnlyTheExactSizeIsAccepted) {
    struct Case {
        long size; // -1: no file at all
        bool ok;
    } cases[] = {{-1, false}, {0, false}, {238119, false}, {238121, false}, {238120, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.size);
        os->messageBoxes.clear();
        std::string path = dir.path() + "/w" + std::to_string(c.size) + ".wave";
        if (c.size >= 0) {
            std::vector<uint8_t> bytes = emptyWave(3);
            // Cuts the file short, or pads it with 0x5a bytes; at 238120 it stays as it is.
            bytes.resize(size_t(c.size), 0x5a);
            writeFile(path, bytes);
        }
        EXPECT_EQ(wave->openWave(path.c_str()), c.ok);
        if (c.ok) {
            EXPECT_TRUE(os->messageBoxes.empty());
        } else {
            ASSERT_EQ(os->messageBoxes.size(), 1u);
            EXPECT_EQ(os->messageBoxes[0].first, "error");
            EXPECT_EQ(os->messageBoxes[0].second, "level size is not matching");
        }
    }
    os->messageBoxes.clear();
    // A null path fails with no message box.
    EXPECT_FALSE(wave->openWave(nullptr));
    EXPECT_TRUE(os->messageBoxes.empty());
}

TEST_F(WaveFile, FailedLoadLeavesTheWaveAsItWas) {
    std::vector<uint8_t> bytes = emptyWave(2);
    std::strcpy(reinterpret_cast<char*>(bytes.data() + 284), "Kept");
    ASSERT_TRUE(wave->loadFromMemory(bytes.data(), bytes.size()));
    std::vector<uint8_t> junk(kWaveFileSize - 1, 0xff);
    // The junk is one byte short, so the load fails and the title and layer count from the first
    // load must remain.
    EXPECT_FALSE(wave->loadFromMemory(junk.data(), junk.size()));
    EXPECT_STREQ(wave->getTitle(), "Kept");
    EXPECT_EQ(wave->getLayerCount(), 2);
}

TEST_F(WaveFile, FieldsAreDecodedFromLittleEndianAtTheirOffsets) {
    std::vector<uint8_t> b = emptyWave(2);
    uint8_t* d = b.data();
    writeLong(d + 276, 912);
    // Twelve bytes copy the eleven letters and the terminating zero.
    std::memcpy(d + 284, "Green Hills", 12);
    size_t l1 = layerAt(1);
    writeLong(d + l1 + 4, 333);
    writeLong(d + l1 + 276, -1);
    writeLong(d + l1 + 6688, 2);
    // Segment 1 starts at 6696 + 72; its start x is 8 bytes into the record and its end control y
    // is 64 bytes in.
    writeDouble(d + l1 + 6696 + 72 + 8, 12.5);   // segment 1 start x
    writeDouble(d + l1 + 6696 + 72 + 64, -0.25); // segment 1 end control y
    size_t a = alienAt(1, 5);
    writeLong(d + a + 0, 7);
    writeFloat(d + a + 28, 410.5f);
    writeFloat(d + a + 32, 120.25f);
    writeFloat(d + a + 60, 48);
    writeFloat(d + a + 64, 40);
    // The alive flag is a single byte at +81, between the floats at +64 and the long at +84.
    d[a + 81] = 1;
    writeLong(d + a + 84, 4);
    writeLong(d + a + 148, 123456);
    writeFloat(d + a + 164, 3.5f);
    writeFloat(d + a + 184, 9.0f);
    writeLong(d + a + 192, 0x7fffffff); // a stale path reference means nothing

    ASSERT_TRUE(wave->loadFromMemory(d, b.size()));
    EXPECT_EQ(wave->getScrollHeight(), 912);
    EXPECT_STREQ(wave->getTitle(), "Green Hills");
    EXPECT_EQ(wave->getLayerCount(), 2);
    sWaveLayer* layer = wave->getLayerPtr(1);
    ASSERT_NE(layer, nullptr);
    EXPECT_EQ(layer->triggerPos, 333);
    EXPECT_EQ(layer->bonus, -1);
    EXPECT_EQ(wave->getSegmentCount(1), 2);
    float x0 = 0, cy1 = 0;
    EXPECT_TRUE(
        wave->getSegment(1, 1, &x0, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, &cy1));
    EXPECT_EQ(x0, 12.5f);
    EXPECT_EQ(cy1, -0.25f);
    sAlien* alien = wave->getPtrAlien(1, 5);
    ASSERT_NE(alien, nullptr);
    EXPECT_EQ(alien->type, 7);
    EXPECT_EQ(alien->targetX, 410.5f);
    EXPECT_EQ(alien->targetY, 120.25f);
    EXPECT_EQ(alien->width, 48);
    EXPECT_EQ(alien->height, 40);
    EXPECT_EQ(alien->alive, 1);
    EXPECT_EQ(alien->state, 4);
    EXPECT_EQ(alien->diveTimer, 123456);
    EXPECT_EQ(alien->hitBottom, 3.5f);
    // reserved172 begins at +172, so element 3 sits at 172 + 3 * 4 = 184.
    EXPECT_EQ(alien->reserved172[3], 9.0f);
    // The pointer field is null after a load, whatever the file holds at +192.
    EXPECT_EQ(alien->kamikaze, nullptr);
    // Slot 5 is the only slot with a type and alive 1.
    EXPECT_EQ(wave->getAlienCount(1), 1);
}

TEST_F(WaveFile, CountsAreKeptWithinTheRecords) {
    struct Case {
        int16_t layers;
        int32_t segments;
        int expectLayers, expectSegments;
    } cases[] = {{1, 0, 1, 0},   {32, 10, 32, 10}, {33, 11, 32, 10},
                 {-5, -1, 0, 0}, {0, 3, 0, 0},     {32767, 2000000000, 32, 10}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.layers);
        std::vector<uint8_t> b = emptyWave(c.layers);
        writeLong(b.data() + layerAt(0) + 6688, c.segments);
        ASSERT_TRUE(wave->loadFromMemory(b.data(), b.size()));
        EXPECT_EQ(wave->getLayerCount(), c.expectLayers);
        EXPECT_EQ(wave->getSegmentCount(0), c.expectSegments);
        wave->renderSpline(0);
        long count = -1;
        wave->getPrecalculatedSplinePtr(0, &count);
        // Rendering and reading back must never give a negative point count.
        EXPECT_GE(count, 0);
    }
}

TEST_F(WaveFile, InvalidLayersAndSlotsAnswerNothing) {
    std::vector<uint8_t> b = emptyWave(3);
    // Layer 3 is past the count of 3, so the segment count written there is never reported.
    writeLong(b.data() + layerAt(3) + 6688, 1);
    ASSERT_TRUE(wave->loadFromMemory(b.data(), b.size()));
    struct Case {
        long layer, slot;
        bool valid;
    } cases[] = {{0, 0, true},   {2, 31, true},  {-1, 0, false}, {3, 0, false},
                 {32, 0, false}, {0, -1, false}, {0, 32, false}, {1 << 20, 1, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.layer << "/" << c.slot);
        EXPECT_EQ(wave->getPtrAlien(c.layer, c.slot) != nullptr, c.valid);
        // Every layer here is empty, so even valid layers report 0 segments and 0 aliens.
        if (c.slot == 0) {
            EXPECT_EQ(wave->getLayerPtr(c.layer) != nullptr, c.valid);
            EXPECT_EQ(wave->getSegmentCount(c.layer), 0);
            EXPECT_EQ(wave->getAlienCount(c.layer), 0);
        }
    }
    float out = 77;
    // Index 10 and above is refused, as is -1, and the outputs are left untouched.
    for (long seg : {-1L, 10L, 63L, 64L})
        EXPECT_FALSE(wave->getSegment(0, seg, &out, &out, &out, &out, &out, &out, &out, &out));
    // Segment 9 is accepted even though the layer's count is 0, so the bound is the 10 records
    // rather than the count. Null outputs are allowed.
    EXPECT_TRUE(wave->getSegment(0, 9, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                                 nullptr, nullptr));
    EXPECT_EQ(out, 77);
    long count = 99;
    EXPECT_EQ(wave->getPrecalculatedSplinePtr(3, &count), nullptr);
    EXPECT_EQ(count, 0);
    wave->renderSpline(0); // no segments
    count = 99;
    EXPECT_EQ(wave->getPrecalculatedSplinePtr(0, &count), nullptr);
    EXPECT_EQ(count, 0);
    // Layer indices out of range must simply return.
    wave->clearRenderedSpline(-1);
    wave->clearRenderedSpline(40);
}

TEST_F(WaveFile, AlienCountNeedsATypeAndAliveExactlyOne) {
    std::vector<uint8_t> b = emptyWave(1);
    struct {
        int32_t type;
        uint8_t alive;
    } slots[] = {{4, 1}, {1, 0}, {0, 1}, {5, 2}, {6, 0}, {25, 1}};
    for (int s = 0; s < 6; s++) {
        writeLong(b.data() + alienAt(0, s), slots[s].type);
        b[alienAt(0, s) + 81] = slots[s].alive;
    }
    ASSERT_TRUE(wave->loadFromMemory(b.data(), b.size()));
    EXPECT_EQ(wave->getAlienCount(0), 2);
}

TEST_F(WaveFile, RenderedPathsStartEmptyAndFollowTheSegments) {
    std::vector<uint8_t> b = emptyWave(1);
    size_t l = layerAt(0);
    // One segment runs level at y 100 from x 850 to x 400, moving left.
    writeLong(b.data() + l + 6688, 1);
    KSegment s;
    s.startX = 850, s.startCtrlX = 700, s.endCtrlX = 500, s.endX = 400;
    s.startY = s.startCtrlY = s.endCtrlY = s.endY = 100;
    encodeSegment(s, b.data() + l + 6696);
    // Nonzero bytes after the segments must not make a rendered path appear before renderSpline.
    writeLong(b.data() + l + 7416, 0x12345678);
    writeLong(b.data() + l + 7420, 4000);
    ASSERT_TRUE(wave->loadFromMemory(b.data(), b.size()));
    long count = -1;
    EXPECT_EQ(wave->getPrecalculatedSplinePtr(0, &count), nullptr);
    EXPECT_EQ(count, 0);
    wave->renderSpline(0);
    const sPathPoint* p = wave->getPrecalculatedSplinePtr(0, &count);
    ASSERT_NE(p, nullptr);
    // The expected 451 points span the 450-unit run from 850 to 400.
    EXPECT_EQ(count, 451);
    EXPECT_EQ(p[0].x, 850);
    EXPECT_EQ(p[count - 1].x, 400);
    // Travel to the left along a level line gives an angle of 90.
    EXPECT_EQ(p[10].angle, 90);
}

TEST_F(WaveFile, EncodingGivesBackTheFileBytes) {
    std::mt19937 rng(7);
    // Random bytes from a fixed seed, so every run tests the same file.
    std::vector<uint8_t> b(kWaveFileSize);
    for (uint8_t& v : b) v = uint8_t(rng());
    // What the reader keeps within bounds, and the bytes that mean nothing in a file.
    writeShort(b.data() + 540, 17);
    std::memset(b.data() + 542, 0, 2);
    for (int l = 0; l < 32; l++) {
        writeLong(b.data() + layerAt(l) + 6688, l % 11);
        std::memset(b.data() + layerAt(l) + 6692, 0, 4);
        std::memset(b.data() + layerAt(l) + 7416, 0, 4);
        for (int s = 0; s < 32; s++) std::memset(b.data() + alienAt(l, s) + 192, 0, 4);
    }
    // Ends the title at its last byte, 284 + 255.
    b[284 + 255] = 0;
    ASSERT_TRUE(wave->loadFromMemory(b.data(), b.size()));
    std::vector<uint8_t> again(kWaveFileSize);
    wave->encode(again.data());
    // ASSERT stops at the first byte that differs, rather than reporting thousands.
    for (size_t i = 0; i < b.size(); i++) ASSERT_EQ(again[i], b[i]) << "offset " << i;
}

// Files of any content load and render within their records.
TEST_F(WaveFile, RandomContentStaysWithinBounds) {
    std::mt19937 rng(11);
    for (int round = 0; round < 6; round++) {
        std::vector<uint8_t> b(kWaveFileSize);
        for (uint8_t& v : b) v = uint8_t(rng());
        ASSERT_TRUE(wave->loadFromMemory(b.data(), b.size()));
        EXPECT_LE(wave->getLayerCount(), 32);
        for (int l = 0; l < wave->getLayerCount(); l++) {
            EXPECT_LE(wave->getSegmentCount(l), 10);
            wave->renderSpline(l);
            long count = 0;
            wave->getPrecalculatedSplinePtr(l, &count);
            // At most 501 points for each of the 10 segments a layer can hold.
            EXPECT_LE(count, 10 * 501);
        }
        CKamikaze path;
        // The random offset (below 200000) plus length (below 9000) stays under 209000, inside the
        // 238120-byte buffer.
        path.loadFromMemory(b.data() + rng() % 200000, rng() % 9000);
        EXPECT_LE(path.getPointCount(), 10 * 501);
    }
}

} // namespace
