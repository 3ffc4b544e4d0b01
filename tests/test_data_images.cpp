// The generated pictures of the data folder: sizes, weapons-sheet rectangles, glyph tables.
#include "game/Fonts.h"
#include "ship/ParticleKinds.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#include <stb/stb_image.h>
#pragma GCC diagnostic pop

namespace {

// A decoded RGBA picture of the build's data folder.
struct Picture {
    int width = 0, height = 0, channels = 0;
    std::vector<unsigned char> rgba;

    unsigned char alpha(int x, int y) const {
        return rgba[(static_cast<size_t>(y) * width + x) * 4 + 3];
    }
    // Whether any pixel of the rectangle (right and bottom exclusive) is visible.
    bool anyInk(int l, int t, int r, int b, int* inkL = nullptr, int* inkT = nullptr,
                int* inkR = nullptr, int* inkB = nullptr) const {
        int x0 = r, y0 = b, x1 = l - 1, y1 = t - 1;
        for (int y = std::max(t, 0); y < std::min(b, height); ++y)
            for (int x = std::max(l, 0); x < std::min(r, width); ++x)
                if (alpha(x, y) > 0) {
                    x0 = std::min(x0, x), y0 = std::min(y0, y);
                    x1 = std::max(x1, x), y1 = std::max(y1, y);
                }
        if (inkL) *inkL = x0, *inkT = y0, *inkR = x1, *inkB = y1;
        return x1 >= x0;
    }
};

Picture load(const std::string& relative) {
    Picture p;
    const std::string path = std::string(VELUNOR_TEST_BINARY_DIR) + "/data/" + relative;
    stbi_uc* data = stbi_load(path.c_str(), &p.width, &p.height, &p.channels, 4);
    if (data) {
        p.rgba.assign(data, data + static_cast<size_t>(p.width) * p.height * 4);
        stbi_image_free(data);
    }
    return p;
}

struct SizeCase {
    const char* file;
    int width, height; // 0: any size
};

// Sizes the game's drawing code relies on; 0 where the picture's own size is used.
const SizeCase kSizes[] = {
    {"gfx/shippy.tga", 46, 210},
    {"gfx/weapons.tga", 512, 512},
    {"gfx/bar1.tga", 800, 120},
    {"gfx/planet1.tga", 800, 512},
    {"gfx/planet2.tga", 512, 512},
    {"gfx/jungle.tga", 0, 0},
    {"gfx/marine.tga", 0, 0},
    {"gfx/water.tga", 0, 0},
    {"gfx/volcano.tga", 0, 0},
    {"gfx/lava.tga", 0, 0},
    {"gfx/ways.bmp", 800, 600},
    {"gfx/waysblack.bmp", 800, 600},
    {"gfx/options.bmp", 800, 600},
    {"gfx/gameover.bmp", 800, 600},
    {"gfx/eagle.bmp", 800, 600},
    {"gfx/tiger.bmp", 800, 600},
    {"gfx/dragon.bmp", 800, 600},
    {"gfx/congratext.tga", 0, 0},
    {"gfx/mouse.tga", 0, 0},
    {"gfx/tamsu.bmp", 0, 0},
    {"gfx/logo1.bmp", 0, 0},
    {"gfx/orvasto.bmp", 0, 0},
    {"gfx/zun.bmp", 0, 0},
    {"gfx/trebuchet.tga", 0, 0},
    {"gfx/fonte2.tga", 0, 0},
    {"gfx/rotw.tga", 0, 0},
    {"gfx/bonus/shield.tga", 0, 0},
    {"gfx/bonus/speedup.tga", 0, 0},
    {"gfx/bonus/powerup.tga", 0, 0},
    {"gfx/bonus/bonus1000.tga", 0, 0},
    {"gfx/bonus/maxpower.tga", 0, 0},
    {"gfx/bonus/smartbomb.tga", 0, 0},
    {"gfx/bonus/autofire.tga", 0, 0},
    {"gfx/bonus/electro.tga", 0, 0},
};

TEST(DataImages, EveryPictureLoadsWithItsSize) {
    for (const SizeCase& c : kSizes) {
        SCOPED_TRACE(c.file);
        const Picture p = load(c.file);
        ASSERT_FALSE(p.rgba.empty()) << "does not load";
        if (c.width) {
            EXPECT_EQ(p.width, c.width);
            EXPECT_EQ(p.height, c.height);
        }
        EXPECT_TRUE(p.anyInk(0, 0, p.width, p.height)) << "entirely transparent";
    }
}

TEST(DataImages, PicturesFitWhereTheGameDrawsThem) {
    // The title items are cut from rows 0-96, 112 columns wide.
    const Picture items = load("gfx/tamsu.bmp");
    EXPECT_GE(items.width, 112);
    EXPECT_GE(items.height, 97);
    // The overlay of the ending is drawn at x 280 (eagle) and must stay on the screen.
    const Picture overlay = load("gfx/congratext.tga");
    EXPECT_LE(overlay.width, 800 - 280);
    EXPECT_LE(overlay.height, 600 - 10);
    // Bonus items are collected by touch: a sensible size for falling pickups.
    for (const char* bonus : {"shield", "speedup", "powerup", "bonus1000", "maxpower", "smartbomb",
                              "autofire", "electro"}) {
        const Picture p = load(std::string("gfx/bonus/") + bonus + ".tga");
        EXPECT_GE(p.width, 16) << bonus;
        EXPECT_LE(p.width, 64) << bonus;
    }
}

TEST(DataImages, GameOverPictureLetsTheFrozenGameShowThrough) {
    const Picture p = load("gfx/gameover.bmp");
    ASSERT_FALSE(p.rgba.empty());
    EXPECT_EQ(p.channels, 4);
    EXPECT_EQ(p.alpha(5, 5), 0); // corners are clear
    EXPECT_EQ(p.alpha(795, 300), 0);
    EXPECT_TRUE(p.anyInk(200, 150, 600, 450)); // the title is in the middle
}

TEST(DataImages, TilesAreSeamless) {
    // Opposite edges of a tile must continue each other: compare edge rows and columns.
    for (const char* file :
         {"gfx/jungle.tga", "gfx/marine.tga", "gfx/water.tga", "gfx/volcano.tga", "gfx/lava.tga"}) {
        SCOPED_TRACE(file);
        const Picture p = load(file);
        ASSERT_FALSE(p.rgba.empty());
        auto diff = [&](int x0, int y0, int x1, int y1) {
            int d = 0;
            for (int c = 0; c < 4; ++c)
                d += std::abs(p.rgba[(static_cast<size_t>(y0) * p.width + x0) * 4 + c] -
                              p.rgba[(static_cast<size_t>(y1) * p.width + x1) * 4 + c]);
            return d;
        };
        // Sum of differences between column c and c + 1 (wrapping) and row r and r + 1.
        auto seam = [&](int c, int r) {
            double sum = 0;
            for (int y = 0; y < p.height; ++y) sum += diff(c, y, (c + 1) % p.width, y);
            for (int x = 0; x < p.width; ++x) sum += diff(x, r, x, (r + 1) % p.height);
            return sum;
        };
        const double across = seam(p.width - 1, p.height - 1);
        double inside = 0;
        for (int k = 1; k <= 16; ++k) inside += seam(p.width * k / 17, p.height * k / 17) / 16;
        EXPECT_LE(across, inside * 1.5 + 1000);
    }
}

struct NamedRect {
    std::string name;
    int l, t, r, b;
};

std::vector<NamedRect> weaponRects() {
    std::vector<NamedRect> out;
    std::ifstream in(std::string(VELUNOR_TEST_SOURCE_DIR) + "/assets/gfx/weapons-rects.txt");
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#') continue;
        std::istringstream ls(line);
        NamedRect r;
        if (ls >> r.name >> r.l >> r.t >> r.r >> r.b) out.push_back(r);
    }
    return out;
}

