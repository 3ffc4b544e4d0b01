// Affine transforms, Bézier paths, flattening to polygons and stroke outlines.
#pragma once

#include <vector>

namespace artlib {

struct Vec2 {
    float x = 0, y = 0;
};

// Maps (x, y) to (a*x + c*y + e, b*x + d*y + f).
struct Affine {
    float a = 1, b = 0, c = 0, d = 1, e = 0, f = 0;

    static Affine translate(float x, float y) { return {1, 0, 0, 1, x, y}; }
    static Affine scale(float sx, float sy) { return {sx, 0, 0, sy, 0, 0}; }
    static Affine rotate(float degrees, float cx = 0, float cy = 0);
    // This transform applied after `inner`.
    Affine operator*(const Affine& inner) const;
    Vec2 apply(Vec2 p) const { return {a * p.x + c * p.y + e, b * p.x + d * p.y + f}; }
    Affine inverse() const;
    // How much lengths grow, on average (for choosing flattening detail and stroke widths).
    float meanScale() const;
};

// A closed or open run of points.
struct Polyline {
    std::vector<Vec2> points;
    bool closed = true;
};

// A path of subpaths built from lines and Bézier curves, in the coordinates of its drawing.
class Path {
  public:
    void moveTo(float x, float y);
    void lineTo(float x, float y);
    void quadTo(float cx, float cy, float x, float y);
    void cubicTo(float c1x, float c1y, float c2x, float c2y, float x, float y);
    void close();

    void addEllipse(float cx, float cy, float rx, float ry);
    void addRect(float x, float y, float w, float h, float radius = 0);
    void addStar(float cx, float cy, int points, float outer, float inner, float rotation);
    // Appends the mirror image of every subpath about the vertical line x = axis, with its
    // direction reversed so that both halves wind the same way.
    void mirrorX(float axis);
    void append(const Path& other);

    bool empty() const { return subpaths_.empty(); }
    // Flattens the path through `m` into polylines; curves get detail by their drawn size.
    std::vector<Polyline> flatten(const Affine& m) const;

  private:
    enum class Op { Line, Quad, Cubic };
    struct Segment {
        Op op;
        Vec2 p[3]; // control points and end point (Line uses p[0], Quad p[0..1], Cubic p[0..2])
    };
    struct Subpath {
        Vec2 start;
        std::vector<Segment> segments;
        bool closed = false;
    };
    Subpath& current();
    std::vector<Subpath> subpaths_;
};

// Outline polygons of a stroke of `width` along the polylines, with round joins and caps.
// Every polygon winds the same way so that a nonzero fill merges them.
std::vector<Polyline> strokeOutline(const std::vector<Polyline>& lines, float width);

} // namespace artlib
