// The generated alien pictures: every sprite number loads, has its agreed size, and shows
// something at the points where the behaviours fire, beam and burn from.
#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#include <stb/stb_image.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

// A decoded sprite as RGBA bytes, four per pixel, row after row; an empty rgba marks a sprite that
// failed to load.
struct Picture {
    int width = 0, height = 0;
    std::vector<unsigned char> rgba;
    // Alpha is the fourth byte of pixel (x, y): in a 40-wide picture, (2, 1) is at (1 * 40 + 2) *
    // 4 + 3 = 171. Nothing checks bounds, so callers keep x and y inside the picture.
    int alphaAt(int x, int y) const { return rgba[(size_t(y) * width + x) * 4 + 3]; }
};

// The number is zero-padded to two digits, so 7 gives alien07.tga, under the test binary folder
// given at build time.
std::string spritePath(int number) {
    char name[32];
    std::snprintf(name, sizeof name, "alien%02d.tga", number);
    return std::string(VELUNOR_TEST_BINARY_DIR) + "/data/sprites/" + name;
}

// A missing or unreadable file gives an empty vector rather than an error; callers learn of it
// from the size or the failed decode.
std::vector<unsigned char> fileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// stb_image is asked for four channels whatever the file stores, so the copy is width * height * 4
// bytes; on failure the default Picture returns with an empty rgba, and the stb buffer is freed
// once copied.
Picture load(int number) {
    Picture p;
    std::vector<unsigned char> bytes = fileBytes(spritePath(number));
    int channels = 0;
    unsigned char* pixels =
        stbi_load_from_memory(bytes.data(), int(bytes.size()), &p.width, &p.height, &channels, 4);
    if (!pixels) return {};
    p.rgba.assign(pixels, pixels + size_t(p.width) * p.height * 4);
    stbi_image_free(pixels);
    return p;
}

// Sizes the wave files and the behaviours' offsets rely on; frames of one animation share one.
struct Size {
    // Sprite numbers from first to last, both included, share one size; the rows together cover 1
    // to 39 with no gap or overlap.
    int first, last, width, height;
};
const Size kSizes[] = {
    {1, 2, 40, 40},     {3, 6, 44, 48},   {7, 9, 40, 40},   {10, 10, 60, 64},   {11, 11, 36, 40},
    {12, 12, 36, 36},   {13, 13, 40, 44}, {14, 14, 56, 60}, {15, 15, 120, 120}, {16, 16, 110, 110},
    {17, 17, 48, 44},   {18, 18, 36, 36}, {19, 19, 34, 40}, {20, 21, 44, 40},   {22, 24, 56, 56},
    {25, 26, 44, 44},   {27, 27, 40, 44}, {28, 28, 36, 36}, {29, 31, 44, 48},   {32, 32, 48, 44},
    {33, 36, 190, 190}, {37, 37, 40, 40}, {38, 38, 40, 40}, {39, 39, 150, 160},
};

// Bytes 2, 16 and 17 of the TGA header are checked directly because decoding alone would also
// accept a 24-bit picture: type 2 or 10 is true-colour, uncompressed or run-length, and the low
// four bits of byte 17 give the alpha bits.
TEST(DataSprites, EveryNumberIsA32BitTgaOfItsAgreedSize) {
    for (const Size& s : kSizes) {
        for (int n = s.first; n <= s.last; ++n) {
            SCOPED_TRACE("sprite " + std::to_string(n));
            std::vector<unsigned char> bytes = fileBytes(spritePath(n));
            // The 18-byte header makes indexing up to byte 17 valid; an ASSERT ends the whole
            // test, so sprites after a missing one go unchecked.
            ASSERT_GE(bytes.size(), 18u) << spritePath(n);
            EXPECT_TRUE(bytes[2] == 2 || bytes[2] == 10) << "true-colour TGA";
            EXPECT_EQ(bytes[16], 32) << "32 bits per pixel";
            EXPECT_EQ(bytes[17] & 0x0f, 8) << "8 alpha bits";
            Picture p = load(n);
            ASSERT_FALSE(p.rgba.empty());
            EXPECT_EQ(p.width, s.width);
            EXPECT_EQ(p.height, s.height);
        }
    }
}

TEST(DataSprites, CreatureFillsItsFrameAndLeavesTheCornersClear) {
    for (int n = 1; n <= 39; ++n) {
        SCOPED_TRACE("sprite " + std::to_string(n));
        Picture p = load(n);
        ASSERT_FALSE(p.rgba.empty());
        size_t opaque = 0;
        for (int y = 0; y < p.height; ++y)
            for (int x = 0; x < p.width; ++x) opaque += p.alphaAt(x, y) > 128;
        // For a 40 by 40 sprite, 1600 pixels, the opaque count must exceed 400 and stay under
        // 1472.
        double cover = double(opaque) / (double(p.width) * p.height);
        EXPECT_GT(cover, 0.25) << "a silhouette that reads at its size";
        EXPECT_LT(cover, 0.92) << "a shape, not a filled box";
        // Only the top-left and bottom-right corners are sampled.
        EXPECT_LT(p.alphaAt(0, 0), 16) << "corners stay see-through";
        EXPECT_LT(p.alphaAt(p.width - 1, p.height - 1), 16);
    }
}

// Points (image coordinates, picture facing up) where the game fires beams, bullets or jets
// from: the creature must have a body part there, not empty air.
TEST(DataSprites, EmittersSitOnTheCreature) {
    struct Point {
        int sprite, x, y;
        const char* what;
    };
    const Point points[] = {
        {10, 30, 20, "carrier beam origin on the centre line"},
        {14, 28, 8, "cobra nose where the sight line starts"},
        {15, 60, 8, "turret muzzle 55 px above the centre"},
        {15, 60, 60, "turret centre"},
        {16, 38, 15, "laser boss emitter (screen 72, 95)"},
        {16, 75, 15, "laser boss emitter (screen 35, 95)"},
        {17, 8, 8, "wolf missile flame (screen 40, 36)"},
        {17, 40, 8, "wolf missile flame (screen 5, 36)"},
        {22, 28, 6, "laser alien maw"},
        {33, 95, 6, "elephant trunk gun"},
        {33, 39, 6, "elephant laser tusk (screen x 147..155)"},
        {33, 138, 6, "elephant laser tusk (screen x 48..56)"},
        {35, 95, 6, "furious elephant trunk gun"},
        {39, 24, 12, "shark jet (screen 126, 150)"},
        {39, 129, 12, "shark jet (screen 21, 150)"},
        {39, 10, 92, "shark side gun"},
        {39, 143, 92, "shark side gun"},
    };
    for (const Point& pt : points) {
        SCOPED_TRACE(std::to_string(pt.sprite) + ": " + pt.what);
        Picture p = load(pt.sprite);
        ASSERT_FALSE(p.rgba.empty());
        // A 9 by 9 window around the point, clipped to the picture, passes if any pixel in it has
        // alpha above 200; for {17, 8, 8} that is x and y from 4 to 12.
        int best = 0;
        for (int dy = -4; dy <= 4; ++dy)
            for (int dx = -4; dx <= 4; ++dx) {
                int x = pt.x + dx, y = pt.y + dy;
                if (x >= 0 && y >= 0 && x < p.width && y < p.height)
                    best = std::max(best, p.alphaAt(x, y));
            }
        EXPECT_GT(best, 200);
    }
}

} // namespace