TEST(DataImages, EveryWeaponsRectangleHoldsASpriteThatFillsIt) {
    const Picture sheet = load("gfx/weapons.tga");
    ASSERT_EQ(sheet.width, 512);
    const std::vector<NamedRect> rects = weaponRects();
    ASSERT_GE(rects.size(), 50u);
    for (const NamedRect& r : rects) {
        SCOPED_TRACE(r.name);
        int l, t, rr, b;
        ASSERT_TRUE(sheet.anyInk(r.l, r.t, r.r, r.b, &l, &t, &rr, &b)) << "empty";
        // The ink spans most of the rectangle, so zoomed and rotated uses look right.
        EXPECT_GE((rr - l + 1) * 10, (r.r - r.l) * 6);
        EXPECT_GE((b - t + 1) * 10, (r.b - r.t) * 6);
    }
}

int count(const KFont* table) {
    int n = 0;
    while (table[n].character) ++n;
    return n;
}

struct FixedGlyph {
    const KFont* table;
    char character;
    KFont expected;
};

// The first record of a character, as the game's lookup finds it.
const KFont* lookup(const KFont* table, char c) {
    for (const KFont* g = table; g->character; ++g)
        if (g->character == c) return g;
    return nullptr;
}

// The shock wave is drawn without its middle, so every texel a sample there can read (bilinear
// sampling reaches texels up to a diagonal away) must be transparent.
TEST(DataImages, ShockWaveMiddleHoldsNoInk) {
    const Picture sheet = load("gfx/weapons.tga");
    ASSERT_EQ(sheet.width, 512);
    const std::vector<NamedRect> rects = weaponRects();
    auto wave = std::find_if(rects.begin(), rects.end(),
                             [](const NamedRect& r) { return r.name == "explosion-18"; });
    ASSERT_NE(wave, rects.end());
    const float cx = (wave->l + wave->r) / 2.0f, cy = (wave->t + wave->b) / 2.0f;
    const float reach = explosion::kShockWaveClearRadius + std::sqrt(2.0f);
    int inked = 0;
    for (int y = wave->t; y < wave->b; ++y)
        for (int x = wave->l; x < wave->r; ++x)
            if (std::hypot(x + 0.5f - cx, y + 0.5f - cy) <= reach && sheet.alpha(x, y) > 0) ++inked;
    EXPECT_EQ(inked, 0);
}

