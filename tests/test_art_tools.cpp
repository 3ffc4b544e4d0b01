// The drawing library of the content tools: coverage, winding, strokes, files and the
// vector drawing format.
#include "Font.h"
#include "ImageIO.h"
#include "Parser.h"
#include "Raster.h"
#include "Render.h"
#include "support/TestPlatform.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <string>

using testing_support::TempDir;

namespace {

using artlib::Canvas;
using artlib::Polyline;

float totalAlpha(const Canvas& c) {
    float sum = 0;
    for (int y = 0; y < c.height(); ++y)
        for (int x = 0; x < c.width(); ++x) sum += c.at(x, y).a;
    return sum;
}

Polyline square(float x0, float y0, float x1, float y1) {
    return {{{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}}, true};
}

void fillWhite(Canvas& c, const std::vector<Polyline>& polys) {
    artlib::fillPolygons(c, polys, artlib::Paint::solid({1, 1, 1, 1}), {}, 1, artlib::Blend::Over);
}

// The rectangle is 4 wide and 2 high, so its area and total alpha are 8. Pixel column 1 spans x
// 1..2 and the edge sits at 1.5, so that column is half covered. Pixel (1,1) is cut in half both
// across and down, which leaves a quarter.
TEST(ArtRaster, CoverageEqualsAreaWithPartialEdges) {
    Canvas c(10, 10);
    fillWhite(c, {square(1.5f, 1.5f, 5.5f, 3.5f)});
    EXPECT_NEAR(totalAlpha(c), 8.0f, 0.01f);
    // Column 3 lies wholly inside the 1.5..5.5 span, so it must come out fully covered with no
    // seam between partial and full pixels.
    EXPECT_NEAR(c.at(1, 2).a, 0.5f, 0.01f); // half-covered left column
    EXPECT_NEAR(c.at(3, 2).a, 1.0f, 0.01f);
    EXPECT_NEAR(c.at(1, 1).a, 0.25f, 0.02f); // corner pixel
    EXPECT_EQ(c.at(7, 7).a, 0.0f);
}

// Both squares are 8x8 and overlap in the 4x4 block from 6 to 10. Under nonzero winding the
// overlap counts once, so the union is 64 + 64 - 16 = 112. Reversing the inner square's points
// makes it wind against the outer one. The winding there then sums to zero, which cuts a 16-pixel
// hole out of the 12x12 = 144 outer square.
TEST(ArtRaster, NonzeroWindingMergesOverlapsAndCutsReversedHoles) {
    Canvas merged(20, 20);
    fillWhite(merged, {square(2, 2, 10, 10), square(6, 6, 14, 14)});
    EXPECT_NEAR(totalAlpha(merged), 64 + 64 - 16, 0.05f);

    Canvas holed(20, 20);
    Polyline inner = square(6, 6, 10, 10);
    std::reverse(inner.points.begin(), inner.points.end());
    fillWhite(holed, {square(2, 2, 14, 14), inner});
    EXPECT_NEAR(totalAlpha(holed), 144 - 16, 0.05f);
    // Pixel (8,8) lies in the middle of the reversed square, where the winding sum is zero.
    EXPECT_EQ(holed.at(8, 8).a, 0.0f);
}

// The first shape spans x -100..4 and covers every row, which leaves 4 columns by 8 rows = 32 on
// the canvas. The second lies wholly beyond the 8x8 canvas and must add nothing.
TEST(ArtRaster, ShapesOutsideTheCanvasAreClipped) {
    Canvas c(8, 8);
    fillWhite(c, {square(-100, -100, 4, 100), square(50, 50, 60, 60)});
    EXPECT_NEAR(totalAlpha(c), 32, 0.05f);
}

// The band is centred on the outline, so the top edge at y 5 covers rows 4..6. Pixel (15,5) sits
// inside that band. The centre pixel (15,15) lies far from every edge and stays empty, because
// only the outline band is filled.
TEST(ArtRaster, StrokeCoversTheOutlineBand) {
    Canvas c(30, 30);
    fillWhite(c, artlib::strokeOutline({square(5, 5, 25, 25)}, 2));
    // Four 20 x 2 bands overlap in a 1 x 1 square at each inner corner; each outer corner
    // is rounded with a quarter disc of radius 1.
    EXPECT_NEAR(totalAlpha(c), 4 * 40 - 4 + 3.14159f, 1.0f);
    EXPECT_EQ(c.at(15, 15).a, 0.0f);
    EXPECT_NEAR(c.at(15, 5).a, 1.0f, 0.01f);
}

// Three formats are written and read back. The 24-bit BMP stores no alpha, so every pixel reads
// back opaque there. The two 32-bit formats keep alpha: the untouched pixel (1,1) returns 0 and
// the half-transparent (2,1) returns 0.5.
TEST(ArtImageFiles, WrittenFilesReadBackWithTheirPixels) {
    TempDir dir;
    Canvas c(5, 3);
    c.at(0, 0) = artlib::Color{1, 0, 0, 1};
    c.at(4, 2) = artlib::Color{0, 0.5f, 1, 1}.premultiplied();
    c.at(2, 1) = artlib::Color{0.2f, 1, 0.2f, 0.5f}.premultiplied();
    struct Case {
        const char* name;
        artlib::FileFormat format;
        bool alpha;
    };
    for (const Case& k : {Case{"a.tga", artlib::FileFormat::Tga32, true},
                          Case{"b.bmp", artlib::FileFormat::Bmp32, true},
                          Case{"c.bmp", artlib::FileFormat::Bmp24, false}}) {
        SCOPED_TRACE(k.name);
        // The file goes into a sub folder of the temporary directory, not into the directory
        // itself.
        const std::string path = dir.path() + "/sub/" + k.name;
        ASSERT_TRUE(artlib::writeImage(c, path, k.format));
        Canvas back;
        ASSERT_TRUE(artlib::readImage(path, back));
        ASSERT_EQ(back.width(), 5);
        ASSERT_EQ(back.height(), 3);
        EXPECT_NEAR(back.at(0, 0).r, 1, 0.01f); // rows are not upside down
        // Pixel (4,2) is the bottom-right corner; checking its blue channel together with the red
        // top-left catches swapped rows or columns.
        EXPECT_NEAR(back.at(4, 2).b, 1, 0.01f);
        EXPECT_NEAR(back.at(2, 1).a, k.alpha ? 0.5f : 1.0f, 0.01f);
        EXPECT_NEAR(back.at(1, 1).a, k.alpha ? 0.0f : 1.0f, 0.01f);
    }
}

// The source name passed here becomes the prefix of error messages, as in "test.vec:2: bad
// colour". Only frame 0 is rendered. A parse failure returns false before any rendering.
bool renderText(const std::string& text, Canvas& out, std::string& error) {
    artgen::Drawing d;
    if (!artgen::parseDrawing(text, "test.vec", {}, d, error)) return false;
    return artgen::renderFrame(d, 0, out, error);
}

TEST(ArtDrawingFormat, MistakesAreReportedWithTheirLine) {
    struct Case {
        const char* text;
        const char* message;
    };
    // Each case pairs a faulty drawing with a fragment that must appear in the error text. The
    // `group g { use g }` case refers to itself, so expanding it recurses until the nesting limit
    // stops it.
    const Case cases[] = {
        {"size 10 10\ncircle 5 5 3 { fill #12345 }", "test.vec:2: bad colour"},
        {"size 10 10\n\nuse nothing", "no group `nothing`"},
        {"size 10 10\nframes 2\nframe { }", "`frames 2` but 1 frame blocks"},
        {"circle 5 5 3 { fill #fff }", "needs `size W H`"},
        {"size 10 10\nrect 1 1 { fill #fff }", "expected a number"},
        {"size 10 10\ncircle 5 5 3 { fill #fff ", "missing `}`"},
        {"size 10 10\ngroup g { use g }\nuse g", "nest too deep"},
        {"size 10 10\ntext 1 1 8 NoSuchFont \"x\" { fill #fff }", "font `NoSuchFont` not found"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        Canvas out;
        std::string error;
        EXPECT_FALSE(renderText(c.text, out, error));
        EXPECT_NE(error.find(c.message), std::string::npos) << error;
    }
}

// The return values of the truncated and noisy inputs are ignored. Those parts pass as long as the
// call returns. Only the last input, a repeat count of 1e30, must be refused.
TEST(ArtDrawingFormat, DamagedTextNeverCrashes) {
    const std::string good =
        "size 24 24\ncolor ink #102030\ngroup g { circle 4 4 3 { fill ink } }\n"
        "layer opacity 0.5 blur 1 { use g translate 3 3 }\n"
        "path { fill linear 0 0 0 24 #fff 0.5 ink #000 outline #fff 1 under\n"
        "  M 2 2 C 10 0 20 4 22 22 Q 10 20 2 22 Z symmetric 12 }\n"
        "repeat 4 rotate 90 12 12 { star 12 4 5 3 1 { fill #f00 } }\n";
    // Every truncation of a valid drawing, and bytes of noise, either parse or fail cleanly.
    for (size_t n = 0; n <= good.size(); ++n) {
        Canvas out;
        std::string error;
        renderText(good.substr(0, n), out, error);
    }
    // The noise alphabet mixes braces, numbers, quotes and keyword letters, so random strings
    // often come close to valid syntax.
    static const char kAlphabet[] = "{} M1-9.e#\"/ \nrepeatscattertext";
    // The fixed seed makes the same 200 noise strings on every run, so a failure can be
    // reproduced.
    uint32_t state = 12345;
    for (int round = 0; round < 200; ++round) {
        std::string noise = "size 8 8\n";
        for (int i = 0; i < 64; ++i) {
            // Each character comes from one step of a linear congruential generator. Only bits 16
            // and up are used, because the low bits of such a generator repeat over short periods.
            // `sizeof kAlphabet - 1` leaves out the terminating NUL.
            state = state * 1103515245u + 12345u;
            noise += kAlphabet[(state >> 16) % (sizeof kAlphabet - 1)];
        }
        Canvas out;
        std::string error;
        renderText(noise, out, error);
    }
    Canvas out;
    std::string error;
    EXPECT_FALSE(renderText("size 8 8\nrepeat 1e30 { }", out, error));
}

// Only the left half of the shape is given, from (10,2) to (3,17) to (10,12). `symmetric 10` adds
// its mirror about x = 10.
TEST(ArtDrawingFormat, SymmetricPathsAreMirrorImages) {
    Canvas out;
    std::string error;
    ASSERT_TRUE(
        renderText("size 20 20\npath { fill #fff M 10 2 L 3 17 L 10 12 symmetric 10 }", out, error))
        << error;
    // Pixel x spans x..x+1, and its mirror about 10 spans 20-x-1..20-x, which is pixel 19-x. For
    // example, pixel 0 pairs with 19 and pixel 9 pairs with 10.
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 10; ++x) EXPECT_NEAR(out.at(x, y).a, out.at(19 - x, y).a, 0.02f);
    EXPECT_GT(out.at(10, 10).a, 0.9f); // both halves wind alike: no hole where they meet
}

// The circle is centred at x 15 with radius 3, so it reaches x 18, past the 16-pixel width. With
// `tile`, the overhang must reappear at x 0..2.
TEST(ArtDrawingFormat, TilingDrawingsWrapAroundTheEdges) {
    Canvas out;
    std::string error;
    ASSERT_TRUE(renderText("size 16 16\ntile\ncircle 15 8 3 { fill #fff }", out, error)) << error;
    // Pixel 0 (the wrapped 16..17) and pixel 14 both lie well within the radius, on opposite sides
    // of the seam. Both should come out nearly fully covered.
    EXPECT_NEAR(out.at(0, 8).a, out.at(14, 8).a, 0.02f);
    EXPECT_GT(out.at(1, 8).a, 0.5f);
}

// Two separate parses and renders of the same scatter and noise drawing must give identical bytes.
// The random placement and noise fill therefore depend only on the drawing text.
TEST(ArtDrawingFormat, RenderingIsDeterministic) {
    const std::string text = "size 32 32\nscatter 10 3 angle 0 360 sizes 0.5 1 {\n"
                             "  ellipse 0 0 6 3 { fill noise 8 2 #f00 #00f outline #000 1 }\n}";
    Canvas a, b;
    std::string error;
    ASSERT_TRUE(renderText(text, a, error));
    ASSERT_TRUE(renderText(text, b, error));
    EXPECT_EQ(a.toRgba8(), b.toRgba8());
    EXPECT_GT(totalAlpha(a), 10.0f);
}

// Text in drawings is UTF-8: a character beyond ASCII is one glyph, not one per byte, and bytes
// that are not UTF-8 still each stand for a character.
TEST(ArtFont, TextIsReadAsUtf8) {
    artlib::Font font;
    ASSERT_TRUE(font.load(std::string(VELUNOR_FONT_DIR) + "/DejaVuSans-Bold.ttf"));
    const std::string dash = "\xE2\x80\x94";
    EXPECT_NEAR(font.measure(dash, 100, 0), 100, 0.5) << "an em dash is one em wide";
    // One em dash between two P's must add exactly one em (100 at this size) to the width of the
    // two P's measured alone.
    EXPECT_NEAR(font.measure("P" + dash + "P", 100, 0), 2 * font.measure("P", 100, 0) + 100, 2);
    // An incomplete two-byte UTF-8 prefix must be measured as each of its bytes taken separately.
    EXPECT_NEAR(font.measure("\xE2\x80", 100, 0),
                font.measure("\xE2", 100, 0) + font.measure("\x80", 100, 0), 0.5)
        << "a cut sequence: its bytes one by one";
}

} // namespace
