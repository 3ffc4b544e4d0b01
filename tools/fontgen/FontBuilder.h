// Lays out, draws and measures the glyphs of a font recipe.
#pragma once

#include "FontRecipe.h"

#include "Font.h"

namespace fontgen {

struct GlyphRecord {
    char character;
    GlyphBox box;
};

// Draws the recipe's glyphs into `image` and measures every glyph's record from it, in table
// order (with the space record where the recipe puts it). Fails with a message when a glyph
// does not fit or a fixed glyph does not come out at its rectangle.
bool buildFont(const Recipe& recipe, const artlib::Font& font, artlib::Canvas& image,
               std::vector<GlyphRecord>& records, std::string& error);

// The C++ definition of a glyph table named `name`, ended by a record of character 0.
std::string tableSource(const std::string& name, const std::vector<GlyphRecord>& records);

} // namespace fontgen
