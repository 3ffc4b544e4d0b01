// TrueType outlines as artlib paths, through stb_truetype.
#pragma once

#include "Geometry.h"

#include <string>
#include <vector>

struct stbtt_fontinfo;

namespace artlib {

class Font {
  public:
    Font();
    ~Font();
    Font(const Font&) = delete;
    Font& operator=(const Font&) = delete;

    bool load(const std::string& path);
    bool loaded() const { return loaded_; }

    // Pixels per font unit for an em of `size` pixels.
    float scaleFor(float size) const;
    // Appends the outline of `codepoint` with its origin (pen position on the baseline) at
    // (x, baseline), `size` pixels per em; returns the pen advance in pixels.
    float addGlyph(Path& path, int codepoint, float size, float x, float baseline) const;
    // The outline of one glyph in font units, y up, and its ink box; false for an empty glyph.
    bool glyphOutline(int codepoint, Path& path, float& x0, float& y0, float& x1, float& y1) const;
    float kerning(int a, int b, float size) const;
    // Height of the capital letters in pixels at `size`.
    float capHeight(float size) const;
    // Width of a line of UTF-8 text at `size` with extra `spacing` pixels between letters.
    float measure(const std::string& text, float size, float spacing) const;
    // Appends a line of text starting at (x, baseline).
    void addText(Path& path, const std::string& text, float size, float x, float baseline,
                 float spacing) const;

  private:
    std::vector<unsigned char> data_;
    stbtt_fontinfo* info_;
    bool loaded_ = false;
};

} // namespace artlib