TEST(DataImages, GlyphTablesHaveTheFixedRowsAndOrder) {
    const FixedGlyph fixed[] = {
        {theTextFont, 'A', {'A', 1, 14, 8, 22, 8, 9}},
        {theTextFont, 'W', {'W', 214, 14, 225, 22, 12, 9}},
        {theTextFont, 'Q', {'Q', 156, 14, 164, 24, 9, 11}},
        {theTextFont, 'j', {'j', 102, 44, 106, 55, 5, 12}},
        {theTextFont, ' ', {' ', 0, 0, 10, 1, 10, 1}},
        {bonusFont, ' ', {' ', 0, 0, 7, 2, 7, 2}},
        {bonusFont, 'A', {'A', 6, 8, 14, 17, 9, 10}},
        {bonusFont, 'g', {'g', 68, 59, 74, 71, 7, 13}},
        {bonusFont, '/', {'/', 97, 109, 108, 121, 12, 13}},
    };
    for (const FixedGlyph& f : fixed) {
        SCOPED_TRACE(std::string(1, f.character));
        const KFont* g = lookup(f.table, f.character);
        ASSERT_NE(g, nullptr);
        EXPECT_EQ(g->left, f.expected.left);
        EXPECT_EQ(g->top, f.expected.top);
        EXPECT_EQ(g->right, f.expected.right);
        EXPECT_EQ(g->bottom, f.expected.bottom);
        EXPECT_EQ(g->advance, f.expected.advance);
        EXPECT_EQ(g->height, f.expected.height);
    }
    const std::string textOrder = std::string("ABCDEFGHIJKLMNOPQRSTUVWXYZ") +
                                  "ABbdfhijkltacegmnopqrsuvwxyz" + "ABCEGIKNOPQ0123456789$" +
                                  "ABCDEF!/-*&@;<>+-,;." + " ";
    const std::string bonusOrder =
        std::string(" ABCDEFGHIJKLMNOPQRSTUVWXYZ") + "abcdefghijklmnopqrstuvwxyz0123456789/@.?!";
    ASSERT_EQ(count(theTextFont), 97);
    ASSERT_EQ(count(bonusFont), 68);
    for (int i = 0; i < 97; ++i) EXPECT_EQ(theTextFont[i].character, textOrder[i]) << i;
    for (int i = 0; i < 68; ++i) EXPECT_EQ(bonusFont[i].character, bonusOrder[i]) << i;
}

