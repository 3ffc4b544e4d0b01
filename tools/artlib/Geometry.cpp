// Path construction, Bézier flattening and stroke outlines.
#include "Geometry.h"

#include <algorithm>
#include <cmath>

namespace artlib {

namespace {

constexpr float kPi = 3.14159265358979f;
constexpr float kArc = 0.5522847f; // cubic control distance for a quarter circle

float distance(Vec2 p, Vec2 q) {
    return std::hypot(q.x - p.x, q.y - p.y);
}

// Shoelace sum over the ring, with the last point joined back to the first; the sign gives the
// winding direction, and addOriented reverses any ring whose sum is negative.
float signedArea(const std::vector<Vec2>& pts) {
    float area = 0;
    for (size_t i = 0; i < pts.size(); ++i) {
        const Vec2& p = pts[i];
        const Vec2& q = pts[(i + 1) % pts.size()];
        area += p.x * q.y - q.x * p.y;
    }
    return area / 2;
}

// Step count grows with the square root of the control-polygon length and stays within 3..96: a
// length of 100 gives ceil(10 * 2.5) = 25, zero gives 3, and 2000 gives 112, clamped to 96.
int curveSteps(float length) {
    return std::clamp(static_cast<int>(std::ceil(std::sqrt(std::max(length, 0.0f)) * 2.5f)), 3, 96);
}

} // namespace

Affine Affine::rotate(float degrees, float cx, float cy) {
    const float r = degrees * kPi / 180.0f, cs = std::cos(r), sn = std::sin(r);
    const Affine rot{cs, sn, -sn, cs, 0, 0};
    return translate(cx, cy) * rot * translate(-cx, -cy);
}

// The result maps p to this->apply(m.apply(p)), so m's translation passes through this transform's
// linear part before e and f are added.
Affine Affine::operator*(const Affine& m) const {
    return {a * m.a + c * m.b, b * m.a + d * m.b,     a * m.c + c * m.d,
            b * m.c + d * m.d, a * m.e + c * m.f + e, b * m.e + d * m.f + f};
}

// A near-singular matrix (|det| below 1e-12) yields the default identity instead of dividing by
// almost zero; otherwise the translation is the inverted linear part applied to -(e, f).
Affine Affine::inverse() const {
    const float det = a * d - b * c;
    if (std::fabs(det) < 1e-12f) return {};
    const float ia = d / det, ib = -b / det, ic = -c / det, id = a / det;
    return {ia, ib, ic, id, -(ia * e + ic * f), -(ib * e + id * f)};
}

// Geometric mean of the two axis scales: scale(2, 8) has determinant 16 and gives 4; the absolute
// value makes a mirror count like its unmirrored twin.
float Affine::meanScale() const {
    return std::sqrt(std::fabs(a * d - b * c));
}

// Drawing after close(), or on an empty path, opens a new subpath at the last subpath's start (or
// at the origin), so a lineTo after close continues from where the closed figure began.
Path::Subpath& Path::current() {
    if (subpaths_.empty() || subpaths_.back().closed) {
        const Vec2 start = subpaths_.empty() ? Vec2{} : subpaths_.back().start;
        subpaths_.push_back({start, {}, false});
    }
    return subpaths_.back();
}

// A moveTo straight after another, with no segments between, only moves the pending start rather
// than leaving an empty subpath behind.
void Path::moveTo(float x, float y) {
    if (!subpaths_.empty() && !subpaths_.back().closed && subpaths_.back().segments.empty())
        subpaths_.back().start = {x, y};
    else
        subpaths_.push_back({{x, y}, {}, false});
}

void Path::lineTo(float x, float y) {
    current().segments.push_back({Op::Line, {{x, y}}});
}

void Path::quadTo(float cx, float cy, float x, float y) {
    current().segments.push_back({Op::Quad, {{cx, cy}, {x, y}}});
}

void Path::cubicTo(float c1x, float c1y, float c2x, float c2y, float x, float y) {
    current().segments.push_back({Op::Cubic, {{c1x, c1y}, {c2x, c2y}, {x, y}}});
}

void Path::close() {
    if (!subpaths_.empty()) subpaths_.back().closed = true;
}

void Path::addEllipse(float cx, float cy, float rx, float ry) {
    const float kx = rx * kArc, ky = ry * kArc;
    moveTo(cx + rx, cy);
    cubicTo(cx + rx, cy + ky, cx + kx, cy + ry, cx, cy + ry);
    cubicTo(cx - kx, cy + ry, cx - rx, cy + ky, cx - rx, cy);
    cubicTo(cx - rx, cy - ky, cx - kx, cy - ry, cx, cy - ry);
    cubicTo(cx + kx, cy - ry, cx + rx, cy - ky, cx + rx, cy);
    close();
}

void Path::addRect(float x, float y, float w, float h, float r) {
    // The corner radius is clamped to half the shorter side, so w = 10, h = 4, r = 5 draws r = 2;
    // r <= 0 falls back to the plain four-corner rectangle.
    r = std::clamp(r, 0.0f, std::min(w, h) / 2);
    if (r <= 0) {
        moveTo(x, y);
        lineTo(x + w, y);
        lineTo(x + w, y + h);
        lineTo(x, y + h);
        close();
        return;
    }
    const float k = r * (1 - kArc);
    moveTo(x + r, y);
    lineTo(x + w - r, y);
    cubicTo(x + w - k, y, x + w, y + k, x + w, y + r);
    lineTo(x + w, y + h - r);
    cubicTo(x + w, y + h - k, x + w - k, y + h, x + w - r, y + h);
    lineTo(x + r, y + h);
    cubicTo(x + k, y + h, x, y + h - k, x, y + h - r);
    lineTo(x, y + r);
    cubicTo(x, y + k, x + k, y, x + r, y);
    close();
}

// Emits 2 * points vertices alternating outer and inner radius, pi / points apart; fewer than 2
// points is raised to 2. With rotation 0 the first vertex is at -90 degrees, i.e. (cx, cy -
// outer).
void Path::addStar(float cx, float cy, int points, float outer, float inner, float rotation) {
    points = std::max(points, 2);
    for (int i = 0; i < points * 2; ++i) {
        const float ang = (rotation - 90.0f) * kPi / 180.0f + i * kPi / points;
        const float r = (i % 2 == 0) ? outer : inner;
        const float x = cx + r * std::cos(ang), y = cy + r * std::sin(ang);
        if (i == 0)
            moveTo(x, y);
        else
            lineTo(x, y);
    }
    close();
}

void Path::mirrorX(float axis) {
    // Taken before the loop so the mirrored subpaths appended below are not mirrored again.
    const size_t count = subpaths_.size();
    auto flip = [axis](Vec2 p) { return Vec2{2 * axis - p.x, p.y}; };
    for (size_t s = 0; s < count; ++s) {
        // A copy, not a reference: the push_back below can reallocate subpaths_.
        const Subpath src = subpaths_[s];
        // Walk the segments backwards: each segment's start is the previous segment's end.
        std::vector<Vec2> ends{src.start};
        for (const Segment& seg : src.segments) {
            const int last = seg.op == Op::Line ? 0 : seg.op == Op::Quad ? 1 : 2;
            ends.push_back(seg.p[last]);
        }
        // The reversed subpath starts at the mirrored end, each segment ends at the original
        // segment's start and a cubic's controls swap order: A->B->C becomes C'->B'->A'.
        Subpath out{flip(ends.back()), {}, src.closed};
        for (size_t i = src.segments.size(); i-- > 0;) {
            const Segment& seg = src.segments[i];
            const Vec2 to = flip(ends[i]);
            if (seg.op == Op::Line) out.segments.push_back({Op::Line, {to}});
            if (seg.op == Op::Quad) out.segments.push_back({Op::Quad, {flip(seg.p[0]), to}});
            if (seg.op == Op::Cubic)
                out.segments.push_back({Op::Cubic, {flip(seg.p[1]), flip(seg.p[0]), to}});
        }
        subpaths_.push_back(out);
    }
}

void Path::append(const Path& other) {
    subpaths_.insert(subpaths_.end(), other.subpaths_.begin(), other.subpaths_.end());
}

// Control points are transformed before curves are sampled, so step counts follow drawn size.
// Samples start at t = 1/n because the pen point for t = 0 is already in the list.
std::vector<Polyline> Path::flatten(const Affine& m) const {
    std::vector<Polyline> out;
    for (const Subpath& sp : subpaths_) {
        Polyline line;
        line.closed = sp.closed;
        Vec2 pen = m.apply(sp.start);
        line.points.push_back(pen);
        for (const Segment& seg : sp.segments) {
            if (seg.op == Op::Line) {
                pen = m.apply(seg.p[0]);
                line.points.push_back(pen);
            } else if (seg.op == Op::Quad) {
                const Vec2 c = m.apply(seg.p[0]), e = m.apply(seg.p[1]);
                const int n = curveSteps(distance(pen, c) + distance(c, e));
                for (int i = 1; i <= n; ++i) {
                    const float t = static_cast<float>(i) / n, u = 1 - t;
                    line.points.push_back({u * u * pen.x + 2 * u * t * c.x + t * t * e.x,
                                           u * u * pen.y + 2 * u * t * c.y + t * t * e.y});
                }
                pen = e;
            } else {
                const Vec2 c1 = m.apply(seg.p[0]), c2 = m.apply(seg.p[1]), e = m.apply(seg.p[2]);
                const int n = curveSteps(distance(pen, c1) + distance(c1, c2) + distance(c2, e));
                for (int i = 1; i <= n; ++i) {
                    const float t = static_cast<float>(i) / n, u = 1 - t;
                    const float w0 = u * u * u, w1 = 3 * u * u * t, w2 = 3 * u * t * t,
                                w3 = t * t * t;
                    line.points.push_back({w0 * pen.x + w1 * c1.x + w2 * c2.x + w3 * e.x,
                                           w0 * pen.y + w1 * c1.y + w2 * c2.y + w3 * e.y});
                }
                pen = e;
            }
        }
        // A subpath that is only a start point gives one point and is dropped.
        if (line.points.size() >= 2) out.push_back(std::move(line));
    }
    return out;
}

namespace {

void addOriented(std::vector<Polyline>& out, std::vector<Vec2> pts) {
    if (signedArea(pts) < 0) std::reverse(pts.begin(), pts.end());
    out.push_back({std::move(pts), true});
}

void addDisc(std::vector<Polyline>& out, Vec2 c, float r) {
    const int n = std::clamp(static_cast<int>(r * 4), 8, 48);
    std::vector<Vec2> pts;
    for (int i = 0; i < n; ++i) {
        const float ang = 2 * kPi * i / n;
        pts.push_back({c.x + r * std::cos(ang), c.y + r * std::sin(ang)});
    }
    addOriented(out, std::move(pts));
}

} // namespace

// The stroke is a union of pieces left for the nonzero fill to merge, not one offset outline: a
// rectangle per segment plus discs at caps and joins. A width of zero or less gives nothing.
std::vector<Polyline> strokeOutline(const std::vector<Polyline>& lines, float width) {
    std::vector<Polyline> out;
    const float h = width / 2;
    if (h <= 0) return out;
    for (const Polyline& line : lines) {
        const auto& p = line.points;
        const size_t n = p.size();
        const size_t segs = line.closed ? n : n - 1;
        for (size_t i = 0; i < segs; ++i) {
            const Vec2 a = p[i], b = p[(i + 1) % n];
            const float len = distance(a, b);
            if (len < 1e-6f) continue;
            // The segment's unit normal scaled to the half width, so the four corners lie h to
            // either side.
            const float nx = -(b.y - a.y) / len * h, ny = (b.x - a.x) / len * h;
            addOriented(out, {{a.x + nx, a.y + ny},
                              {b.x + nx, b.y + ny},
                              {b.x - nx, b.y - ny},
                              {a.x - nx, a.y - ny}});
        }
        // Round joins only where the direction turns noticeably; thin strokes need none.
        for (size_t i = 0; i < n; ++i) {
            // Ends of an open line always get a disc as a round cap; interior vertices only on
            // strokes with half width of at least 0.75.
            const bool end = !line.closed && (i == 0 || i == n - 1);
            if (!end && h < 0.75f) continue;
            if (!end) {
                const Vec2 a = p[(i + n - 1) % n], b = p[i], c = p[(i + 1) % n];
                const float cross = (b.x - a.x) * (c.y - b.y) - (b.y - a.y) * (c.x - b.x);
                const float dot = (b.x - a.x) * (c.x - b.x) + (b.y - a.y) * (c.y - b.y);
                // Skips turns below about 1.15 degrees (|cross| < 0.02 * dot with dot positive); a
                // reversal has dot < 0 and still gets a disc.
                if (std::fabs(cross) < 0.02f * std::fabs(dot) && dot > 0) continue;
            }
            addDisc(out, p[i], h);
        }
    }
    return out;
}

} // namespace artlib
