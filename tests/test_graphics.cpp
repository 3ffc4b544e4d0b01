// Textures, blits, primitives, world view and screen copies, rendered through real OpenGL and read
// back from the logical screen.
#include "engine/KGraphic.h"
#include "engine/KWindow.h"
#include "engine/platform/Files.h"
#include "support/GlTest.h"
#include "support/TestPlatform.h"

#include <array>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

using namespace testing_support;

namespace {

constexpr uint32_t kTexture2D = 0x0DE1;        // GL_TEXTURE_2D
constexpr uint32_t kTextureRectangle = 0x84F5; // GL_TEXTURE_RECTANGLE

// Colours that the read-back pixels are compared with; kBlack is also the background colour of
// most tests.
const Rgb kBlack{0, 0, 0}, kWhite{255, 255, 255}, kRed{255, 0, 0}, kGreen{0, 255, 0},
    kBlue{0, 0, 255}, kYellow{255, 255, 0};

using Rgba = std::array<uint8_t, 4>;

// The fixture writes test images into its own TempDir, and uses GlTest's screen helpers to check
// what was drawn: clearScreen, readScreen, pixel and countNear. As these tests use it, countNear
// counts the pixels close to a colour over the half-open rectangle [x0, x1) × [y0, y1).
class GraphicsTest : public GlTest {
  protected:
    // Writes a TGA image whose pixel colours come from the function; returns its path.
    std::string image(const char* name, int width, int height,
                      const std::function<Rgba(int x, int y)>& colourAt) {
        // Pixels are stored four bytes each, row after row starting with y = 0, which is the order
        // writeTga receives.
        std::vector<uint8_t> rgba;
        for (int y = 0; y < height; y++)
            for (int x = 0; x < width; x++) {
                Rgba c = colourAt(x, y);
                rgba.insert(rgba.end(), c.begin(), c.end());
            }
        // A test that reuses a name overwrites the earlier file of that name.
        std::string path = dir.path() + "/" + name;
        // EXPECT and not ASSERT, so the path is still returned; a failed write then shows up again
        // when the picture fails to load.
        EXPECT_TRUE(writeTga(path, width, height, rgba));
        return path;
    }
    std::string plain(const char* name, int width, int height, Rgba colour) {
        return image(name, width, height, [&](int, int) { return colour; });
    }
    // Quadrants red, green (top), blue, yellow (bottom).
    std::string quadrants(int side) {
        // The split is at side / 2: for side 32, columns and rows 0-15 fall in the left and top
        // halves, and 16-31 in the right and bottom halves.
        return image("quadrants.tga", side, side, [side](int x, int y) -> Rgba {
            bool right = x >= side / 2, bottom = y >= side / 2;
            if (!bottom) return right ? Rgba{0, 255, 0, 255} : Rgba{255, 0, 0, 255};
            return right ? Rgba{255, 255, 0, 255} : Rgba{0, 0, 255, 255};
        });
    }
    // The logical screen is 800 × 600; tolerance 0 means that only exactly black pixels count as
    // untouched.
    int countNotBlack() const { return 800 * 600 - countNear(0, 0, 800, 600, kBlack, 0); }

