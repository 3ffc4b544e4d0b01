// Anti-aliased nonzero-winding polygon filling with solid, gradient and noise paints.
#pragma once

#include "Canvas.h"
#include "Geometry.h"

#include <cstdint>
#include <vector>

namespace artlib {

struct GradientStop {
    float offset; // 0..1
    Color color;  // straight alpha
};

// What fills a shape; coordinates are those of the drawing before its transform.
struct Paint {
    enum class Kind { Solid, Linear, Radial, Noise, Cells };
    Kind kind = Kind::Solid;
    Color color;                     // Solid
    std::vector<GradientStop> stops; // Linear, Radial, Noise, Cells (the value 0..1 picks)
    Vec2 p0, p1;                     // Linear: from p0 (offset 0) to p1 (offset 1)
    Vec2 centre;                     // Radial: centre; Noise, Cells: offset
    float rx = 1, ry = 1;            // Radial radii; Noise, Cells: feature size in x and y
    uint32_t seed = 1;               // Noise, Cells
    int octaves = 3;                 // Noise
    int periodX = 0, periodY = 0;    // Noise, Cells: repeat after this many features (0: never)

    static Paint solid(const Color& c);
    // The straight colour at a point in drawing coordinates.
    Color at(Vec2 p) const;
};

Color sampleStops(const std::vector<GradientStop>& stops, float t);

// Coverage of polygons in a canvas-sized mask, 0..1 per pixel, nonzero winding.
class CoverageMask {
  public:
    CoverageMask(int width, int height);
    void fill(const std::vector<Polyline>& polygons);
    float at(int x, int y) const { return cover_[static_cast<size_t>(y) * width_ + x]; }
    int width() const { return width_; }
    int height() const { return height_; }
    // Rows holding any coverage, to skip empty ones when painting.
    int firstRow() const { return firstRow_; }
    int lastRow() const { return lastRow_; }

  private:
    int width_, height_;
    int firstRow_ = 0, lastRow_ = -1;
    std::vector<float> cover_;
};

// Fills polygons (already in canvas coordinates) with `paint`, whose coordinates are mapped
// from the canvas by `toPaint`.
void fillPolygons(Canvas& canvas, const std::vector<Polyline>& polygons, const Paint& paint,
                  const Affine& toPaint, float opacity, Blend blend);

} // namespace artlib
