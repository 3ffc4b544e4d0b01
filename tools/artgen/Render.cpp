// Drawing of shapes, groups, layers and repeats, and assembly of frames into output files.
#include "Render.h"

#include "ImageIO.h"
#include "Noise.h"

#include <algorithm>
#include <cmath>

#include <stdexcept>

namespace artgen {

namespace {

using artlib::Affine;
using artlib::Canvas;
using artlib::Polyline;

// Thrown only from inside Renderer; renderFrame catches it with every other std::exception and
// returns its text as the error message.
struct RenderError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Walks item lists recursively through items, item and drawContent, passing the accumulated
// transform down and a depth that grows by one at each group use, layer, scatter or repeat.
class Renderer {
  public:
    explicit Renderer(const Drawing& d) : d_(d) {}

    // The depth limit turns a group that uses itself, directly or through others, into an error
    // instead of endless recursion; 33 nested levels are enough to throw.
    void items(const std::vector<Item>& list, Canvas& target, const Affine& m, int depth) {
        if (depth > 32) throw RenderError("groups nest too deep (a group uses itself?)");
        for (const Item& it : list) item(it, target, m, depth);
    }

  private:
    const Drawing& d_;

    // Items that need no layer and no clip draw straight into the target. Otherwise they draw into
    // a transparent full-size layer, which is then clipped, blurred and composited with the item's
    // blend and opacity.
    void item(const Item& it, Canvas& target, const Affine& parent, int depth) {
        if (!it.place.needsLayer() && !it.clip) {
            drawContent(it, target, parent * it.place.transform, depth);
            return;
        }
        Canvas layer(target.width(), target.height());
        drawContent(it, layer, parent * it.place.transform, depth);
        if (it.clip) clipTo(layer, parent, it);
        // The blur radius follows the parent's mean scale: blur 2 under a parent scaled by 3
        // spreads over 6 pixels. In a tiling drawing the blur wraps so that the layer stays
        // seamless.
        layer.blur(it.place.blur * parent.meanScale(), d_.tile);
        target.composite(layer, 0, 0, it.place.blend, it.place.opacity);
    }

    // Clears everything outside the item's clip rectangle (placed by the parent transform).
    static void clipTo(Canvas& layer, const Affine& parent, const Item& it) {
        // The clip rectangle is placed by the parent transform only, so it stays in the parent's
        // coordinates and does not move with the item's own transform.
        const artlib::Vec2 a = parent.apply({it.clipX, it.clipY});
        const artlib::Vec2 b = parent.apply({it.clipX + it.clipW, it.clipY + it.clipH});
        // Sorting the corners keeps x0 <= x1 even when the parent flips an axis. The kept region
        // is the half-open pixel range [x0, x1) x [y0, y1); for example, clip 10,10,20,20 under a
        // scale of 2 keeps pixels 20 to 59.
        const int x0 = static_cast<int>(std::lround(std::min(a.x, b.x)));
        const int x1 = static_cast<int>(std::lround(std::max(a.x, b.x)));
        const int y0 = static_cast<int>(std::lround(std::min(a.y, b.y)));
        const int y1 = static_cast<int>(std::lround(std::max(a.y, b.y)));
        for (int y = 0; y < layer.height(); ++y)
            for (int x = 0; x < layer.width(); ++x)
                if (x < x0 || x >= x1 || y < y0 || y >= y1) layer.at(x, y) = {};
    }

    void drawContent(const Item& it, Canvas& target, const Affine& m, int depth) {
        switch (it.kind) {
        case Item::Kind::Shape:
            shape(it, target, m);
            break;
        case Item::Kind::Use: {
            // Groups are looked up by name when drawn, so a use may name a group defined anywhere
            // in the drawing; an unknown name throws with the item's source line.
            const auto found = d_.groups.find(it.group);
            if (found == d_.groups.end())
                throw RenderError("line " + std::to_string(it.line) + ": no group `" + it.group +
                                  "`");
            items(found->second, target, m, depth + 1);
            break;
        }
        case Item::Kind::Layer:
            items(it.children, target, m, depth + 1);
            break;
        case Item::Kind::Scatter: {
            const Scatter& sc = it.scatter;
            // Each copy draws its position, angle and scale from hashUnit keyed only by its index,
            // a separate channel (1 to 4) per property and the seed. Copy i therefore keeps its
            // placement when the count changes.
            for (int i = 0; i < it.count; ++i) {
                const uint32_t k = static_cast<uint32_t>(i);
                const float x = sc.x + artlib::hashUnit(k, 1, sc.seed) * sc.w;
                const float y = sc.y + artlib::hashUnit(k, 2, sc.seed) * sc.h;
                const float a =
                    sc.angle0 + artlib::hashUnit(k, 3, sc.seed) * (sc.angle1 - sc.angle0);
                const float z =
                    sc.scale0 + artlib::hashUnit(k, 4, sc.seed) * (sc.scale1 - sc.scale0);
                // The copy's own scale, rotation and position combine into one placement, which is
                // applied inside the scatter item's transform m.
                const Affine place =
                    Affine::translate(x, y) * Affine::rotate(a) * Affine::scale(z, z);
                items(it.children, target, m * place, depth + 1);
            }
            break;
        }
        case Item::Kind::Repeat: {
            // Copy i is drawn with the repeat's own transform applied i times.
            Affine step = m;
            // Copy 0 gets m, copy 1 gets m * T and copy 2 gets m * T * T, where T is the repeat's
            // transform. A count of 0 draws nothing.
            for (int i = 0; i < it.count; ++i) {
                items(it.children, target, i == 0 ? m : step, depth + 1);
                step = step * it.place.transform;
            }
            break;
        }
        }
    }

