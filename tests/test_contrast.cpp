// The contrast tool: its compositing against the game's blends, the ratio it reads at one place,
// the seam figure of the space strips, and the shipped art held to the readability goals.
#include "Figures.h"
#include "Measure.h"

#include "game/Fonts.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

using contrast::Blend;
using contrast::Picture;
using contrast::Rgb;
using contrast::Screen;

Screen filled(int w, int h, Rgb colour) {
    Screen s(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) s.at(x, y) = colour;
    return s;
}

// The draw calls' arithmetic: blitRect ignores alpha, normal mode mixes, the weapons sheet's
// mode adds light up to white, and the drawing colour's alpha scales the source's.
TEST(ContrastScreen, BlendsAsTheGameDraws) {
    struct Case {
        const char* what;
        std::vector<unsigned char> source; // one RGBA pixel
        Blend blend;
        float tintAlpha;
        Rgb ground, expected;
    };
    const Case cases[] = {
        {"opaque", {255, 0, 0, 0}, Blend::Opaque, 1, {0, 0, 1}, {1, 0, 0}},
        {"normal", {255, 0, 0, 255}, Blend::Normal, 0.5f, {0, 0, 1}, {0.5f, 0, 0.5f}},
        {"normal, picture alpha", {0, 255, 0, 51}, Blend::Normal, 1, {0, 0, 0}, {0, 0.2f, 0}},
        {"additive clamps", {255, 255, 0, 255}, Blend::Add, 0.5f, {0.8f, 0, 0}, {1, 0.5f, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Screen s = filled(1, 1, c.ground);
        s.blit(Picture(1, 1, c.source), {0, 0, 1, 1}, 0, 0, c.blend, {1, 1, 1, c.tintAlpha});
        EXPECT_NEAR(s.at(0, 0).r, c.expected.r, 0.01f);
        EXPECT_NEAR(s.at(0, 0).g, c.expected.g, 0.01f);
        EXPECT_NEAR(s.at(0, 0).b, c.expected.b, 0.01f);
    }
}

// A 6 x 6 sprite: a white 4 x 4 core in a black rim, on an 8 x 8 sheet.
Picture coreAndRim() {
    std::vector<unsigned char> rgba(8 * 8 * 4, 0);
    for (int y = 1; y < 7; ++y)
        for (int x = 1; x < 7; ++x) {
            const unsigned char v = (x >= 2 && x < 6 && y >= 2 && y < 6) ? 255 : 0;
            unsigned char* p = &rgba[(y * 8 + x) * 4];
            p[0] = p[1] = p[2] = v;
            p[3] = 255;
        }
    return Picture(8, 8, rgba);
}

// The core is read against the light parts of the ground, the dark rim against its dark parts
// and only where the sprite is drawn normally: an added glow cannot darken anything.
TEST(ContrastMeasure, CoreAgainstLightGroundRimAgainstDarkGround) {
    contrast::Pictures pics;
    pics.weapons = coreAndRim();
    const float grey = contrast::luminance({0.5f, 0.5f, 0.5f});
    Screen checker(40, 40);
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 40; ++x)
            checker.at(x, y) = ((x / 2 + y / 2) % 2) ? Rgb{1, 1, 1} : Rgb{0, 0, 0};
    struct Case {
        const char* what;
        Blend blend;
        Screen ground;
        float expected;
    };
    const Case cases[] = {
        {"normal on grey: the rim wins", Blend::Normal, filled(40, 40, {0.5f, 0.5f, 0.5f}),
         (grey + 0.05f) / 0.05f},
        {"added on grey: only the core", Blend::Add, filled(40, 40, {0.5f, 0.5f, 0.5f}),
         1.05f / (grey + 0.05f)},
        {"normal on black: the core", Blend::Normal, filled(40, 40, {0, 0, 0}), 21},
        {"normal on a busy checker", Blend::Normal, checker, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        contrast::Subject s;
        s.rect = {0, 0, 8, 8};
        s.blend = c.blend;
        EXPECT_NEAR(contrast::measureAt(c.ground, pics, {}, s, 16, 16, 0), c.expected, 0.02f);
    }
}

// A space picture whose every row differs, so that strips at different offsets cannot meet,
// and the same picture made flat where the strips meet.
contrast::Pictures spacePictures(bool flatWhereStripsMeet) {
    std::vector<unsigned char> rgba(800 * 512 * 4);
    for (int y = 0; y < 512; ++y)
        for (int x = 0; x < 800; ++x) {
            const bool flat = (x >= 236 && x < 300) || (x >= 500 && x < 570);
            unsigned char* p = &rgba[(y * 800 + x) * 4];
            p[0] = p[1] = p[2] =
                flatWhereStripsMeet && flat ? 40 : static_cast<unsigned char>(y * 7);
            p[3] = 255;
        }
    contrast::Pictures pics;
    pics.planet1 = Picture(800, 512, rgba);
    pics.planet2 = Picture(512, 512, std::vector<unsigned char>(512 * 512 * 4, 0));
    return pics;
}

TEST(ContrastSeams, StripsThatDoNotMeetShowAsSeams) {
    const contrast::SeamFigure striped = contrast::spaceSeams(spacePictures(false), 16, 4);
    const contrast::SeamFigure flat = contrast::spaceSeams(spacePictures(true), 16, 4);
    ASSERT_EQ(striped.seams.size(), 4u);
    ASSERT_EQ(flat.seams.size(), 4u);
    for (size_t i = 0; i < striped.seams.size(); ++i) {
        SCOPED_TRACE(striped.seams[i].x);
        EXPECT_GT(striped.seams[i].across - striped.seams[i].aligned, 5);
        EXPECT_NEAR(flat.seams[i].across, flat.seams[i].aligned, 0.01f);
        EXPECT_LT(flat.seams[i].worst, 0.01f);
    }
}

// The built pictures, as the player sees them.
class ShippedArt : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        std::string missing;
        loaded = pics.load(std::string(VELUNOR_TEST_BINARY_DIR) + "/data", missing);
        if (!loaded) std::fprintf(stderr, "missing %s\n", missing.c_str());
    }
    static contrast::Pictures pics;
    static bool loaded;
};
contrast::Pictures ShippedArt::pics;
bool ShippedArt::loaded = false;

TEST_F(ShippedArt, BulletsShotsAndTextsStandOutOnEveryBackground) {
    ASSERT_TRUE(loaded);
    const contrast::Results r = contrast::measureAll(pics, {theTextFont, bonusFont});
    ASSERT_EQ(r.cells.size(), r.subjects.size() * contrast::kGroundCount);
    for (const contrast::Cell& c : r.cells)
        EXPECT_TRUE(c.meetsGoal(r.subjects))
            << r.subjects[c.subject].name << " on " << contrast::groundName(c.ground) << ": "
            << c.p10 << ":1 at the 10th percentile\n"
            << contrast::formatTable(r);
}

TEST_F(ShippedArt, SpaceStripsMeetWithoutSeams) {
    ASSERT_TRUE(loaded);
    const contrast::SeamFigure f = contrast::spaceSeams(pics, 1280, 32);
    for (const contrast::Seam& s : f.seams) {
        SCOPED_TRACE(s.x);
        EXPECT_LE(s.across - s.aligned, 0.05f) << contrast::formatSeams(f);
        EXPECT_LE(s.worst, 0.5f);
        EXPECT_LE(s.across, f.inside) << "no larger than the steps inside the strips";
    }
}

} // namespace
