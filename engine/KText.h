// Bitmap-font text: one image holding every glyph and a glyph table compiled into the program.
#pragma once

#include <cstdint>

// One glyph of a bitmap font; a font is an array of these ended by a record whose character is 0.
struct KFont {
    char character;
    int16_t left;   // leftmost pixel column of the glyph in the image
    int16_t top;    // topmost pixel row
    int16_t right;  // rightmost column, inclusive
    int16_t bottom; // bottom row, inclusive
    int16_t advance; // pen advance after the glyph
    int16_t height;  // not used in drawing
};
