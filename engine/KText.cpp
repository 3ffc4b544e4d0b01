// Bitmap-font text drawn glyph by glyph with the blended blit.
#include "engine/KText.h"

#include "engine/KGraphic.h"

#include <cstdio>

// The glyph image is owned by this object and deleted in the destructor. The table is only pointed
// to.
KText::KText(const char* imagePath, const KFont* table) : graphic_(new KGraphic), table_(table) {
    graphic_->loadPicture(imagePath, true, false);
}

KText::~KText() {
    delete graphic_;
}

long KText::getCharIndex(char c) {
    if (!graphic_ || !table_) return -1;
    // Linear scan up to the record whose character is 0, returning the first match.
    for (long i = 0; table_[i].character != 0; i++)
        if (static_cast<signed char>(table_[i].character) == static_cast<signed char>(c)) return i;
    return -1;
}

void KText::drawStringFromLeft(const char* text, long x, long y, long spacing) {
    if (!graphic_ || !text) return;
    for (const char* at = text; *at; at++) {
        long index = getCharIndex(*at);
        if (index < 0) continue;
        const KFont& glyph = table_[index];
        // right and bottom are inclusive, so one is added for the exclusive edge: columns 0..7
        // blit 8 pixels wide.
        graphic_->blitAlphaRect(glyph.left, glyph.top, glyph.right + 1, glyph.bottom + 1,
                                static_cast<short>(x), static_cast<short>(y), false, false);
        x += glyph.advance + spacing;
    }
}

void KText::drawStringFromLeft(long value, long x, long y, long spacing) {
    char text[255];
    // The value is formatted with "%ld".
    std::snprintf(text, sizeof(text), "%ld", value);
    drawStringFromLeft(text, x, y, spacing);
}

long KText::getStringWidth(const char* text, long spacing) {
    if (!graphic_ || !table_ || !text || !*text) return -1;
    long width = 0;
    for (const char* at = text; *at; at++) {
        long index = getCharIndex(*at);
        if (index >= 0) width += table_[index].advance + spacing;
    }
    return width;
}

void KText::drawStringCentered(const char* text, long left, long right, long y, long spacing) {
    if (!graphic_ || !text || !table_) return;
    long width = getStringWidth(text, spacing);
    if (width <= 0) return;
    // Example: left 0, right 640 and width 100 start the pen at 270. An empty string gives -1 and
    // draws nothing.
    drawStringFromLeft(text, left + (right - left - width) / 2, y, spacing);
}