    void shape(const Item& it, Canvas& target, const Affine& m) {
        // Paths are flattened straight into pixel coordinates. Paint is sampled through the
        // inverse transform, so gradients and noise stay fixed to the shape's own space.
        const std::vector<Polyline> polys = it.path.flatten(m);
        const Affine toPaint = m.inverse();
        const float scale = m.meanScale();
        // The layering order is glow, then outlines marked under, then the fill, then the
        // remaining outlines on top.
        if (it.glow) glow(it, polys, target, scale);
        for (const Outline& o : it.outlines)
            if (o.under) stroke(o, polys, target, scale);
        if (it.fill) fill(target, polys, tiled(*it.fill), toPaint);
        for (const Outline& o : it.outlines)
            if (!o.under) stroke(o, polys, target, scale);
    }

    // In a tiling drawing, noise features are resized so that a whole number of them spans
    // the picture, which makes the noise repeat exactly at the edges.
    artlib::Paint tiled(const artlib::Paint& p) const {
        // Only noise and cell paints are adjusted, and only in tiling drawings; every other paint
        // is returned unchanged.
        if (!d_.tile ||
            (p.kind != artlib::Paint::Kind::Noise && p.kind != artlib::Paint::Kind::Cells))
            return p;
        artlib::Paint q = p;
        // Example: width 256 and rx 30 give lround(8.53) = 9 periods, so rx becomes 256 / 9 =
        // 28.44. When rx exceeds the width, max keeps one period.
        q.periodX = std::max(1, static_cast<int>(std::lround(d_.width / p.rx)));
        q.periodY = std::max(1, static_cast<int>(std::lround(d_.height / p.ry)));
        q.rx = static_cast<float>(d_.width) / q.periodX;
        q.ry = static_cast<float>(d_.height) / q.periodY;
        return q;
    }

    // Fills, and in a tiling drawing also fills the copies shifted by the picture's size
    // wherever the shape crosses an edge.
    void fill(Canvas& target, const std::vector<Polyline>& polys, const artlib::Paint& paint,
              const Affine& toPaint) const {
        if (!d_.tile) {
            artlib::fillPolygons(target, polys, paint, toPaint, 1, artlib::Blend::Over);
            return;
        }
        // These are sentinel bounds. With no points they stay inverted, so every shifted copy
        // fails the overlap test and nothing is filled.
        float x0 = 1e30f, y0 = 1e30f, x1 = -1e30f, y1 = -1e30f;
        for (const Polyline& pl : polys)
            for (const artlib::Vec2& p : pl.points)
                x0 = std::min(x0, p.x), y0 = std::min(y0, p.y), x1 = std::max(x1, p.x),
                y1 = std::max(y1, p.y);
        const float w = static_cast<float>(target.width()), h = static_cast<float>(target.height());
        // The shape is tried at all nine offsets of one picture size, and copies that miss the
        // canvas entirely are skipped.
        for (int oy = -1; oy <= 1; ++oy) {
            for (int ox = -1; ox <= 1; ++ox) {
                const float dx = ox * w, dy = oy * h;
                if (x1 + dx < 0 || x0 + dx > w || y1 + dy < 0 || y0 + dy > h) continue;
                std::vector<Polyline> shifted = polys;
                for (Polyline& pl : shifted)
                    for (artlib::Vec2& p : pl.points) p.x += dx, p.y += dy;
                // Shifted points are moved back by (-dx, -dy) before the paint transform, so each
                // copy shows exactly the same paint as the original.
                artlib::fillPolygons(target, shifted, paint, toPaint * Affine::translate(-dx, -dy),
                                     1, artlib::Blend::Over);
            }
        }
    }

    void stroke(const Outline& o, const std::vector<Polyline>& polys, Canvas& target,
                float scale) const {
        // The stroke width follows the transform's mean scale. Strokes go through fill, so in
        // tiling drawings they also wrap across edges.
        fill(target, artlib::strokeOutline(polys, o.width * scale), artlib::Paint::solid(o.color),
             {});
    }

