// Image decoding from memory: TGA and BMP variants, and hostile input (empty, truncated,
// oversized, random) that must fail cleanly.
#include "engine/ImageDecoder.h"
#include "support/GlTest.h"
#include "support/TestPlatform.h"

#include "engine/platform/Files.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

using image::DecodeStatus;
using testing_support::TempDir;

namespace {

// Limits passed to every decode: one on each side and one on the total pixel count. A 8192 × 8192
// image is within the side limit but 67,108,864 pixels exceed 4096², so the pixel limit rejects
// it.
constexpr int kMaxSide = 8192;
constexpr long kMaxPixels = 4096L * 4096L;

// 2x2: red, green / blue, half-transparent white.
const std::vector<uint8_t> kPixels = {255, 0, 0,   255, 0,   255, 0,   255,
                                      0,   0, 255, 255, 255, 255, 255, 128};

// The file is written by the test support writers into a temporary directory and read back as
// bytes. The directory's lifetime ends with this function, but the bytes are returned by value.
// withAlpha chooses between a 32-bit and a 24-bit BMP.
std::vector<uint8_t> fileBytes(bool tga, bool withAlpha = true) {
    TempDir dir;
    std::string path = dir.path() + (tga ? "/x.tga" : "/x.bmp");
    bool written = tga ? testing_support::writeTga(path, 2, 2, kPixels)
                       : testing_support::writeBmp(path, 2, 2, kPixels, withAlpha);
    std::vector<uint8_t> bytes;
    // On failure the vector comes back empty, and the decode that follows fails in the calling
    // test.
    EXPECT_TRUE(written && platform::readWholeFile(path, bytes, 1 << 20));
    return bytes;
}

DecodeStatus decode(const std::vector<uint8_t>& bytes, image::Image& out) {
    return image::decode(bytes.data(), bytes.size(), kMaxSide, kMaxPixels, out);
}

TEST(ImageDecoding, ReadsTgaAndBmpTopRowFirst) {
    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
        uint8_t lastAlpha;
    };
    const Case cases[] = {
        {"TGA with alpha", fileBytes(true), 128},
        {"32-bit BMP keeps alpha", fileBytes(false, true), 128},
        {"24-bit BMP is opaque", fileBytes(false, false), 255},
    };
    for (const Case& c : cases) {
        image::Image out;
        ASSERT_EQ(decode(c.bytes, out), DecodeStatus::Ok) << c.name;
        EXPECT_EQ(out.width, 2);
        EXPECT_EQ(out.height, 2);
        std::vector<uint8_t> expected = kPixels;
        // Byte 15 is the alpha of the last pixel (pixel 3 × 4 bytes + 3). A 24-bit BMP has no
        // alpha, so the decoder must give 255 there.
        expected[15] = c.lastAlpha;
        EXPECT_EQ(out.rgba, expected) << c.name;
    }
}

TEST(ImageDecoding, TopDownTgaIsNotFlipped) {
    std::vector<uint8_t> bytes = fileBytes(true);
    bytes[17] |= 0x20; // origin at the top: the stored rows are now top row first
    image::Image out;
    ASSERT_EQ(decode(bytes, out), DecodeStatus::Ok);
    // The writer stores the bottom row first, so the first stored row holds blue and then white.
    // Read as the top row, it makes pixel 0 blue: red channel 0, blue channel 255.
    EXPECT_EQ(out.rgba[0], 0) << "the first stored row was the bottom one";
    EXPECT_EQ(out.rgba[2], 255);
}

TEST(ImageDecoding, RejectsWhatItCannotSafelyDecode) {
    std::vector<uint8_t> tga = fileBytes(true);
    std::vector<uint8_t> bmp = fileBytes(false);
    auto withSize = [](std::vector<uint8_t> bytes, int width, int height) {
        // The width is written at bytes 12-13 and the height at 14-15, low byte first.
        bytes[12] = uint8_t(width), bytes[13] = uint8_t(width >> 8);
        bytes[14] = uint8_t(height), bytes[15] = uint8_t(height >> 8);
        return bytes;
    };
    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
        DecodeStatus status;
    };
    const Case cases[] = {
        {"empty", {}, DecodeStatus::Unknown},
        {"text", {'h', 'e', 'l', 'l', 'o'}, DecodeStatus::Unknown},
        {"bmp header cut", std::vector<uint8_t>(bmp.begin(), bmp.begin() + 20),
         DecodeStatus::Unknown},
        {"tga 20000 wide", withSize(tga, 20000, 2), DecodeStatus::TooLarge},
        {"tga 8192 square", withSize(tga, 8192, 8192), DecodeStatus::TooLarge},
        {"tga zero height", withSize(tga, 2, 0), DecodeStatus::Unknown},
        {"tga 4096 square in 34 bytes", withSize(tga, 4096, 4096), DecodeStatus::Truncated},
    };
    for (const Case& c : cases) {
        image::Image out;
        EXPECT_EQ(decode(c.bytes, out), c.status) << c.name;
        // No failing status leaves decoded pixels in the output.
        EXPECT_TRUE(out.rgba.empty()) << c.name;
    }
}