    TempDir dir;
};

TEST_F(GraphicsTest, BlitRectDrawsTheImageUprightAtItsNaturalSize) {
    for (bool rectangles : {true, false}) {
        // The same image is loaded once with rectangle textures allowed and once without; without
        // them the 640-wide image goes into a 1024-wide texture, the next power of two.
        KWindow::hasRectangleText = rectangles;
        clearScreen(0, 0, 0);
        KGraphic picture;
        ASSERT_TRUE(picture.loadPicture(
            image("640x480.tga", 640, 480,
                  [](int x, int y) -> Rgba {
                      if (x < 16) return {0, 255, 0, 255};
                      return y < 240 ? Rgba{255, 0, 0, 255} : Rgba{0, 0, 255, 255};
                  })
                .c_str(),
            true, true));
        EXPECT_EQ(picture.textureWidth, rectangles ? 640 : 1024);
        picture.blitRect(0, 0, 640, 480, 0, 0, false, false);
        readScreen();
        SCOPED_TRACE(rectangles ? "rectangle texture" : "power-of-two texture");
        // Checked on every edge: green in columns 0-15, red in the top 240 rows and blue below
        // them. Black in column 640 and in row 480 shows the image was drawn at 640 × 480 and not
        // stretched to the padded texture.
        EXPECT_EQ(pixel(0, 0), kGreen);
        EXPECT_EQ(pixel(15, 479), kGreen);
        EXPECT_EQ(pixel(16, 0), kRed);
        EXPECT_EQ(pixel(639, 239), kRed);
        EXPECT_EQ(pixel(639, 240), kBlue);
        EXPECT_EQ(pixel(639, 479), kBlue);
        EXPECT_EQ(pixel(640, 0), kBlack);
        EXPECT_EQ(pixel(0, 480), kBlack);
    }
}

TEST_F(GraphicsTest, FractionalSourceDrawsWholePixels) {
    KGraphic picture;
    ASSERT_TRUE(
        picture.loadPicture(plain("white.tga", 64, 64, {255, 255, 255, 255}).c_str(), true, false));
    // The expected counts show each fractional size cut down to whole pixels: 31.9 gives 31
    // columns and 32.5 gives 32 rows. No partly covered edge pixel is lit.
    picture.blitRect(0, 0, 31.9f, 32.5f, 100, 100, false, false);
    readScreen();
    EXPECT_EQ(countNear(100, 100, 131, 132, kWhite), 31 * 32);
    EXPECT_EQ(countNotBlack(), 31 * 32);
}

TEST_F(GraphicsTest, FlipFlagsMirrorAndTurn) {
    struct Case {
        bool flipX, flipY;
        Rgb topLeft, topRight, bottomLeft, bottomRight;
    };
    // flipX swaps left and right and flipY swaps top and bottom; together they move each quadrant
    // to the opposite corner (red goes from top-left to bottom-right).
    const Case cases[] = {
        {false, false, kRed, kGreen, kBlue, kYellow},
        {true, false, kGreen, kRed, kYellow, kBlue},
        {false, true, kBlue, kYellow, kRed, kGreen},
        {true, true, kYellow, kBlue, kGreen, kRed}, // half a turn, not one mirror
    };
    // With quality off, edges are not mixed (the last test in this file checks that), so the exact
    // corner colours can be compared.
    KGraphic::setGraphicQuality(false);
    KGraphic picture;
    ASSERT_TRUE(picture.loadPicture(quadrants(32).c_str(), true, false));
    for (const Case& c : cases) {
        clearScreen(0, 0, 0);
        picture.blitAlphaRect(0, 0, 32, 32, 100, 100, c.flipX, c.flipY);
        readScreen();
        SCOPED_TRACE(testing::Message() << "flipX " << c.flipX << " flipY " << c.flipY);
        EXPECT_EQ(pixel(100, 100), c.topLeft);
        // The image is 32 pixels drawn at 100, so 131 is its last column and its last row.
        EXPECT_EQ(pixel(131, 100), c.topRight);
        EXPECT_EQ(pixel(100, 131), c.bottomLeft);
        EXPECT_EQ(pixel(131, 131), c.bottomRight);
        EXPECT_EQ(countNotBlack(), 32 * 32);
    }
}

TEST_F(GraphicsTest, BlitFxZoomsAndTurnsAboutTheCentre) {
    KGraphic::setGraphicQuality(false);
    KGraphic picture;
    // Top eight rows red, the rest white.
    ASSERT_TRUE(picture.loadPicture(
        image("top.tga", 32, 32,
              [](int, int y) -> Rgba {
                  return y < 8 ? Rgba{255, 0, 0, 255} : Rgba{255, 255, 255, 255};
              })
            .c_str(),
        true, false));

    // Zoom 2 about the centre of the 100..132 quad, which is 116: the sides become 116 ± 32, that
    // is 84..148. The eight red rows double to sixteen, covering rows 84..99.
    picture.blitAlphaRectFx(0, 0, 32, 32, 100, 100, 0, 2, 1, false, false);
    readScreen();
    EXPECT_EQ(countNear(84, 84, 148, 100, kRed), 64 * 16) << "twice as large about (116, 116)";
    EXPECT_EQ(countNear(84, 100, 148, 148, kWhite), 64 * 48);
    EXPECT_EQ(countNotBlack(), 64 * 64);

    clearScreen(0, 0, 0);
    // At 90 degrees and zoom 1 the quad covers the same 32 × 32 square, and the eight red rows
    // become the eight columns 100..107.
    picture.blitAlphaRectFx(0, 0, 32, 32, 100, 100, 90, 1, 1, false, false);
    readScreen();
    EXPECT_EQ(countNear(100, 100, 108, 132, kRed), 8 * 32) << "top edge turned to the left";
    EXPECT_EQ(countNear(108, 100, 132, 132, kWhite), 24 * 32);
    EXPECT_EQ(countNotBlack(), 32 * 32);
}

// Resting aliens are drawn half turned with smooth sampling on: an even-sided sprite must land on
// the plain quad's pixels, mirrored both ways and as sharp as a plain copy.
TEST_F(GraphicsTest, HalfTurnIsTheSpriteMirroredBothWays) {
    KGraphic::setGraphicQuality(true);
    KGraphic picture;
    ASSERT_TRUE(picture.loadPicture(quadrants(32).c_str(), true, false));
    // 180, -180 and 540 (360 + 180) all describe the same half turn and must all give the same
    // pixels.
    for (float angle : {180.0f, -180.0f, 540.0f}) {
        SCOPED_TRACE(testing::Message() << "angle " << angle);
        clearScreen(0, 0, 0);
        picture.blitAlphaRectFx(0, 0, 32, 32, 100, 100, angle, 1, 1, false, false);
        readScreen();
        // Tolerance 0: smooth sampling must not blur the quadrant borders at a half turn, and each
        // 16 × 16 quadrant lands exactly in the opposite corner.
        EXPECT_EQ(countNear(100, 100, 116, 116, kYellow, 0), 16 * 16);
        EXPECT_EQ(countNear(116, 100, 132, 116, kBlue, 0), 16 * 16);
        EXPECT_EQ(countNear(100, 116, 116, 132, kGreen, 0), 16 * 16);
        EXPECT_EQ(countNear(116, 116, 132, 132, kRed, 0), 16 * 16);
        EXPECT_EQ(countNotBlack(), 32 * 32);
    }
}

// A ring drawn without its clear middle gives the pixels of the whole quad: no seam between the
// pieces (a gap, or a pixel blended twice) and no ink lost, whatever the turn, zoom and mirror.
TEST_F(GraphicsTest, RingWithoutItsMiddleLooksAsTheWholeQuad) {
    KGraphic::setGraphicQuality(true);
    KGraphic ring; // half-transparent, between radii 11 and 15, a colour to each quarter
    ASSERT_TRUE(ring.loadPicture(image("ring.tga", 32, 32,
                                       [](int x, int y) -> Rgba {
                                           // Distance from the pixel's centre to the image centre
                                           // (16, 16). Green is full in the top half and blue is
                                           // full in the left half, so the four quarters get
                                           // white, yellow, magenta and red, all at alpha 128.
                                           // Everything outside the ring is fully transparent.
                                           float r = std::hypot(x + 0.5f - 16, y + 0.5f - 16);
                                           bool ink = r >= 11 && r <= 15;
                                           uint8_t g = y < 16 ? 255 : 0, b = x < 16 ? 255 : 0;
                                           return ink ? Rgba{255, g, b, 128} : Rgba{};
                                       })
                                     .c_str(),
                                 true, false));
    struct Case {
        float angle, zoom;
        bool flipX;
    };
    const Case cases[] = {{30, 1, false}, {200, 3.5f, false}, {75, 6, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "angle " << c.angle << " zoom " << c.zoom);
        std::vector<uint8_t> whole;
        // The pass with radius 0 draws the whole quad and keeps its pixels as the reference; the
        // pass with 9 draws the ring without its clear middle and is left in screen for the
        // comparison.
        for (float clearRadius : {0.0f, 9.0f}) {
            clearScreen(0, 0, 0);
            ring.blitAlphaRectFx(0, 0, 32, 32, 384, 284, c.angle, c.zoom, 1, c.flipX, false,
                                 clearRadius);
            readScreen();
            if (clearRadius == 0) whole = screen;
        }
        ASSERT_EQ(screen.size(), whole.size());
        int lit = 0, apart = 0;
        for (size_t i = 0; i < screen.size(); i++) {
            lit += whole[i] > 0;
            // Byte by byte over every channel; a difference of 1 is allowed for rounding, and
            // anything larger counts as a seam or as lost ink.
            apart += std::abs(screen[i] - whole[i]) > 1;
        }
        // Needed so that zero differences cannot come from two empty screens.
        EXPECT_GT(lit, 0);
        EXPECT_EQ(apart, 0);
    }
}

TEST_F(GraphicsTest, BlitFxFadesAndSkipsInvisibleDraws) {
    struct Case {
        float zoom, blend;
        int drawn;
        Rgb colour;
    };
    // Half blend of white over black gives about 128 grey. Zoom 0, blend 0 and negative blend must
    // draw no pixel at all.
    const Case cases[] = {
        {1, 0.5f, 32 * 32, {128, 128, 128}},
        {1, 1, 32 * 32, kWhite},
        {0, 1, 0, kBlack},
        {1, 0, 0, kBlack},
        {1, -0.5f, 0, kBlack},
    };
    KGraphic picture;
    ASSERT_TRUE(
        picture.loadPicture(plain("white.tga", 32, 32, {255, 255, 255, 255}).c_str(), true, false));
    for (const Case& c : cases) {
        clearScreen(0, 0, 0);
        picture.blitAlphaRectFx(0, 0, 32, 32, 10, 10, 0, c.zoom, c.blend, false, false);
        readScreen();
        SCOPED_TRACE(testing::Message() << "zoom " << c.zoom << " blend " << c.blend);
        EXPECT_EQ(countNotBlack(), c.drawn);
        if (c.drawn) {
            // (20, 20) lies inside the 32-pixel square drawn at (10, 10).
            EXPECT_TRUE(near(pixel(20, 20), c.colour, 1)) << pixel(20, 20);
        }
    }
    // The colour is white again afterwards: the fade does not leak into the next blit.
    clearScreen(0, 0, 0);
    picture.blitAlphaRectFx(0, 0, 32, 32, 10, 10, 0, 1, 0.5f, false, false);
    // A plain blit straight after a half-blend Fx blit must come out full white, which shows the
    // fade colour was not left in place.
    picture.blitAlphaRect(0, 0, 32, 32, 100, 10, false, false);
    readScreen();
    EXPECT_EQ(pixel(110, 20), kWhite);
}

TEST_F(GraphicsTest, DrawRectIsOpaqueOnlyAtFullAlpha) {
    struct Case {
        float alpha;
        Rgb expected;
    };
    // Half red over the blue background gives about (128, 0, 127). At 0.999 the blue share, 0.001
    // × 255, rounds to 0, so the pixel reads pure red within tolerance 1.
    for (Case c : {Case{1.0f, kRed}, Case{0.5f, {128, 0, 127}}, Case{0.999f, {255, 0, 0}}}) {
        clearScreen(0, 0, 1);
        // Corners are truncated after turning y upwards: rows 600 - 579 = 21 to 600 - 549 = 51.
        KGraphic::drawRect(10.7f, 20.2f, 30.9f, 50.5f, 1, 0, 0, c.alpha);
        readScreen();
        SCOPED_TRACE(testing::Message() << "alpha " << c.alpha);
        EXPECT_TRUE(near(pixel(10, 21), c.expected, 1)) << pixel(10, 21);
        EXPECT_TRUE(near(pixel(29, 50), c.expected, 1)) << pixel(29, 50);
        // 10.7 and 30.9 truncate to 10 and 30, giving 20 columns; with the 30 rows, 600 pixels are
        // no longer pure blue.
        EXPECT_EQ(countNear(0, 0, 800, 600, kBlue, 0), 800 * 600 - 20 * 30);
    }
}

TEST_F(GraphicsTest, WorldViewShiftsTheSceneUpAndDefaultViewUndoesIt) {
    // A world view with y 10 moves the first 10 × 10 square from rows 100..109 up to 90..99. After
    // setDefaultWorldView the second square stays where it was asked for, so exactly 200 pixels
    // are lit.
    KGraphic::setWorldView(0, 10, 0, 1, false);
    KGraphic::drawRect(100, 100, 110, 110, 1, 1, 1, 1);
    KGraphic::setDefaultWorldView();
    KGraphic::drawRect(200, 100, 210, 110, 1, 1, 1, 1);
    readScreen();
    EXPECT_EQ(countNear(100, 90, 110, 100, kWhite), 100);
    EXPECT_EQ(countNear(200, 100, 210, 110, kWhite), 100);
    EXPECT_EQ(countNotBlack(), 200);
}

TEST_F(GraphicsTest, WorldViewClearsWithTheClearColour) {
    KGraphic::drawRect(0, 0, 800, 600, 1, 1, 1, 1);
    KGraphic::setClearColor(0, 1, 0, 1);
    // The final argument makes setWorldView clear the screen with the clear colour, so green has
    // to replace the white rectangle everywhere.
    KGraphic::setWorldView(0, 0, 0, 1, true);
    readScreen();
    EXPECT_EQ(countNear(0, 0, 800, 600, kGreen, 0), 800 * 600);
}

TEST_F(GraphicsTest, PrimitivesDoNotLeaveTheNextBlitUntextured) {
    KGraphic picture;
    ASSERT_TRUE(picture.loadPicture(quadrants(16).c_str(), true, false));
    for (int primitive = 0; primitive < 2; primitive++) {
        clearScreen(0, 0, 0);
        picture.blitAlphaRect(0, 0, 16, 16, 0, 0, false, false);
        if (primitive == 0)
            KGraphic::drawRect(50, 50, 60, 60, 0, 0, 1, 1);
        else
            KGraphic::drawLine(50, 50, 60, 50, 0, 0, 1, 1);
        // Drawn after an untextured primitive: red at (102, 2) and yellow at (113, 13) are the
        // top-left and bottom-right quadrants of the 16-pixel image, so a flat-coloured quad would
        // fail.
        picture.blitAlphaRect(0, 0, 16, 16, 100, 0, false, false);
        readScreen();
        SCOPED_TRACE(primitive == 0 ? "after drawRect" : "after drawLine");
        EXPECT_EQ(pixel(102, 2), kRed);
        EXPECT_EQ(pixel(113, 13), kYellow);
    }
}

TEST_F(GraphicsTest, ImagesOfBothTextureKindsDrawInAnyOrder) {
    KGraphic wide, square;
    ASSERT_TRUE(wide.loadPicture(plain("wide.tga", 30, 20, {255, 0, 0, 255}).c_str(), true, false));
    EXPECT_EQ(wide.textureTarget, kTextureRectangle);
    wide.blitRect(0, 0, 30, 20, 0, 0, false, false);
    // Loading binds the new texture; the rectangle target must not stay switched on with it.
    ASSERT_TRUE(square.loadPicture(plain("sq.tga", 32, 32, {0, 255, 0, 255}).c_str(), true, false));
    EXPECT_EQ(square.textureTarget, kTexture2D);
    square.blitRect(0, 0, 32, 32, 100, 0, false, false);
    // The two texture kinds alternate so that every change of target is exercised in both
    // directions.
    wide.blitRect(0, 0, 30, 20, 200, 0, false, false);
    square.blitRect(0, 0, 32, 32, 300, 0, false, false);
    readScreen();
    EXPECT_EQ(pixel(10, 10), kRed);
    EXPECT_EQ(pixel(110, 10), kGreen);
    EXPECT_EQ(pixel(210, 10), kRed);
    EXPECT_EQ(pixel(310, 10), kGreen);
}

TEST_F(GraphicsTest, AlphaModesBlendNormallyOrAdd) {
    struct Case {
        bool normal;
        Rgb expected;
    };
    KGraphic picture;
    ASSERT_TRUE(
        picture.loadPicture(plain("half.tga", 16, 16, {255, 0, 0, 128}).c_str(), true, false));
    // Red at alpha 128 over blue: normal blending gives 255 × 128/255 ≈ 128 red and keeps 255 × (1
    // − 128/255) ≈ 127 blue. Additive blending keeps the whole blue, 255.
    for (Case c : {Case{true, {128, 0, 127}}, Case{false, {128, 0, 255}}}) {
        clearScreen(0, 0, 1);
        picture.setAlphaMode(c.normal);
        picture.blitAlphaRect(0, 0, 16, 16, 0, 0, false, false);
        readScreen();
        SCOPED_TRACE(c.normal ? "normal" : "additive");
        EXPECT_TRUE(near(pixel(8, 8), c.expected, 1)) << pixel(8, 8);
    }
}

// The drawing state is sent only where it changes: each blit still looks as it would alone,
// whatever came before it (white or tinted, blended or opaque).
TEST_F(GraphicsTest, EachBlitLooksAsAloneWhateverCameBefore) {
    KGraphic white, half;
    ASSERT_TRUE(
        white.loadPicture(plain("white.tga", 16, 16, {255, 255, 255, 255}).c_str(), true, false));
    ASSERT_TRUE(half.loadPicture(plain("half.tga", 16, 16, {255, 0, 0, 128}).c_str(), true, false));
    struct Step {
        KGraphic* image;
        bool blended;
        float grey; // the drawing colour
        Rgb expected;
    };
    // With the grey tint at 0.5, white reads 128. The half-red image blended over blue with a 0.5
    // tint gives 64 red and 127 blue. Drawn unblended, its alpha is ignored and the pixel is red
    // at full strength, or 128 with the tint.
    const Step steps[] = {
        {&white, false, 1, kWhite}, {&white, false, 0.5f, {128, 128, 128}},
        {&white, false, 1, kWhite}, {&half, true, 1, {128, 0, 127}},
        {&half, false, 1, kRed},    {&half, true, 0.5f, {64, 0, 127}},
        {&white, true, 1, kWhite},  {&half, false, 0.5f, {128, 0, 0}},
        {&white, false, 1, kWhite},
    };
    clearScreen(0, 0, 1);
    // Each 16-pixel square starts 20 pixels after the previous one, so the checks at i × 20 + 8
    // read the centre of step i.
    short x = 0;
    for (const Step& s : steps) {
        KGraphic::setColor(s.grey, s.grey, s.grey, 1);
        if (s.blended)
            s.image->blitAlphaRect(0, 0, 16, 16, x, 0, false, false);
        else
            s.image->blitRect(0, 0, 16, 16, x, 0, false, false);
        x += 20;
    }
    // The colour is set back to white so that drawing after this test does not start from the last
    // step's grey.
    KGraphic::setColor(1, 1, 1, 1);
    readScreen();
    for (size_t i = 0; i < std::size(steps); i++) {
        SCOPED_TRACE(testing::Message() << "step " << i);
        EXPECT_TRUE(near(pixel(int(i) * 20 + 8, 8), steps[i].expected, 1))
            << pixel(int(i) * 20 + 8, 8);
    }
}

TEST_F(GraphicsTest, GrabbedScreenIsAnUprightCopy) {
    for (bool rectangles : {true, false}) {
        KWindow::hasRectangleText = rectangles;
        clearScreen(0, 0, 0);
        KGraphic::drawRect(0, 0, 800, 300, 1, 0, 0, 1);
        KGraphic::drawRect(0, 300, 800, 600, 0, 0, 1, 1);
        KGraphic::drawRect(10, 10, 20, 20, 0, 1, 0, 1);
        KGraphic copy;
        ASSERT_TRUE(copy.grabBackBuffer());
        // The copy reports the logical screen size of 800 × 600; without rectangle textures its
        // texture width is padded to 1024.
        EXPECT_EQ(copy.getWidth(), 800);
        EXPECT_EQ(copy.getHeight(), 600);
        EXPECT_EQ(copy.textureWidth, rectangles ? 800 : 1024);
        clearScreen(0, 0, 0);
        copy.blitRect(0, 0, 800, 600, 0, 0, false, false);
        readScreen();
        SCOPED_TRACE(rectangles ? "rectangle texture" : "power-of-two texture");
        EXPECT_EQ(countNear(10, 10, 20, 20, kGreen, 0), 100);
        // Red must end at row 299 and blue start at row 300, and the green square must be back at
        // (10, 10): the copy is the right way up.
        EXPECT_EQ(pixel(400, 299), kRed);
        EXPECT_EQ(pixel(400, 300), kBlue);
        EXPECT_EQ(pixel(799, 599), kBlue);
    }
}

TEST_F(GraphicsTest, TextureSizeFollowsImageAndDriver) {
    struct Case {
        int width, height;
        bool rectangles;
        uint32_t target;
        int textureWidth, textureHeight;
    };
    // Without rectangle textures each image goes into a square power-of-two texture large enough
    // for its longer side: 300 × 200 gives 512 × 512, 600 × 20 gives 1024 × 1024, and 1 × 1 and 3
    // × 3 give 4 × 4. With them, the sizes that are not powers of two use the rectangle target at
    // their exact size, while 256 and 4 stay 2D. A 1 × 1 image uses the rectangle target at 1 × 1.
    const Case cases[] = {
        {300, 200, false, kTexture2D, 512, 512},  {300, 200, true, kTextureRectangle, 300, 200},
        {256, 256, true, kTexture2D, 256, 256},   {256, 256, false, kTexture2D, 256, 256},
        {1, 1, false, kTexture2D, 4, 4},          {3, 3, false, kTexture2D, 4, 4},
        {1, 1, true, kTextureRectangle, 1, 1},    {4, 4, true, kTexture2D, 4, 4},
        {600, 20, false, kTexture2D, 1024, 1024},
    };
    for (const Case& c : cases) {
        KWindow::hasRectangleText = c.rectangles;
        KGraphic picture;
        ASSERT_TRUE(picture.loadPicture(plain("x.tga", c.width, c.height, {9, 9, 9, 255}).c_str(),
                                        true, false));
        SCOPED_TRACE(testing::Message() << c.width << "x" << c.height << " rect " << c.rectangles);
        EXPECT_EQ(picture.getWidth(), c.width);
        EXPECT_EQ(picture.getHeight(), c.height);
        EXPECT_EQ(picture.textureTarget, c.target);
        EXPECT_EQ(picture.textureWidth, c.textureWidth);
        EXPECT_EQ(picture.textureHeight, c.textureHeight);
    }
}

TEST_F(GraphicsTest, PaddingOfAPowerOfTwoTextureIsTransparent) {
    KWindow::hasRectangleText = false;
    KGraphic picture;
    ASSERT_TRUE(picture.loadPicture(plain("white.tga", 300, 200, {255, 255, 255, 255}).c_str(),
                                    true, false));
    clearScreen(0, 0, 1);
    // The source rectangles take in only texture padding: everything right of column 300, and
    // everything below row 200. Blending it over blue has to leave the blue untouched.
    picture.blitAlphaRect(300, 0, 512, 512, 0, 0, false, false);   // right of the image
    picture.blitAlphaRect(0, 200, 300, 512, 300, 0, false, false); // below it
    // A real part of the image, drawn at x 600, shows that the blits work and are not simply
    // dropped.
    picture.blitAlphaRect(0, 0, 100, 100, 600, 0, false, false);
    readScreen();
    EXPECT_EQ(countNear(0, 0, 600, 600, kBlue, 0), 600 * 600);
    EXPECT_EQ(pixel(650, 50), kWhite);
}

TEST_F(GraphicsTest, FailedLoadEmptiesTheImageAndSaysWhichFile) {
    KGraphic picture;
    ASSERT_TRUE(
        picture.loadPicture(plain("ok.tga", 8, 8, {255, 255, 255, 255}).c_str(), true, false));
    std::string missing = dir.path() + "/missing.tga";
    EXPECT_FALSE(picture.loadPicture(missing.c_str(), true, false));
    // Exactly one message box, with the caption and the full path of the missing file. The earlier
    // successful load must not leave its size behind.
    ASSERT_EQ(os->messageBoxes.size(), 1u);
    EXPECT_EQ(os->messageBoxes[0].first, "erreur");
    EXPECT_EQ(os->messageBoxes[0].second, "Impossible to load graphic file : " + missing);
    EXPECT_EQ(picture.getWidth(), 0);
    EXPECT_EQ(picture.getHeight(), 0);
    picture.blitRect(0, 0, 8, 8, 0, 0, false, false);
    picture.blitAlphaRectFx(0, 0, 8, 8, 0, 0, 30, 2, 1, false, false);
    readScreen();
    EXPECT_EQ(countNotBlack(), 0) << "an empty image draws nothing";
    // Called twice on an image that is already empty; both calls must return normally.
    picture.freePicture();
    picture.freePicture();
}

TEST_F(GraphicsTest, UnreadableImagesAreReportedNotDrawn) {
    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
        const char* caption;
    };
    std::vector<uint8_t> huge = {0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x40, 0, 0x40, 32, 8};
    const Case cases[] = {
        {"empty.tga", {}, "erreur"},
        {"text.bmp", {'B', 'M', 'h', 'e', 'l', 'l', 'o'}, "erreur"},
        {"huge.tga", huge, "erreur"},
    };
    for (const Case& c : cases) {
        // Cleared for each case, so messageBoxes[0] belongs to the file being loaded now.
        os->messageBoxes.clear();
        std::string path = dir.path() + "/" + c.name;
        ASSERT_TRUE(platform::writeFileAtomically(path, c.bytes.data(), c.bytes.size()));
        KGraphic picture;
        EXPECT_FALSE(picture.loadPicture(path.c_str(), true, false)) << c.name;
        EXPECT_EQ(picture.getWidth(), 0) << c.name;
        ASSERT_FALSE(os->messageBoxes.empty()) << c.name;
        EXPECT_EQ(os->messageBoxes[0].first, c.caption) << c.name;
    }
}

