// Font loading and glyph outlines from stb_truetype.
#include "Font.h"

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#define STBTT_STATIC
#define STB_TRUETYPE_IMPLEMENTATION
#include <stb/stb_truetype.h>
#pragma GCC diagnostic pop

#include <fstream>
#include <iterator>

namespace artlib {

// info_ is created here and deleted in the destructor, so each Font owns exactly one font info.
Font::Font() : info_(new stbtt_fontinfo{}) {}

Font::~Font() {
    delete info_;
}

bool Font::load(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    // The whole file is kept in data_ because stb_truetype's font info points into that buffer
    // rather than copying it.
    data_.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    if (data_.empty()) return false;
    // Index 0 selects the first font of a collection; a negative offset means the data is not a
    // font.
    const int offset = stbtt_GetFontOffsetForIndex(data_.data(), 0);
    loaded_ = offset >= 0 && stbtt_InitFont(info_, data_.data(), offset) != 0;
    return loaded_;
}

float Font::scaleFor(float size) const {
    // The scale maps one em to `size` pixels, and it is 0 before a successful load.
    return loaded_ ? stbtt_ScaleForMappingEmToPixels(info_, size) : 0;
}

namespace {

// Converts stb_truetype vertices (font units, y up) through the mapping (u, v) -> f(u, v).
template <typename Map> void appendShape(Path& path, const stbtt_vertex* v, int n, Map map) {
    bool open = false;
    for (int i = 0; i < n; ++i) {
        const Vec2 p = map(v[i].x, v[i].y);
        if (v[i].type == STBTT_vmove) {
            // A new move closes the previous contour, and the last contour is closed after the
            // loop, so every contour ends up closed.
            if (open) path.close();
            path.moveTo(p.x, p.y);
            open = true;
        } else if (v[i].type == STBTT_vline) {
            path.lineTo(p.x, p.y);
        } else if (v[i].type == STBTT_vcurve) {
            const Vec2 c = map(v[i].cx, v[i].cy);
            path.quadTo(c.x, c.y, p.x, p.y);
        } else if (v[i].type == STBTT_vcubic) {
            const Vec2 c1 = map(v[i].cx, v[i].cy), c2 = map(v[i].cx1, v[i].cy1);
            path.cubicTo(c1.x, c1.y, c2.x, c2.y, p.x, p.y);
        }
    }
    if (open) path.close();
}

} // namespace

float Font::addGlyph(Path& path, int codepoint, float size, float x, float baseline) const {
    if (!loaded_) return 0;
    const float s = scaleFor(size);
    stbtt_vertex* verts = nullptr;
    const int n = stbtt_GetCodepointShape(info_, codepoint, &verts);
    appendShape(path, verts, n, [&](float u, float v) {
        // Font y points up and picture y points down, so v is subtracted from the baseline.
        // Example: size 32 on a 2048-unit em gives s = 1/64, so a point 1400 units up lands 21.875
        // pixels above the baseline.
        return Vec2{x + u * s, baseline - v * s};
    });
    stbtt_FreeShape(info_, verts);
    int advance = 0, lsb = 0;
    stbtt_GetCodepointHMetrics(info_, codepoint, &advance, &lsb);
    // Returns the glyph's advance in pixels; kerning is left to the callers.
    return advance * s;
}

bool Font::glyphOutline(int codepoint, Path& path, float& x0, float& y0, float& x1,
                        float& y1) const {
    if (!loaded_) return false;
    int ix0 = 0, iy0 = 0, ix1 = 0, iy1 = 0;
    // Fails when stb_truetype reports no box for the codepoint. Both the box and the outline stay
    // in unscaled font units with y up.
    if (!stbtt_GetCodepointBox(info_, codepoint, &ix0, &iy0, &ix1, &iy1)) return false;
    x0 = static_cast<float>(ix0), y0 = static_cast<float>(iy0);
    x1 = static_cast<float>(ix1), y1 = static_cast<float>(iy1);
    stbtt_vertex* verts = nullptr;
    const int n = stbtt_GetCodepointShape(info_, codepoint, &verts);
    appendShape(path, verts, n, [](float u, float v) { return Vec2{u, v}; });
    stbtt_FreeShape(info_, verts);
    return n > 0;
}

float Font::kerning(int a, int b, float size) const {
    return loaded_ ? stbtt_GetCodepointKernAdvance(info_, a, b) * scaleFor(size) : 0;
}

float Font::capHeight(float size) const {
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    // Uses the top of the 'H' box as the cap height, falling back to 70% of the size when the font
    // is not loaded or has no 'H'.
    if (!loaded_ || !stbtt_GetCodepointBox(info_, 'H', &x0, &y0, &x1, &y1)) return size * 0.7f;
    return y1 * scaleFor(size);
}

namespace {

// Lead bytes outside these ranges, including continuation bytes, 0xC0, 0xC1 and 0xF5 and above,
// are read as single bytes.
int sequenceLength(unsigned char lead) {
    if (lead >= 0xC2 && lead <= 0xDF) return 2;
    if (lead >= 0xE0 && lead <= 0xEF) return 3;
    if (lead >= 0xF0 && lead <= 0xF4) return 4;
    return 1;
}

// Drawings are UTF-8 text; a byte that does not open a whole sequence stands for itself.
std::vector<int> codepoints(const std::string& text) {
    std::vector<int> out;
    size_t i = 0;
    while (i < text.size()) {
        const auto lead = static_cast<unsigned char>(text[i]);
        size_t length = static_cast<size_t>(sequenceLength(lead));
        // The mask keeps the payload bits of the lead byte: 0x1F for two bytes, 0x0F for three and
        // 0x07 for four. Example: C3 A9 gives (0x03 << 6) | 0x29 = 0xE9.
        int code = length == 1 ? lead : lead & (0xFF >> (length + 1));
        bool whole = i + length <= text.size();
        for (size_t k = 1; whole && k < length; ++k) {
            const auto next = static_cast<unsigned char>(text[i + k]);
            whole = (next & 0xC0) == 0x80;
            code = (code << 6) | (next & 0x3F);
        }
        // A sequence that is cut short by the end of the text or a bad continuation byte falls
        // back to its lead byte alone, and decoding resumes at the next byte.
        if (!whole) {
            code = lead;
            length = 1;
        }
        out.push_back(code);
        i += length;
    }
    return out;
}

} // namespace

float Font::measure(const std::string& text, float size, float spacing) const {
    // addGlyph always appends outlines, so measuring draws into a throwaway path.
    Path scratch;
    float x = 0;
    const std::vector<int> codes = codepoints(text);
    for (size_t i = 0; i < codes.size(); ++i) {
        x += addGlyph(scratch, codes[i], size, 0, 0) + spacing;
        if (i + 1 < codes.size()) x += kerning(codes[i], codes[i + 1], size);
    }
    // Spacing is added after every glyph and removed once at the end, so the width covers only the
    // gaps between glyphs.
    return codes.empty() ? 0 : x - spacing;
}

void Font::addText(Path& path, const std::string& text, float size, float x, float baseline,
                   float spacing) const {
    const std::vector<int> codes = codepoints(text);
    for (size_t i = 0; i < codes.size(); ++i) {
        // Advances the pen exactly as measure does, so placed text is as wide as measured, apart
        // from the trailing spacing.
        x += addGlyph(path, codes[i], size, x, baseline) + spacing;
        if (i + 1 < codes.size()) x += kerning(codes[i], codes[i + 1], size);
    }
}

} // namespace artlib
