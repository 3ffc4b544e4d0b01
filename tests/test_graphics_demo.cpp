// A small scene that uses every kind of drawing at once, saved as build/screenshots/demo_scene.png
// for a person to look at; the checks pin the few things a glance would judge.
#include "engine/KGraphic.h"
#include "engine/KText.h"
#include "engine/KWindow.h"
#include "game/Fonts.h"
#include "support/GlTest.h"
#include "support/TestPlatform.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

using namespace testing_support;

namespace {

using Painter = std::function<void(int x, int y, uint8_t* rgba)>;

std::string paint(const std::string& path, int width, int height, const Painter& painter) {
    // The buffer starts zeroed, so any pixel a painter leaves alone stays transparent black;
    // digitFont relies on this for everything outside its lit segments.
    std::vector<uint8_t> rgba(size_t(width) * height * 4, 0);
    for (int y = 0; y < height; y++)
        for (int x = 0; x < width; x++) painter(x, y, &rgba[(size_t(y) * width + x) * 4]);
    // A write failure is recorded without stopping the test, and the path is returned either way
    // so callers can pass it straight to loadPicture.
    EXPECT_TRUE(writeTga(path, width, height, rgba));
    return path;
}

// Seven-segment digits drawn into the glyph boxes of the high-score font.
bool segmentLit(char digit, int x, int y, int width, int height) {
    // Indexed by digit - '0', so the character must be '0' to '9'; each string lists that digit's
    // lit segments, with a at the top, b and c on the right, d at the bottom, e and f on the left,
    // and g in the middle.
    static const char* const kSegments[10] = {"abcdef", "bc",     "abdeg", "abcdg",   "bcfg",
                                              "acdfg",  "acdefg", "abc",   "abcdefg", "abcdfg"};
    int middle = height / 2;
    // Top and bottom bars are two pixels thick, but the centre bar is the single row y == middle;
    // for a height of 20 that is row 10.
    bool top = y < 2, centre = std::abs(y - middle) < 1, bottom = y >= height - 2;
    // upper and lower both leave out the middle row, so the side segments have a one-row gap where
    // the centre bar sits.
    bool left = x < 2, right = x >= width - 2, upper = y<middle, lower = y> middle;
    for (const char* s = kSegments[digit - '0']; *s; s++) {
        bool lit = (*s == 'a' && top) || (*s == 'g' && centre) || (*s == 'd' && bottom) ||
                   (*s == 'f' && left && upper) || (*s == 'b' && right && upper) ||
                   (*s == 'e' && left && lower) || (*s == 'c' && right && lower);
        if (lit) return true;
    }
    return false;
}

std::string digitFont(const std::string& path) {
    return paint(path, 128, 40, [](int x, int y, uint8_t* p) {
        // Walks the font table until the entry whose character is zero; a pixel inside several
        // boxes is tested against each of them.
        for (const KFont* g = theHighFont; g->character; g++) {
            if (x < g->left || x > g->right || y < g->top || y > g->bottom) continue;
            // Coordinates become relative to the glyph box, and the box bounds are inclusive,
            // hence the +1 in width and height.
            if (!segmentLit(g->character, x - g->left, y - g->top, g->right - g->left + 1,
                            g->bottom - g->top + 1))
                continue;
            // Lit pixels get the opaque colour that the score check at the end of the test looks
            // for.
            p[0] = 255, p[1] = 230, p[2] = 120, p[3] = 255;
        }
    });
}

class DemoScene : public GlTest {
  protected:
    TempDir dir;
};

TEST_F(DemoScene, DrawsAndSavesAScreenshot) {
    KGraphic background, ship, glow;
    background.loadPicture(paint(dir.path() + "/sky.tga", 800, 600,
                                 [](int x, int y, uint8_t* p) {
                                     // Stars are a sparse pattern where the weighted sum is a
                                     // multiple of 997; every other pixel follows a gradient that
                                     // brightens downward, e.g. at y = 599 the pixel is (59, 94,
                                     // 179).
                                     bool star = (x * 7919 + y * 104729) % 997 == 0;
                                     p[0] = star ? 255 : uint8_t(10 + y / 12);
                                     p[1] = star ? 255 : uint8_t(20 + y / 8);
                                     p[2] = star ? 255 : uint8_t(60 + y / 5);
                                     p[3] = 255;
                                     (void)x;
                                 })
                               .c_str(),
                           true, true);
    ship.loadPicture(paint(dir.path() + "/ship.tga", 64, 64,
                           [](int x, int y, uint8_t* p) {
                               // A triangle that widens downward: at row y the half-width is
                               // (y-8)/2, exclusive, so at y = 40 it covers |x-32| < 16. Pixels
                               // outside it get alpha 0.
                               bool body = y > 8 && std::abs(x - 32) < (y - 8) / 2 && y < 60;
                               p[0] = 200, p[1] = 210, p[2] = 230, p[3] = body ? 255 : 0;
                               // Rows 41 to 59 are red, the colour the upright-ship check expects.
                               if (body && y > 40) p[0] = 230, p[1] = 60, p[2] = 40;
                           })
                         .c_str(),
                     true, false);
    glow.loadPicture(paint(dir.path() + "/glow.tga", 32, 32,
                           [](int x, int y, uint8_t* p) {
                               // d is the distance from the centre divided by the radius; alpha
                               // falls quadratically from 255 to 0 at the edge, e.g. d = 0.5 gives
                               // about 63.
                               double d = std::hypot(x - 15.5, y - 15.5) / 16;
                               p[0] = 255, p[1] = 140, p[2] = 40;
                               p[3] = uint8_t(d < 1 ? 255 * (1 - d) * (1 - d) : 0);
                           })
                         .c_str(),
                     true, false);
    KText digits(digitFont(dir.path() + "/rotw.tga").c_str(), theHighFont);

    KGraphic::setDefaultWorldView();
    background.blitRect(0, 0, 800, 600, 0, 0, false, false);
    for (int i = 0; i < 12; i++) // a wave turning to face the player
        ship.blitAlphaRectFx(0, 0, 64, 64, short(80 + i * 55), short(120 + 30 * std::sin(i * 0.6)),
                             180 + i * 15.0f, 0.8f, 1, false, false);
    // The blend mode is switched before the glows are drawn; the brightness check on row 350
    // depends on the glows lifting the sky.
    glow.setAlphaMode(false);
    for (int i = 0; i < 40; i++)
        glow.blitAlphaRectFx(0, 0, 32, 32, short(300 + 5 * i), short(330 + (i % 7) * 6), 0,
                             1 + (i % 3) * 0.5f, 0.6f, false, false);
    // Drawn unrotated at (368, 500), so screen pixel (399, 555) is sprite pixel (31, 55): |31-32|
    // < (55-8)/2 and 55 > 40, which puts it in the red band.
    ship.blitAlphaRect(0, 0, 64, 64, 368, 500, false, false);
    ship.blitAlphaRectFx(0, 0, 64, 64, 468, 500, 0, 1, 0.4f, true, false);
    KGraphic::drawLine(400, 500, 400, 260, 0.7f, 1, 0.7f, 0.8f);
    // A half-transparent dark box behind the score area, which spans 560 to 790 across and 10 to
    // 60 down.
    KGraphic::drawRect(560, 10, 790, 60, 0, 0, 0, 0.5f);
    digits.drawStringFromLeft(1234567890L, 580, 22, 2);
    digits.drawStringCentered("80", 0, 800, 570, 1);
    // The frame is flipped before readScreen so the capture holds this drawing.
    KWindow::flipBackBuffer(true);

    readScreen();
    std::string shot = saveScreenshot("demo_scene.png");
    EXPECT_FALSE(shot.empty());
    RecordProperty("screenshot", shot);
    EXPECT_EQ(pixel(399, 555), (Rgb{230, 60, 40})) << "the player's ship, upright";
    int brightest = 0;
    // On row 350 the sky's red channel is only 10 + 350/12 = 39, so a value above 240 can only
    // come from the glows.
    for (int x = 300; x < 540; x++) brightest = std::max(brightest, pixel(x, 350).r);
    EXPECT_GT(brightest, 240) << "glow added on top of the sky";
    EXPECT_GT(countNear(580, 22, 790, 42, Rgb{255, 230, 120}, 40), 200) << "score digits";
}

} // namespace