// A picture whose pixel data stops short is as good as missing: it is reported as one.
TEST_F(GraphicsTest, CutPictureIsReportedAsMissing) {
    std::string whole = plain("whole.tga", 8, 8, {255, 255, 255, 255});
    std::vector<uint8_t> bytes;
    ASSERT_TRUE(platform::readWholeFile(whole, bytes, 1 << 20));
    std::string cut = dir.path() + "/cut.tga";
    // One byte short of the whole file, so only the final pixel byte is missing.
    ASSERT_TRUE(platform::writeFileAtomically(cut, bytes.data(), bytes.size() - 1));
    KGraphic picture;
    EXPECT_FALSE(picture.loadPicture(cut.c_str(), true, false));
    ASSERT_EQ(os->messageBoxes.size(), 1u);
    EXPECT_EQ(os->messageBoxes[0].first, "erreur");
    EXPECT_EQ(os->messageBoxes[0].second, "Impossible to load graphic file : " + cut);
    EXPECT_EQ(picture.getWidth(), 0);
}

} // namespace

namespace {

TEST_F(GraphicsTest, SmoothSamplingWhereACopyIsNotWholePixels) {
    struct Case {
        const char* name;
        float viewX;
        bool quality;
        bool turnedFirst; // the texture was last drawn turned, with smooth sampling
        bool mixed;
    };
    const Case cases[] = {
        {"whole-pixel copy", 0, true, false, false},
        {"whole-pixel copy after a turned one", 0, true, true, false},
        {"half-pixel view shift", 0.5f, true, false, true},
        {"half-pixel shift, quality off", 0.5f, false, false, false},
    };
    for (const Case& c : cases) {
        KGraphic::setGraphicQuality(c.quality);
        // Columns 0-1 are red and 2-3 are blue, so at (100, 100) the pixel (102, 101) is the first
        // blue column, right on the colour border.
        KGraphic picture; // columns 0-1 red, 2-3 blue
        ASSERT_TRUE(picture.loadPicture(
            image("halves.tga", 4, 4,
                  [](int x, int) -> Rgba {
                      return x < 2 ? Rgba{255, 0, 0, 255} : Rgba{0, 0, 255, 255};
                  })
                .c_str(),
            true, false));
        clearScreen(0, 0, 0);
        // The turned, smoothly sampled draw comes first, so the whole-pixel copy that follows must
        // not inherit its smooth sampling.
        if (c.turnedFirst) picture.blitAlphaRectFx(0, 0, 4, 4, 300, 300, 30, 1, 1, false, false);
        KGraphic::setWorldView(c.viewX, 0, 0, 1, false);
        picture.blitRect(0, 0, 4, 4, 100, 100, false, false);
        readScreen();
        Rgb edge = pixel(102, 101);
        // Mixed means the border pixel holds real amounts of both red and blue, which only smooth
        // sampling across it can produce.
        bool mixed = edge.r > 10 && edge.b > 10;
        EXPECT_EQ(mixed, c.mixed) << c.name << ": " << edge;
    }
}

} // namespace
