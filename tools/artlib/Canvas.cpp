// Canvas storage, compositing, blur and the straight-alpha conversion.
#include "Canvas.h"

#include <algorithm>
#include <cmath>

namespace artlib {

// The hex value is 0xRRGGBB: 0x336699 gives r 0.2, g 0.4 and b 0.6.
Color Color::fromHex(uint32_t rgb, float alpha) {
    return {((rgb >> 16) & 0xff) / 255.0f, ((rgb >> 8) & 0xff) / 255.0f, (rgb & 0xff) / 255.0f,
            alpha};
}

// Interpolates every component, alpha included, without clamping t: t = 0 gives c0 and t = 1 gives
// c1.
Color mix(const Color& c0, const Color& c1, float t) {
    return {c0.r + (c1.r - c0.r) * t, c0.g + (c1.g - c0.g) * t, c0.b + (c1.b - c0.b) * t,
            c0.a + (c1.a - c0.a) * t};
}

// Negative sizes become 0. Pixels start value-initialised, that is, transparent black.
Canvas::Canvas(int width, int height)
    : width_(std::max(width, 0)), height_(std::max(height, 0)),
      pixels_(static_cast<size_t>(width_) * height_) {}

// Example: straight (1, 0, 0, 0.5) is stored as (0.5, 0, 0, 0.5).
void Canvas::clear(const Color& straight) {
    std::fill(pixels_.begin(), pixels_.end(), straight.premultiplied());
}

void Canvas::blendPixel(int x, int y, const Color& s, float amount, Blend mode) {
    // Pixels outside the canvas and a non-positive amount are ignored. The amount scales all four
    // premultiplied components, which acts as opacity.
    if (!inside(x, y) || amount <= 0) return;
    Color& d = at(x, y);
    const float sr = s.r * amount, sg = s.g * amount, sb = s.b * amount, sa = s.a * amount;
    switch (mode) {
    case Blend::Over: {
        const float k = 1 - sa;
        // This is premultiplied "over": the source plus the destination weakened by the source's
        // coverage.
        d = {sr + d.r * k, sg + d.g * k, sb + d.b * k, sa + d.a * k};
        break;
    }
    case Blend::Add:
        d = {std::min(d.r + sr, 1.0f), std::min(d.g + sg, 1.0f), std::min(d.b + sb, 1.0f),
             std::min(d.a + sa, 1.0f)};
        break;
    case Blend::Multiply: {
        // Multiplies the colour beneath by the source colour, weighted by source alpha.
        const float ur = s.a > 0 ? s.r / s.a : 0, ug = s.a > 0 ? s.g / s.a : 0,
                    ub = s.a > 0 ? s.b / s.a : 0;
        d.r *= 1 - sa + sa * ur;
        d.g *= 1 - sa + sa * ug;
        d.b *= 1 - sa + sa * ub;
        break;
    }
    case Blend::Erase: {
        // The source colour plays no part here; the source alpha only removes that much of the
        // destination.
        const float k = 1 - sa;
        d = {d.r * k, d.g * k, d.b * k, d.a * k};
        break;
    }
    }
}

void Canvas::composite(const Canvas& src, int dx, int dy, Blend mode, float opacity) {
    for (int y = 0; y < src.height(); ++y) {
        for (int x = 0; x < src.width(); ++x) {
            const Color& s = src.at(x, y);
            // A pixel that is zero in all four components changes nothing in any blend mode, so it
            // is skipped.
            if (s.a <= 0 && s.r <= 0 && s.g <= 0 && s.b <= 0) continue;
            blendPixel(x + dx, y + dy, s, opacity, mode);
        }
    }
}

namespace {

// One box-blur pass along a line of `n` pixels spaced `stride` apart.
void boxLine(Color* p, int n, int stride, int r, bool wrap, std::vector<Color>& tmp) {
    tmp.resize(n);
    // The line is copied first because results are written back into the same pixels while the
    // sums still need the original values.
    for (int i = 0; i < n; ++i) tmp[i] = p[static_cast<ptrdiff_t>(i) * stride];
    auto sample = [&](int i) -> Color {
        // When wrapping, indices wrap modulo n, including negative ones. Otherwise samples outside
        // the line count as transparent, so edges fade.
        if (wrap) return tmp[((i % n) + n) % n];
        if (i < 0 || i >= n) return Color{};
        return tmp[i];
    };
    Color sum{};
    for (int i = -r; i <= r; ++i) {
        Color c = sample(i);
        sum.r += c.r, sum.g += c.g, sum.b += c.b, sum.a += c.a;
    }
    const float k = 1.0f / (2 * r + 1);
    for (int i = 0; i < n; ++i) {
        p[static_cast<ptrdiff_t>(i) * stride] = {sum.r * k, sum.g * k, sum.b * k, sum.a * k};
        Color in = sample(i + r + 1), out = sample(i - r);
        // The window slides by adding the pixel entering on the right and removing the one leaving
        // on the left, keeping the cost per pixel constant for any r.
        sum.r += in.r - out.r, sum.g += in.g - out.g, sum.b += in.b - out.b, sum.a += in.a - out.a;
    }
}

} // namespace

void Canvas::blur(float radius, bool wrap) {
    if (radius <= 0 || pixels_.empty()) return;
    // Three box passes of this half-width approximate a Gaussian of sigma = radius / 2.
    const float sigma = radius / 2;
    // Example: radius 10 gives sigma 5 and r = lround(sqrt(101) - 1) = 9, so each pass averages 19
    // pixels. A small radius still gets r = 1.
    const int r = std::max(1, static_cast<int>(std::lround(std::sqrt(4 * sigma * sigma + 1) - 1)));
    std::vector<Color> tmp;
    for (int pass = 0; pass < 3; ++pass) {
        for (int y = 0; y < height_; ++y) boxLine(&at(0, y), width_, 1, r, wrap, tmp);
        // Columns step through memory by a whole row width.
        for (int x = 0; x < width_; ++x) boxLine(&at(x, 0), height_, width_, r, wrap, tmp);
    }
}

void Canvas::fade(float factor) {
    for (Color& c : pixels_) c = {c.r * factor, c.g * factor, c.b * factor, c.a * factor};
}

void Canvas::bleedEdges(int passes) {
    // Works on straight colour: a transparent pixel takes the mean colour of its coloured
    // neighbours while keeping alpha 0.
    std::vector<char> known(pixels_.size());
    std::vector<Color> straight(pixels_.size());
    for (size_t i = 0; i < pixels_.size(); ++i) {
        const Color& c = pixels_[i];
        // Pixels with alpha above 0.002 count as coloured and give their straight colour.
        known[i] = c.a > 0.002f;
        straight[i] = known[i] ? Color{c.r / c.a, c.g / c.a, c.b / c.a, 0} : Color{};
    }
    for (int pass = 0; pass < passes; ++pass) {
        // Pixels filled in this pass are recorded in next, so they only feed neighbours in the
        // following pass. The coloured region grows by one pixel ring per pass, diagonals
        // included.
        std::vector<char> next = known;
        for (int y = 0; y < height_; ++y) {
            for (int x = 0; x < width_; ++x) {
                const size_t i = static_cast<size_t>(y) * width_ + x;
                if (known[i]) continue;
                Color sum{};
                int n = 0;
                for (int oy = -1; oy <= 1; ++oy) {
                    for (int ox = -1; ox <= 1; ++ox) {
                        if (!inside(x + ox, y + oy)) continue;
                        const size_t j = static_cast<size_t>(y + oy) * width_ + x + ox;
                        if (!known[j]) continue;
                        sum.r += straight[j].r, sum.g += straight[j].g, sum.b += straight[j].b;
                        ++n;
                    }
                }
                if (n == 0) continue;
                straight[i] = {sum.r / n, sum.g / n, sum.b / n, 0};
                next[i] = 1;
            }
        }
        known.swap(next);
    }
    // The canvas alpha is left untouched; the bled colours are kept aside for toRgba8.
    bleed_ = std::move(straight);
}

void Canvas::applyMatte(const Canvas& mask) {
    // matte_ holds the straight colour of every pixel; pixels that were transparent get black.
    matte_.resize(pixels_.size());
    for (int y = 0; y < height_; ++y) {
        for (int x = 0; x < width_; ++x) {
            Color& c = at(x, y);
            const Color straight = c.a > 0 ? Color{c.r / c.a, c.g / c.a, c.b / c.a, 1} : Color{};
            // Mask alpha is clamped to 0..1, and pixels outside the mask become fully transparent.
            const float a = mask.inside(x, y) ? std::clamp(mask.at(x, y).a, 0.0f, 1.0f) : 0;
            matte_[static_cast<size_t>(y) * width_ + x] = straight;
            c = straight.withAlpha(a).premultiplied();
        }
    }
}

std::vector<uint8_t> Canvas::toRgba8() const {
    std::vector<uint8_t> out(pixels_.size() * 4);
    // Values are rounded to the nearest byte: 0.5 becomes lround(127.5) = 128.
    auto byte = [](float v) {
        return static_cast<uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f));
    };
    for (size_t i = 0; i < pixels_.size(); ++i) {
        const Color& c = pixels_[i];
        const uint8_t a = byte(c.a);
        Color s{};
        // Colour sources are tried in order: the matte, then the pixel's own colour divided by
        // alpha, then the bled colour. The alpha test uses the rounded byte, so alpha below about
        // 1/510 takes the bled colour.
        if (matte_.size() == pixels_.size()) {
            s = matte_[i];
        } else if (a > 0 && c.a > 0) {
            s = {c.r / c.a, c.g / c.a, c.b / c.a, c.a};
        } else if (bleed_.size() == pixels_.size()) {
            s = bleed_[i];
        }
        out[i * 4 + 0] = byte(s.r);
        out[i * 4 + 1] = byte(s.g);
        out[i * 4 + 2] = byte(s.b);
        out[i * 4 + 3] = a;
    }
    return out;
}

Canvas Canvas::crop(int x0, int y0, int w, int h) const {
    Canvas out(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            if (inside(x0 + x, y0 + y)) out.at(x, y) = at(x0 + x, y0 + y);
    return out;
}

} // namespace artlib
