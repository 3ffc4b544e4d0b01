// Drawing of shapes, groups, layers and repeats, and assembly of frames into output files.
#include "Render.h"

#include "ImageIO.h"

#include <stdexcept>

namespace artgen {

namespace {

using artlib::Affine;
using artlib::Canvas;
using artlib::Polyline;

struct RenderError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

class Renderer {
  public:
    explicit Renderer(const Drawing& d) : d_(d) {}

    void items(const std::vector<Item>& list, Canvas& target, const Affine& m, int depth) {
        if (depth > 32) throw RenderError("groups nest too deep (a group uses itself?)");
        for (const Item& it : list) item(it, target, m, depth);
    }

  private:
    const Drawing& d_;

    void item(const Item& it, Canvas& target, const Affine& parent, int depth) {
        if (!it.place.needsLayer()) {
            drawContent(it, target, parent * it.place.transform, depth);
            return;
        }
        Canvas layer(target.width(), target.height());
        drawContent(it, layer, parent * it.place.transform, depth);
        layer.blur(it.place.blur * parent.meanScale());
        target.composite(layer, 0, 0, it.place.blend, it.place.opacity);
    }

    void drawContent(const Item& it, Canvas& target, const Affine& m, int depth) {
        switch (it.kind) {
        case Item::Kind::Shape:
            shape(it, target, m);
            break;
        case Item::Kind::Use: {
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
        case Item::Kind::Repeat: {
            // Copy i is drawn with the repeat's own transform applied i times.
            Affine step = m;
            for (int i = 0; i < it.count; ++i) {
                items(it.children, target, i == 0 ? m : step, depth + 1);
                step = step * it.place.transform;
            }
            break;
        }
        }
    }

    static void shape(const Item& it, Canvas& target, const Affine& m) {
        const std::vector<Polyline> polys = it.path.flatten(m);
        const Affine toPaint = m.inverse();
        const float scale = m.meanScale();
        if (it.glow) glow(it, polys, target, scale);
        for (const Outline& o : it.outlines)
            if (o.under) stroke(o, polys, target, scale);
        if (it.fill) artlib::fillPolygons(target, polys, *it.fill, toPaint, 1, artlib::Blend::Over);
        for (const Outline& o : it.outlines)
            if (!o.under) stroke(o, polys, target, scale);
    }

    static void stroke(const Outline& o, const std::vector<Polyline>& polys, Canvas& target,
                       float scale) {
        const auto outline = artlib::strokeOutline(polys, o.width * scale);
        artlib::fillPolygons(target, outline, artlib::Paint::solid(o.color), {}, 1,
                             artlib::Blend::Over);
    }

    static void glow(const Item& it, const std::vector<Polyline>& polys, Canvas& target,
                     float scale) {
        Canvas halo(target.width(), target.height());
        const artlib::Paint p = artlib::Paint::solid(it.glow->color);
        artlib::fillPolygons(halo, polys, p, {}, 1, artlib::Blend::Over);
        float widest = 0;
        for (const Outline& o : it.outlines) widest = std::max(widest, o.width);
        if (widest > 0)
            artlib::fillPolygons(halo, artlib::strokeOutline(polys, widest * scale), p, {}, 1,
                                 artlib::Blend::Over);
        halo.blur(it.glow->radius * scale);
        target.composite(halo, 0, 0, artlib::Blend::Over, std::min(it.glow->strength, 1.0f));
        if (it.glow->strength > 1)
            target.composite(halo, 0, 0, artlib::Blend::Over, it.glow->strength - 1);
    }
};

} // namespace

bool renderFrame(const Drawing& d, int index, Canvas& out, std::string& error) {
    out = Canvas(d.width, d.height);
    out.clear(d.background);
    try {
        Renderer r(d);
        r.items(d.common, out, {}, 0);
        r.items(d.frameItems.at(index), out, {}, 0);
    } catch (const std::exception& e) {
        error = e.what();
        return false;
    }
    return true;
}

bool renderDrawing(const Drawing& d, const std::string& outDir, const std::string& defaultName,
                   std::string& error) {
    std::vector<Canvas> frames(d.frames);
    for (int f = 0; f < d.frames; ++f)
        if (!renderFrame(d, f, frames[f], error)) return false;
    std::vector<std::string> names = d.outputs;
    if (names.empty()) names.push_back(defaultName);
    std::vector<Canvas> pictures;
    if (d.sheet == Drawing::Sheet::None) {
        if (names.size() != frames.size()) {
            error = std::to_string(frames.size()) + " frames need as many output names";
            return false;
        }
        pictures = frames;
    } else {
        const bool vertical = d.sheet == Drawing::Sheet::Vertical;
        Canvas sheet(vertical ? d.width : d.width * d.frames,
                     vertical ? d.height * d.frames : d.height);
        for (int f = 0; f < d.frames; ++f)
            sheet.composite(frames[f], vertical ? 0 : f * d.width, vertical ? f * d.height : 0,
                            artlib::Blend::Over);
        pictures.push_back(sheet);
        names.resize(1);
    }
    for (size_t i = 0; i < pictures.size(); ++i) {
        const std::string path = outDir + "/" + names[i];
        const artlib::FileFormat fmt = d.format ? *d.format : artlib::formatForName(path);
        pictures[i].bleedEdges();
        if (!artlib::writeImage(pictures[i], path, fmt)) {
            error = "cannot write " + path;
            return false;
        }
    }
    return true;
}

} // namespace artgen
