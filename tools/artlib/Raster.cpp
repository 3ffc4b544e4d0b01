// Scanline coverage rasterizer (16 sub-rows, exact horizontal coverage) and paint evaluation.
#include "Raster.h"

#include "Noise.h"

#include <algorithm>
#include <cmath>

namespace artlib {

namespace {

// Vertical samples per pixel row; horizontal coverage is exact, so this limits only vertical
// antialiasing, to steps of 1/16.
constexpr int kSubRows = 16;

struct Edge {
    float x0, y0, x1, y1;
    // +1 for an edge that originally ran toward larger y, -1 otherwise; y0 < y1 always holds after
    // buildEdges.
    int dir;
};

struct Crossing {
    float x;
    int dir;
};

// Every polygon is treated as closed whatever its flag; horizontal edges are skipped since they
// never cross a sample row. Sorting by top y lets fill activate edges in one forward sweep.
std::vector<Edge> buildEdges(const std::vector<Polyline>& polygons, float ox, float oy) {
    std::vector<Edge> edges;
    for (const Polyline& poly : polygons) {
        const auto& p = poly.points;
        for (size_t i = 0; i < p.size(); ++i) {
            Vec2 a = p[i], b = p[(i + 1) % p.size()];
            if (a.y == b.y) continue;
            int dir = 1;
            if (a.y > b.y) {
                std::swap(a, b);
                dir = -1;
            }
            edges.push_back({a.x - ox, a.y - oy, b.x - ox, b.y - oy, dir});
        }
    }
    std::sort(edges.begin(), edges.end(), [](const Edge& l, const Edge& r) { return l.y0 < r.y0; });
    return edges;
}

// Adds coverage `w` over [xa, xb) of one row: partial pixels at the ends go straight into
// `row`, whole pixels between go into the running-sum array `delta`.
void addSpan(std::vector<float>& row, std::vector<float>& delta, float xa, float xb, float w) {
    const float width = static_cast<float>(row.size());
    xa = std::clamp(xa, 0.0f, width);
    xb = std::clamp(xb, 0.0f, width);
    if (xb <= xa) return;
    // With w = 1/16, width 10, xa = 2.3 and xb = 5.6: row[2] gets 0.7w and row[5] 0.6w, and
    // delta[3] += w, delta[5] -= w add w to pixels 3 and 4. ib can equal the width, hence width +
    // 1 delta entries.
    const int ia = static_cast<int>(xa), ib = static_cast<int>(xb);
    if (ia == ib) {
        row[ia] += (xb - xa) * w;
        return;
    }
    row[ia] += (ia + 1 - xa) * w;
    delta[ia + 1] += w;
    delta[ib] -= w;
    if (ib < static_cast<int>(row.size())) row[ib] += (xb - ib) * w;
}

} // namespace

Paint Paint::solid(const Color& c) {
    Paint p;
    p.color = c;
    return p;
}

// Stops are read in ascending offset order; t outside them clamps to the end colour, and two stops
// at one offset make a hard step. Stops at 0 and 1 with t = 0.25 mix a quarter of the way.
Color sampleStops(const std::vector<GradientStop>& stops, float t) {
    if (stops.empty()) return {};
    if (t <= stops.front().offset) return stops.front().color;
    for (size_t i = 1; i < stops.size(); ++i) {
        if (t <= stops[i].offset) {
            const float span = stops[i].offset - stops[i - 1].offset;
            const float u = span > 0 ? (t - stops[i - 1].offset) / span : 1;
            return mix(stops[i - 1].color, stops[i].color, u);
        }
    }
    return stops.back().color;
}

Color Paint::at(Vec2 p) const {
    switch (kind) {
    case Kind::Solid:
        return color;
    case Kind::Linear: {
        const float dx = p1.x - p0.x, dy = p1.y - p0.y, len2 = dx * dx + dy * dy;
        // Projection onto p0->p1: 0 at p0 and 1 at p1; a zero-length axis gives 0 everywhere.
        const float t = len2 > 0 ? ((p.x - p0.x) * dx + (p.y - p0.y) * dy) / len2 : 0;
        return sampleStops(stops, t);
    }
    case Kind::Radial: {
        // Elliptical distance, 1 on the ellipse with radii rx, ry around centre; radii are floored
        // at 1e-6 to avoid dividing by zero.
        const float t = std::hypot((p.x - centre.x) / std::max(rx, 1e-6f),
                                   (p.y - centre.y) / std::max(ry, 1e-6f));
        return sampleStops(stops, t);
    }
    case Kind::Noise: {
        const float v =
            fbm(p.x / std::max(rx, 1e-6f) + centre.x, p.y / std::max(ry, 1e-6f) + centre.y, seed,
                octaves, 0.5f, periodX, periodY);
        // v = 0 lands at 0.5 and v = 0.5 at 0.95; beyond about ±0.56 the value clamps to an end
        // stop.
        return sampleStops(stops, std::clamp(v * 0.9f + 0.5f, 0.0f, 1.0f));
    }
    case Kind::Cells: {
        // Distance to the border between cells: 0 on the border, growing inside a cell.
        float nearest = 0, second = 0;
        cellular(p.x / std::max(rx, 1e-6f) + centre.x, p.y / std::max(ry, 1e-6f) + centre.y, seed,
                 periodX, periodY, nearest, second);
        return sampleStops(stops, std::clamp((second - nearest) * 1.5f, 0.0f, 1.0f));
    }
    }
    return color;
}

// Negative sizes become 0; the vector starts all zero, so rows that fill never reaches read as
// uncovered.
CoverageMask::CoverageMask(int width, int height)
    : width_(std::max(width, 0)), height_(std::max(height, 0)),
      cover_(static_cast<size_t>(width_) * height_) {}

void CoverageMask::fill(const std::vector<Polyline>& polygons) {
    const std::vector<Edge> edges = buildEdges(polygons, 0, 0);
    if (edges.empty() || width_ == 0) return;
    float minY = 1e30f, maxY = -1e30f;
    for (const Edge& e : edges) minY = std::min(minY, e.y0), maxY = std::max(maxY, e.y1);
    // Only rows the edges reach, clipped to the mask, are scanned; firstRow_ and lastRow_ let
    // callers skip the rest.
    const int y0 = std::max(0, static_cast<int>(std::floor(minY)));
    const int y1 = std::min(height_ - 1, static_cast<int>(std::ceil(maxY)));
    firstRow_ = y0;
    lastRow_ = y1;
    std::vector<float> row(width_), delta(width_ + 1);
    std::vector<const Edge*> active;
    std::vector<Crossing> crossings;
    size_t next = 0;
    for (int y = y0; y <= y1; ++y) {
        std::fill(row.begin(), row.end(), 0.0f);
        std::fill(delta.begin(), delta.end(), 0.0f);
        while (next < edges.size() && edges[next].y0 < y + 1) active.push_back(&edges[next++]);
        std::erase_if(active, [y](const Edge* e) { return e->y1 <= y; });
        for (int k = 0; k < kSubRows; ++k) {
            const float ys = y + (k + 0.5f) / kSubRows;
            crossings.clear();
            for (const Edge* e : active) {
                // Half-open [y0, y1), so a sample passing through a vertex shared by two edges
                // counts it once.
                if (ys < e->y0 || ys >= e->y1) continue;
                const float x = e->x0 + (ys - e->y0) * (e->x1 - e->x0) / (e->y1 - e->y0);
                crossings.push_back({x, e->dir});
            }
            std::sort(crossings.begin(), crossings.end(),
                      [](const Crossing& a, const Crossing& b) { return a.x < b.x; });
            int winding = 0;
            float start = 0;
            // Nonzero rule: a span opens where winding leaves zero and closes where it returns;
            // each sub-row adds 1/16, so 16 covered sub-rows sum to 1.
            for (const Crossing& c : crossings) {
                const int before = winding;
                winding += c.dir;
                if (before == 0 && winding != 0) start = c.x;
                if (before != 0 && winding == 0) addSpan(row, delta, start, c.x, 1.0f / kSubRows);
            }
        }
        // The running sum of delta adds the whole-pixel spans; the clamp caps overlaps and
        // rounding at 1.
        float run = 0;
        float* out = &cover_[static_cast<size_t>(y) * width_];
        for (int x = 0; x < width_; ++x) {
            run += delta[x];
            out[x] = std::clamp(row[x] + run, 0.0f, 1.0f);
        }
    }
}

void fillPolygons(Canvas& canvas, const std::vector<Polyline>& polygons, const Paint& paint,
                  const Affine& toPaint, float opacity, Blend blend) {
    // The mask only covers the shape's bounding box (within the canvas), so that small shapes
    // on big pictures stay cheap.
    float minX = 1e30f, minY = 1e30f, maxX = -1e30f, maxY = -1e30f;
    for (const Polyline& p : polygons)
        for (const Vec2& v : p.points)
            minX = std::min(minX, v.x), minY = std::min(minY, v.y), maxX = std::max(maxX, v.x),
            maxY = std::max(maxY, v.y);
    // The max sides get +1 so a partly covered last pixel is included; polygons are shifted to the
    // box origin for the mask, and cx, cy shift back when blending.
    const int x0 = std::max(0, static_cast<int>(std::floor(minX)));
    const int y0 = std::max(0, static_cast<int>(std::floor(minY)));
    const int x1 = std::min(canvas.width(), static_cast<int>(std::ceil(maxX)) + 1);
    const int y1 = std::min(canvas.height(), static_cast<int>(std::ceil(maxY)) + 1);
    if (x1 <= x0 || y1 <= y0) return;
    std::vector<Polyline> local = polygons;
    for (Polyline& p : local)
        for (Vec2& v : p.points) v.x -= static_cast<float>(x0), v.y -= static_cast<float>(y0);
    CoverageMask mask(x1 - x0, y1 - y0);
    mask.fill(local);
    // A solid colour is premultiplied once; other paints are sampled at each pixel's centre mapped
    // through toPaint.
    const bool flat = paint.kind == Paint::Kind::Solid;
    const Color flatColor = paint.color.premultiplied();
    for (int y = mask.firstRow(); y <= mask.lastRow(); ++y) {
        for (int x = 0; x < mask.width(); ++x) {
            const float cov = mask.at(x, y);
            if (cov <= 0) continue;
            const int cx = x + x0, cy = y + y0;
            const Color c =
                flat ? flatColor : paint.at(toPaint.apply({cx + 0.5f, cy + 0.5f})).premultiplied();
            // Coverage times opacity is the blend weight; pixels with no coverage were skipped
            // above.
            canvas.blendPixel(cx, cy, c, cov * opacity, blend);
        }
    }
}

} // namespace artlib