TEST(DataImages, GlyphRecordsMatchTheirPictures) {
    struct FontCase {
        const char* file;
        const KFont* table;
    };
    for (const FontCase& f :
         {FontCase{"gfx/trebuchet.tga", theTextFont}, FontCase{"gfx/fonte2.tga", bonusFont}}) {
        SCOPED_TRACE(f.file);
        const Picture p = load(f.file);
        ASSERT_FALSE(p.rgba.empty());
        for (const KFont* g = f.table; g->character; ++g) {
            SCOPED_TRACE(std::string(1, g->character));
            ASSERT_LT(g->right, p.width);
            ASSERT_LT(g->bottom, p.height);
            if (g->character == ' ') {
                EXPECT_FALSE(p.anyInk(g->left, g->top, g->right + 1, g->bottom + 1));
                continue;
            }
            EXPECT_EQ(g->advance, g->right - g->left + 1);
            EXPECT_EQ(g->height, g->bottom - g->top + 1);
            // The record's columns are exactly the glyph's ink, with nothing in the
            // columns just beside it.
            int l, t, r, b;
            ASSERT_TRUE(p.anyInk(g->left, g->top, g->right + 1, g->bottom + 1, &l, &t, &r, &b));
            EXPECT_EQ(l, g->left);
            EXPECT_EQ(r, g->right);
            EXPECT_FALSE(p.anyInk(g->left - 1, g->top, g->left, g->bottom + 1));
            EXPECT_FALSE(p.anyInk(g->right + 1, g->top, g->right + 2, g->bottom + 1));
        }
    }
}

TEST(DataImages, HighScoreDigitsLieExactlyInTheirRectangles) {
    // The game's table of the high-score digits (left, top, right, bottom); every digit's ink
    // must fill its rectangle exactly, or digits would be cut or drawn with gaps.
    const int digits[10][4] = {{5, 12, 14, 31},   {18, 12, 23, 30}, {26, 12, 35, 30},
                               {38, 12, 47, 31},  {50, 12, 61, 30}, {64, 12, 73, 31},
                               {76, 12, 85, 31},  {88, 12, 97, 30}, {101, 12, 109, 31},
                               {113, 12, 121, 31}};
    const Picture p = load("gfx/rotw.tga");
    ASSERT_FALSE(p.rgba.empty());
    for (int d = 0; d < 10; ++d) {
        SCOPED_TRACE(d);
        const int* r = digits[d];
        int l, t, rr, b;
        // Look a few pixels around the rectangle, so that ink spilling out is seen too.
        ASSERT_TRUE(p.anyInk(r[0] - 2, r[1] - 4, r[2] + 3, r[3] + 5, &l, &t, &rr, &b));
        EXPECT_EQ(l, r[0]);
        EXPECT_EQ(t, r[1]);
        EXPECT_EQ(rr, r[2]);
        EXPECT_EQ(b, r[3]);
    }
}

} // namespace
