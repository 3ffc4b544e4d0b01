// The text recipe of a bitmap font: image, source font, style, glyph rows and fixed glyphs.
#pragma once

#include "Canvas.h"

#include <string>
#include <vector>

namespace fontgen {

struct GlyphBox {
    int left = 0, top = 0, right = 0, bottom = 0, advance = 0, height = 0;
};

struct Row {
    int top = 0;   // cap top
    int start = 0; // first column
    std::string glyphs;
};

struct Fixed {
    char character = 0;
    GlyphBox box;
};

struct Recipe {
    std::string image;
    int width = 0, height = 0;
    std::string table; // C++ name of the generated table; empty for none
    std::string font;
    float cap = 10;
    int gap = 2;
    std::vector<artlib::Color> fill;
    artlib::Color outlineColor;
    float outlineWidth = 0;
    float bold = 0;        // extra stroke weight in pixels, added around every stem
    float widthFactor = 1; // letterforms narrowed (below 1) or widened
    std::vector<Row> rows;
    bool hasSpace = false;
    bool spaceFirst = false;
    GlyphBox space;
    std::vector<Fixed> fixed;
};

// Reads a recipe; false with "file:line: message" in `error` on a mistake.
bool parseRecipe(const std::string& text, const std::string& name, Recipe& out, std::string& error);

} // namespace fontgen