// Run-length TGA of 2 by 2 pixels, 32 bits: a run of two red pixels, then two raw pixels.
std::vector<uint8_t> runLengthTga() {
    std::vector<uint8_t> bytes = {0, 0, 10, 0, 0, 0, 0, 0, 0, 0, 0, 0, 2, 0, 2, 0, 32, 8};
    for (uint8_t b : {0x81, 0, 0, 255, 255, 0x01, 0, 255, 0, 255, 255, 0, 0, 255})
        bytes.push_back(b);
    return bytes;
}

// Every cut inside the pixel data is refused, whatever the layout of the pixels. (The padding
// after the last pixel of a BMP holds none.)
TEST(ImageDecoding, PixelDataShorterThanTheHeaderSaysIsRefused) {
    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
        size_t header;  // bytes before the first pixel
        size_t padding; // bytes after the last one
    };
    const Case cases[] = {
        {"TGA", fileBytes(true), 18, 0},
        {"32-bit BMP", fileBytes(false, true), 54, 0},
        {"24-bit BMP", fileBytes(false, false), 54, 2},
        {"run-length TGA", runLengthTga(), 18, 0},
    };
    for (const Case& c : cases) {
        image::Image out;
        ASSERT_EQ(decode(c.bytes, out), DecodeStatus::Ok) << c.name;
        // Removing the padding still decodes, so the trailing bytes hold no pixel data. For the
        // 24-bit BMP, each 2-pixel row of 6 bytes is padded to 8.
        std::vector<uint8_t> unpadded(c.bytes.begin(), c.bytes.end() - long(c.padding));
        EXPECT_EQ(decode(unpadded, out), DecodeStatus::Ok) << c.name;
        // Every length from the end of the header up to one byte short of the pixel data must be
        // reported Truncated, and no pixels may be produced.
        for (size_t length = c.header; length < unpadded.size(); length++) {
            std::vector<uint8_t> cut(c.bytes.begin(), c.bytes.begin() + long(length));
            EXPECT_EQ(decode(cut, out), DecodeStatus::Truncated) << c.name << " cut to " << length;
            EXPECT_TRUE(out.rgba.empty());
        }
    }
}

TEST(ImageDecoding, TruncatedAndMutatedFilesNeverReadOutOfBounds) {
    // Under the sanitizers any stray read shows; here every outcome must be self-consistent.
    std::mt19937 random(7);
    for (const std::vector<uint8_t>& original : {fileBytes(true), fileBytes(false)}) {
        for (size_t length = 0; length < original.size(); length++) {
            std::vector<uint8_t> cut(original.begin(), original.begin() + long(length));
            image::Image out;
            if (decode(cut, out) == DecodeStatus::Ok) {
                // Whatever a shortened file decodes to, the buffer must match the size it reports.
                EXPECT_EQ(out.rgba.size(), size_t(out.width) * out.height * 4);
            }
        }
        for (int round = 0; round < 3000; round++) {
            std::vector<uint8_t> mutated = original;
            // One to four bytes are overwritten with random values; a new value may happen to
            // equal the old one.
            int flips = 1 + int(random() % 4);
            for (int i = 0; i < flips; i++) mutated[random() % mutated.size()] = uint8_t(random());
            image::Image out;
            if (decode(mutated, out) == DecodeStatus::Ok) {
                EXPECT_EQ(out.rgba.size(), size_t(out.width) * out.height * 4);
                // A mutated header may claim any size, but a successful decode must stay within
                // the pixel limit.
                EXPECT_LE(long(out.width) * out.height, kMaxPixels);
            }
        }
    }
    for (int round = 0; round < 500; round++) {
        // Random bytes of random length from 0 to 255; any that decode must still be consistent.
        std::vector<uint8_t> noise(random() % 256);
        for (uint8_t& byte : noise) byte = uint8_t(random());
        image::Image out;
        if (decode(noise, out) == DecodeStatus::Ok) {
            EXPECT_EQ(out.rgba.size(), size_t(out.width) * out.height * 4);
        }
    }
}

} // namespace
