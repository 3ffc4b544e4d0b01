// Bitmap-font text: glyph lookup, measuring, placement and centring, with the high-score font.
#include "engine/KGraphic.h"
#include "engine/KText.h"
#include "engine/KWindow.h"
#include "game/Fonts.h"
#include "support/GlTest.h"
#include "support/TestPlatform.h"

#include <memory>
#include <string>
#include <vector>

using namespace testing_support;

namespace {

const Rgb kBlack{0, 0, 0}, kWhite{255, 255, 255};

// A font image whose glyph rectangles (from the table) are opaque white, the rest transparent.
std::string writeFontImage(const std::string& path, const KFont* table, int width, int height) {
    // The buffer starts all zero, so every pixel outside a glyph stays transparent; each pixel
    // takes four bytes, so row y and column x start at byte (y * width + x) * 4.
    std::vector<uint8_t> rgba(static_cast<size_t>(width) * height * 4, 0);
    // The table ends at the first record whose character is 0. Both rectangle bounds are
    // inclusive, so a glyph from left 50 to right 61 fills 12 columns.
    for (const KFont* glyph = table; glyph->character; glyph++)
        for (int y = glyph->top; y <= glyph->bottom; y++)
            for (int x = glyph->left; x <= glyph->right; x++)
                for (int channel = 0; channel < 4; channel++)
                    rgba[(static_cast<size_t>(y) * width + x) * 4 + channel] = 255;
    // EXPECT rather than ASSERT lets the helper still return the path when the write fails, so the
    // caller goes on and reports its own failures.
    EXPECT_TRUE(writeTga(path, width, height, rgba));
    return path;
}

// Measuring and lookup need no display.
class TextTableTest : public ScriptedTest {
  protected:
    void SetUp() override {
        ScriptedTest::SetUp();
        // Static window state is reset before the window is made and again in TearDown, so no test
        // sees a window left over from another.
        KWindow::resetForTests();
        window = std::make_unique<KWindow>();
        ASSERT_TRUE(KWindow::createGameWindow(800, 600, 16, true, "Velunor"));
        // The 128 by 40 image must hold every glyph rectangle of theHighFont, or the fill loop
        // above would write past the buffer.
        path = writeFontImage(dir.path() + "/rotw.tga", theHighFont, 128, 40);
    }
    void TearDown() override {
        // The window object is released before the static state is reset, the reverse of SetUp.
        window.reset();
        KWindow::resetForTests();
        ScriptedTest::TearDown();
    }
    std::unique_ptr<KWindow> window;
    TempDir dir;
    std::string path;
};

// Besides the checks on each glyph, the loop also requires the ten digits '0' to '9', in order,
// with no gap.
TEST_F(TextTableTest, HighFontTableIsComplete) {
    int count = 0;
    for (const KFont* glyph = theHighFont; glyph->character; glyph++) {
        EXPECT_EQ(glyph->character, '0' + count);
        EXPECT_EQ(glyph->advance, glyph->right - glyph->left + 1) << glyph->character;
        EXPECT_EQ(glyph->height, glyph->bottom - glyph->top + 1) << glyph->character;
        count++;
    }
    EXPECT_EQ(count, 10);
    // The '4' record is 12 wide from column 50, so its right edge is column 61.
    EXPECT_EQ(theHighFont[4].left, 50);
    EXPECT_EQ(theHighFont[4].advance, 12);
}

// A string's width is the sum of advance plus spacing over its characters that have a glyph. "12"
// gives 6 + 2 + 10 + 2 = 20, and 16 with spacing 0. In "1 a2" the space and 'a' add nothing. "-45"
// is 12 + 10 = 22 because this font has no '-'. "abc" measures 0, while empty or null text gives
// -1. The ten digits give 96 of advances plus ten spacings of 1.
TEST_F(TextTableTest, WidthCountsOnlyCharactersWithGlyphs) {
    KText text(path.c_str(), theHighFont);
    struct Case {
        const char* text;
        long spacing;
        long width;
    };
    const Case cases[] = {
        {"12", 2, 20}, {"12", 0, 16}, {"1 a2", 2, 20},  {"-45", 0, 22},
        {"abc", 2, 0}, {"", 2, -1},   {nullptr, 2, -1}, {"0123456789", 1, 96 + 10},
    };
    for (const Case& c : cases)
        EXPECT_EQ(text.getStringWidth(c.text, c.spacing), c.width) << (c.text ? c.text : "null");
}

TEST_F(TextTableTest, LookupTakesTheFirstRecordOfACharacter) {
    // The second 'A' record is four wide; the test shows that it is never reached.
    const KFont table[] = {
        {'A', 0, 0, 1, 1, 2, 2}, {'b', 2, 0, 3, 1, 2, 2}, {'\xE9', 4, 0, 5, 1, 2, 2},
        {'A', 6, 0, 9, 1, 4, 2}, {0, 0, 0, 0, 0, 0, 0},
    };
    KText text(path.c_str(), table);
    EXPECT_EQ(text.getCharIndex('A'), 0);
    EXPECT_EQ(text.getCharIndex('b'), 1);
    EXPECT_EQ(text.getCharIndex('B'), -1) << "case matters";
    EXPECT_EQ(text.getCharIndex('\xE9'), 2) << "bytes above 127 are found too";
    // Both 'A's use the first record's advance of 2; the later record would give 8.
    EXPECT_EQ(text.getStringWidth("AA", 0), 4);

    // With no table, lookup and width answer -1, and the two draw calls below must simply return.
    KText noTable(path.c_str(), nullptr);
    EXPECT_EQ(noTable.getCharIndex('A'), -1);
    EXPECT_EQ(noTable.getStringWidth("A", 0), -1);
    noTable.drawStringFromLeft("A", 0, 0, 0);
    noTable.drawStringCentered("A", 0, 800, 0, 0);
}

class TextDrawingTest : public GlTest {
  protected:
    // Counts every pixel of the 800 by 600 screen that is not exact black.
    int drawn() const { return 800 * 600 - countNear(0, 0, 800, 600, kBlack, 0); }
    TempDir dir;
};

// The check rectangles end one short of x2 and y2. The '1' covers 100 to 105, 19 rows high; the
// pen then moves by advance 6 plus spacing 2, so the '2' starts at 108 and is 10 wide.
TEST_F(TextDrawingTest, GlyphsSitSideBySideAtTheirAdvance) {
    KText text(writeFontImage(dir.path() + "/rotw.tga", theHighFont, 128, 40).c_str(), theHighFont);
    // Characters without a glyph are skipped without moving the pen.
    for (const char* string : {"12", "1 a2", "x1y2z"}) {
        clearScreen(0, 0, 0);
        text.drawStringFromLeft(string, 100, 50, 2);
        readScreen();
        SCOPED_TRACE(string);
        EXPECT_EQ(countNear(100, 50, 106, 69, kWhite, 0), 6 * 19);
        EXPECT_EQ(countNear(108, 50, 118, 69, kWhite, 0), 10 * 19);
        // The lit total equals the two glyphs alone, so the skipped characters drew nothing.
        EXPECT_EQ(drawn(), 6 * 19 + 10 * 19);
    }
}

TEST_F(TextDrawingTest, CentredTextStartsHalfTheSlackIn) {
    KText text(writeFontImage(dir.path() + "/rotw.tga", theHighFont, 128, 40).c_str(), theHighFont);
    // Half the slack between 0 and 800: (800 - 20) / 2 = 390.
    text.drawStringCentered("12", 0, 800, 50, 2); // width 20: starts at 390
    readScreen();
    EXPECT_EQ(countNear(390, 50, 396, 69, kWhite, 0), 6 * 19);
    EXPECT_EQ(countNear(398, 50, 408, 69, kWhite, 0), 10 * 19);
    EXPECT_EQ(drawn(), 6 * 19 + 10 * 19);

    clearScreen(0, 0, 0);
    // "score" has no glyphs and measures 0; "" and null measure -1. None of the three may light a
    // pixel.
    text.drawStringCentered("score", 0, 800, 50, 2);
    text.drawStringCentered("", 0, 800, 50, 2);
    text.drawStringCentered(nullptr, 0, 800, 50, 2);
    readScreen();
    EXPECT_EQ(drawn(), 0);
}

TEST_F(TextDrawingTest, NumbersDrawTheirMinusSignOnlyWhenTheFontHasOne) {
    // '-' red, '4' green, '5' blue, ten pixels each.
    const KFont table[] = {
        {'-', 0, 0, 9, 9, 10, 10},
        {'4', 10, 0, 19, 9, 10, 10},
        {'5', 20, 0, 29, 9, 10, 10},
        {0, 0, 0, 0, 0, 0, 0},
    };
    // Fills a 30 by 10 image row by row, with each third of its columns in one colour at full
    // alpha.
    std::vector<uint8_t> rgba;
    for (int y = 0; y < 10; y++)
        for (int x = 0; x < 30; x++)
            rgba.insert(rgba.end(),
                        {uint8_t(x < 10 ? 255 : 0), uint8_t(x >= 10 && x < 20 ? 255 : 0),
                         uint8_t(x >= 20 ? 255 : 0), 255});
    std::string path = dir.path() + "/signs.tga";
    ASSERT_TRUE(writeTga(path, 30, 10, rgba));
    KText signs(path.c_str(), table);
    // Draws a negative number with an int argument; the call below passes a long.
    signs.drawStringFromLeft(-45, 100, 100, 0);
    KText digits(writeFontImage(dir.path() + "/rotw.tga", theHighFont, 128, 40).c_str(),
                 theHighFont);
    digits.drawStringFromLeft(-45L, 100, 200, 0);
    readScreen();
    // Each glyph of the signs font is a 10 by 10 square, so 100 pixels each, placed side by side
    // with spacing 0.
    EXPECT_EQ(countNear(100, 100, 110, 110, Rgb{255, 0, 0}, 0), 100);
    EXPECT_EQ(countNear(110, 100, 120, 110, Rgb{0, 255, 0}, 0), 100);
    EXPECT_EQ(countNear(120, 100, 130, 110, Rgb{0, 0, 255}, 0), 100);
    // theHighFont has no '-', so the '4' starts at 100 and the '5' follows at 100 + 12 = 112.
    EXPECT_EQ(countNear(100, 200, 112, 219, kWhite, 0), 12 * 19) << "4 first, no minus";
    EXPECT_EQ(countNear(112, 200, 122, 220, kWhite, 0), 10 * 20);
}

TEST_F(TextDrawingTest, MissingFontImageDrawsNothing) {
    std::string missing = dir.path() + "/nowhere.tga";
    KText text(missing.c_str(), theHighFont);
    // Loading the missing image raises exactly one message box, which names the path.
    ASSERT_EQ(os->messageBoxes.size(), 1u);
    EXPECT_EQ(os->messageBoxes[0].second, "Impossible to load graphic file : " + missing);
    text.drawStringFromLeft("123", 0, 0, 0);
    readScreen();
    EXPECT_EQ(drawn(), 0);
    // Measuring reads only the table, so it still gives 6 + 2 + 10 + 2 = 20 with no image.
    EXPECT_EQ(text.getStringWidth("12", 2), 20);
}

} // namespace
