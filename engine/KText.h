// Bitmap-font text: one image holding every glyph and a glyph table compiled into the program.
#pragma once

#include <cstdint>

// One glyph of a bitmap font; a font is an array of these ended by a record whose character is 0.
struct KFont {
    char character;
    int16_t left;    // leftmost pixel column of the glyph in the image
    int16_t top;     // topmost pixel row
    int16_t right;   // rightmost column, inclusive
    int16_t bottom;  // bottom row, inclusive
    int16_t advance; // pen advance after the glyph
    int16_t height;  // not used in drawing
};

class KGraphic;

// Draws strings in one bitmap font; glyphs share the top edge y and are blended in the current
// colour. Characters the table lacks are skipped without moving the pen.
class KText {
  public:
    // Loads the font image (the table is static data and is not copied or owned).
    KText(const char* imagePath, const KFont* table);
    ~KText();
    KText(const KText&) = delete;
    KText& operator=(const KText&) = delete;

    void drawStringFromLeft(const char* text, long x, long y, long spacing);
    void drawStringFromLeft(long value, long x, long y, long spacing); // "%d"
    void drawStringFromLeft(int value, long x, long y, long spacing) {
        drawStringFromLeft(static_cast<long>(value), x, y, spacing);
    }
    void drawStringCentered(const char* text, long left, long right, long y, long spacing);
    // Pen distance covered, the spacing after the last glyph included; -1 for no or empty text.
    long getStringWidth(const char* text, long spacing);
    // Index of the first glyph record for c, or -1.
    long getCharIndex(char c);

    KGraphic* getGraphic() { return graphic_; }

  private:
    KGraphic* graphic_;
    const KFont* table_;
};