    // The polylines are taken by value because outside tiling they are shifted into the halo
    // canvas's own coordinates.
    void glow(const Item& it, std::vector<Polyline> polys, Canvas& target, float scale) const {
        float widest = 0;
        for (const Outline& o : it.outlines) widest = std::max(widest, o.width);
        // Outside tiling drawings the halo only needs the shape's box plus the blur's reach.
        int ox = 0, oy = 0, w = target.width(), h = target.height();
        if (!d_.tile) {
            // Example: glow radius 4, widest outline 2 and scale 1 give a margin of (8 + 2) + 2 =
            // 12 pixels around the shape's box.
            const float reach = (it.glow->radius * 2 + widest) * scale + 2;
            float x0 = 1e30f, y0 = 1e30f, x1 = -1e30f, y1 = -1e30f;
            for (const Polyline& pl : polys)
                for (const artlib::Vec2& v : pl.points)
                    x0 = std::min(x0, v.x), y0 = std::min(y0, v.y), x1 = std::max(x1, v.x),
                    y1 = std::max(y1, v.y);
            ox = static_cast<int>(std::floor(x0 - reach));
            oy = static_cast<int>(std::floor(y0 - reach));
            w = std::max(1, static_cast<int>(std::ceil(x1 + reach)) - ox);
            h = std::max(1, static_cast<int>(std::ceil(y1 + reach)) - oy);
            for (Polyline& pl : polys)
                for (artlib::Vec2& v : pl.points) v.x -= ox, v.y -= oy;
        }
        // In tiling drawings the halo is the full picture size, so its blur can wrap at the edges.
        Canvas halo(w, h);
        const artlib::Paint p = artlib::Paint::solid(it.glow->color);
        if (it.fill) fill(halo, polys, p, {}); // an outline-only shape glows along its line
        if (widest > 0) fill(halo, artlib::strokeOutline(polys, widest * scale), p, {});
        halo.blur(it.glow->radius * scale, d_.tile);
        // A strength above 1 composites the same halo a second time: 1.5 composites once at
        // opacity 1 and again at 0.5.
        target.composite(halo, ox, oy, artlib::Blend::Over, std::min(it.glow->strength, 1.0f));
        if (it.glow->strength > 1)
            target.composite(halo, ox, oy, artlib::Blend::Over, it.glow->strength - 1);
    }
};

} // namespace

bool renderFrame(const Drawing& d, int index, Canvas& out, std::string& error) {
    // The background is given as a straight colour; clear stores it premultiplied.
    out = Canvas(d.width, d.height);
    out.clear(d.background);
    try {
        Renderer r(d);
        // Items common to all frames are drawn first, then the frame's own items. frameItems.at
        // throws for an index out of range, and that is reported as an error too.
        r.items(d.common, out, {}, 0);
        r.items(d.frameItems.at(index), out, {}, 0);
        // The matte is drawn on its own transparent canvas, and only its alpha replaces the
        // frame's alpha.
        if (!d.matte.empty()) {
            Canvas mask(d.width, d.height);
            r.items(d.matte, mask, {}, 0);
            out.applyMatte(mask);
        }
    } catch (const std::exception& e) {
        error = e.what();
        return false;
    }
    return true;
}

bool renderDrawing(const Drawing& d, const std::string& outDir, const std::string& defaultName,
                   std::string& error) {
    // Every frame is rendered before anything is written, so a failing frame leaves no output
    // files.
    std::vector<Canvas> frames(d.frames);
    for (int f = 0; f < d.frames; ++f)
        if (!renderFrame(d, f, frames[f], error)) return false;
    std::vector<std::string> names = d.outputs;
    if (names.empty()) names.push_back(defaultName);
    std::vector<Canvas> pictures;
    if (d.sheet == Drawing::Sheet::None) {
        // Without a sheet, each frame is written to its own file, paired by position with the
        // output names.
        if (names.size() != frames.size()) {
            error = std::to_string(frames.size()) + " frames need as many output names";
            return false;
        }
        pictures = frames;
    } else {
        const bool vertical = d.sheet == Drawing::Sheet::Vertical;
        // Example: 4 frames of 32x32 laid out horizontally make a 128x32 sheet, with frame f at x
        // = f * 32.
        Canvas sheet(vertical ? d.width : d.width * d.frames,
                     vertical ? d.height * d.frames : d.height);
        for (int f = 0; f < d.frames; ++f)
            sheet.composite(frames[f], vertical ? 0 : f * d.width, vertical ? f * d.height : 0,
                            artlib::Blend::Over);
        pictures.push_back(sheet);
        // A sheet is a single picture, so only the first output name is used.
        names.resize(1);
    }
    for (size_t i = 0; i < pictures.size(); ++i) {
        const std::string path = outDir + "/" + names[i];
        // An explicit format in the drawing wins; otherwise the format follows the file name.
        const artlib::FileFormat fmt = d.format ? *d.format : artlib::formatForName(path);
        // Edge bleeding is skipped for matted pictures because toRgba8 takes their colours from
        // the matte instead.
        if (d.matte.empty()) pictures[i].bleedEdges();
        if (!artlib::writeImage(pictures[i], path, fmt)) {
            error = "cannot write " + path;
            return false;
        }
    }
    return true;
}

} // namespace artgen
