// Glyph layout (natural sizes, fixed rectangles as anchors), drawing and measuring.
#include "FontBuilder.h"

#include "Raster.h"

#include <algorithm>
#include <cmath>
#include <sstream>

namespace fontgen {

namespace {

using artlib::Affine;

// Where one glyph goes: its ink rectangle, right and bottom exclusive.
struct Placement {
    char character = 0;
    int row = 0;
    bool fixed = false;
    int left = 0, top = 0, right = 0, bottom = 0;
    artlib::Path outline; // font units, y up
    float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
};

struct Metrics {
    float scale;    // pixels per font unit
    float width;    // horizontal factor of the letterforms
    float capUnits; // cap height in font units
    float outline;  // outline width in pixels
    float bold;     // extra stroke weight in pixels
    // What the bold weight and the outline add to a glyph's natural width and height.
    float extra() const { return outline + bold; }
};

const Fixed* findFixed(const Recipe& r, char c, int rowTop) {
    const Fixed* best = nullptr;
    for (const Fixed& f : r.fixed) {
        if (f.character != c) continue;
        if (!best || std::abs(f.box.top - rowTop) < std::abs(best->box.top - rowTop)) best = &f;
    }
    // A fixed glyph belongs to the row whose cap top is within a few pixels of its top.
    return best && std::abs(best->box.top - rowTop) <= 3 ? best : nullptr;
}

// Natural ink rectangle of a glyph whose outline box is known; columns start at 0.
void naturalRect(Placement& p, const Metrics& m, int rowTop) {
    const float w = m.extra();
    p.left = 0;
    p.right = std::max(1, static_cast<int>(std::lround((p.x1 - p.x0) * m.scale * m.width + w)));
    p.top = static_cast<int>(std::lround(rowTop + (m.capUnits - p.y1) * m.scale));
    p.bottom = static_cast<int>(std::lround(rowTop + w + (m.capUnits - p.y0) * m.scale));
    if (p.bottom <= p.top) p.bottom = p.top + 1;
}

// Fixed glyphs keep their natural top when their record starts at the row's cap top (short
// letters sit lower than the record's top), otherwise their fixed top.
void applyFixed(Placement& p, const GlyphBox& b, int rowTop) {
    p.fixed = true;
    const int naturalTop = p.top;
    p.left = b.left;
    p.right = b.right + 1;
    p.top = b.top == rowTop ? std::max(naturalTop, rowTop) : b.top;
    p.bottom = b.bottom + 1;
    if (p.top >= p.bottom) p.top = b.top;
}

// Places a row's glyphs left to right; fixed glyphs are anchors, and the columns needed to
// reach an anchor are shared among the gaps before it.
bool layoutRow(std::vector<Placement*>& row, int start, int gap, std::string& error) {
    size_t from = 0;
    int x = start;
    for (size_t i = 0; i <= row.size(); ++i) {
        const bool anchor = i < row.size() && row[i]->fixed;
        if (!anchor && i < row.size()) continue;
        int span = 0;
        for (size_t k = from; k < i; ++k) span += row[k]->right - row[k]->left;
        const int count = static_cast<int>(i - from);
        int extra = 0;
        if (anchor) {
            extra = row[i]->left - x - span - count * gap;
            if (extra < 0) {
                error = std::string("glyphs before '") + row[i]->character + "' need " +
                        std::to_string(-extra) + " more columns";
                return false;
            }
        }
        for (size_t k = from; k < i; ++k) {
            const int width = row[k]->right - row[k]->left;
            const int share =
                count > 0 ? extra / count + (static_cast<int>(k - from) < extra % count) : 0;
            row[k]->left = x;
            row[k]->right = x + width;
            x += width + gap + share;
        }
        if (anchor) {
            x = row[i]->right + gap;
            from = i + 1;
        }
    }
    return true;
}

void drawGlyph(artlib::Canvas& image, const Placement& p, const Recipe& r, const Metrics& m,
               int rowTop) {
    const float w = m.extra();
    const float sx = (p.right - p.left - w) / std::max(p.x1 - p.x0, 1.0f);
    const float sy = (p.bottom - p.top - w) / std::max(p.y1 - p.y0, 1.0f);
    const Affine toPixels{sx, 0, 0, -sy, p.left + w / 2 - p.x0 * sx, p.top + w / 2 + p.y1 * sy};
    const auto polys = p.outline.flatten(toPixels);
    artlib::Paint paint;
    paint.kind = artlib::Paint::Kind::Linear;
    paint.p0 = {0, static_cast<float>(rowTop)};
    paint.p1 = {0, rowTop + r.cap};
    for (size_t i = 0; i < r.fill.size(); ++i)
        paint.stops.push_back(
            {r.fill.size() > 1 ? static_cast<float>(i) / (r.fill.size() - 1) : 0, r.fill[i]});
    // The outline runs around the emboldened shape: half the bold weight, then the outline.
    if (m.outline > 0)
        artlib::fillPolygons(image, artlib::strokeOutline(polys, w),
                             artlib::Paint::solid(r.outlineColor), {}, 1, artlib::Blend::Over);
    if (m.bold > 0)
        artlib::fillPolygons(image, artlib::strokeOutline(polys, m.bold), paint, {}, 1,
                             artlib::Blend::Over);
    artlib::fillPolygons(image, polys, paint, {}, 1, artlib::Blend::Over);
}

// The ink box of the pixels (alpha of at least 1/255) in a rectangle, or false if none.
bool inkBox(const artlib::Canvas& image, int l, int t, int r, int b, GlyphBox& out) {
    bool any = false;
    for (int y = std::max(t, 0); y < std::min(b, image.height()); ++y) {
        for (int x = std::max(l, 0); x < std::min(r, image.width()); ++x) {
            if (image.at(x, y).a * 255.0f < 0.5f) continue;
            if (!any) out = {x, y, x, y, 0, 0};
            any = true;
            out.left = std::min(out.left, x), out.right = std::max(out.right, x);
            out.top = std::min(out.top, y), out.bottom = std::max(out.bottom, y);
        }
    }
    return any;
}

} // namespace

bool buildFont(const Recipe& r, const artlib::Font& font, artlib::Canvas& image,
               std::vector<GlyphRecord>& records, std::string& error) {
    Metrics m{};
    {
        artlib::Path h;
        float hx0, hy0, hx1;
        if (!font.glyphOutline('H', h, hx0, hy0, hx1, m.capUnits)) m.capUnits = 1400;
        m.outline = r.outlineWidth;
        m.bold = r.bold;
        m.width = r.widthFactor;
        m.scale = (r.cap - m.extra()) / m.capUnits;
    }
    std::vector<Placement> glyphs;
    for (size_t ri = 0; ri < r.rows.size(); ++ri) {
        for (char c : r.rows[ri].glyphs) {
            Placement p;
            p.character = c;
            p.row = static_cast<int>(ri);
            if (!font.glyphOutline(static_cast<unsigned char>(c), p.outline, p.x0, p.y0, p.x1,
                                   p.y1)) {
                error = std::string("the font has no outline for '") + c + "'";
                return false;
            }
            naturalRect(p, m, r.rows[ri].top);
            if (const Fixed* f = findFixed(r, c, r.rows[ri].top))
                applyFixed(p, f->box, r.rows[ri].top);
            glyphs.push_back(std::move(p));
        }
    }
    for (size_t ri = 0; ri < r.rows.size(); ++ri) {
        std::vector<Placement*> row;
        for (Placement& p : glyphs)
            if (p.row == static_cast<int>(ri)) row.push_back(&p);
        if (!layoutRow(row, r.rows[ri].start, r.gap, error)) return false;
    }
    image = artlib::Canvas(r.width, r.height);
    for (const Placement& p : glyphs) {
        if (p.right > r.width || p.bottom > r.height || p.left < 0 || p.top < 0) {
            error = std::string("glyph '") + p.character + "' falls outside the image";
            return false;
        }
        drawGlyph(image, p, r, m, r.rows[p.row].top);
    }
    records.clear();
    if (r.hasSpace && r.spaceFirst) records.push_back({' ', r.space});
    for (const Placement& p : glyphs) {
        const int rowTop = r.rows[p.row].top;
        GlyphBox ink;
        if (!inkBox(image, p.left - 1, p.top - 1, p.right + 1, p.bottom + 1, ink)) {
            error = std::string("glyph '") + p.character + "' came out empty";
            return false;
        }
        GlyphBox b{ink.left,  std::min(ink.top, rowTop),
                   ink.right, std::max(ink.bottom, rowTop + static_cast<int>(r.cap) - 1),
                   0,         0};
        b.advance = b.right - b.left + 1;
        b.height = b.bottom - b.top + 1;
        if (const Fixed* f = findFixed(r, p.character, rowTop)) {
            const GlyphBox& w = f->box;
            if (b.left != w.left || b.top != w.top || b.right != w.right || b.bottom != w.bottom) {
                std::ostringstream msg;
                msg << "glyph '" << p.character << "' came out at (" << b.left << ", " << b.top
                    << ", " << b.right << ", " << b.bottom << ") instead of (" << w.left << ", "
                    << w.top << ", " << w.right << ", " << w.bottom << ")";
                error = msg.str();
                return false;
            }
        }
        records.push_back({p.character, b});
    }
    if (r.hasSpace && !r.spaceFirst) records.push_back({' ', r.space});
    return true;
}

std::string tableSource(const std::string& name, const std::vector<GlyphRecord>& records) {
    std::ostringstream out;
    out << "const KFont " << name << "[] = {\n";
    for (const GlyphRecord& g : records) {
        const GlyphBox& b = g.box;
        out << "    {" << static_cast<int>(static_cast<unsigned char>(g.character)) << ", "
            << b.left << ", " << b.top << ", " << b.right << ", " << b.bottom << ", " << b.advance
            << ", " << b.height << "}, // '" << g.character << "'\n";
    }
    out << "    {0, 0, 0, 0, 0, 0, 0},\n};\n";
    return out.str();
}

} // namespace fontgen
