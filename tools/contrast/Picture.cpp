// Picture loading, the software screen's blending, and WCAG luminance.
#include "Picture.h"

#include "ImageIO.h"

#include <algorithm>
#include <cmath>

namespace contrast {

// Converts 8-bit channels to 0..1 (255 becomes 1.0, 128 about 0.502) and copies only as many bytes
// as both buffers hold, so a short input leaves the remaining channels at zero, which is
// transparent black.
Picture::Picture(int width, int height, const std::vector<unsigned char>& rgba)
    : width_(width), height_(height), rgba_(static_cast<size_t>(width) * height * 4) {
    for (size_t i = 0; i < rgba_.size() && i < rgba.size(); ++i) rgba_[i] = rgba[i] / 255.0f;
}

bool Picture::load(const std::string& path) {
    int w = 0, h = 0;
    std::vector<uint8_t> rgba;
    // On a read failure the picture keeps its previous contents and the caller gets false.
    if (!artlib::readRgba(path, w, h, rgba)) return false;
    *this = Picture(w, h, rgba);
    return true;
}

Rgb Picture::colour(int x, int y) const {
    // Pixels are stored row-major with four floats each, so pixel (x, y) starts at (y * width + x)
    // * 4; there is no bounds check, so coordinates must lie inside the picture.
    const float* p = &rgba_[(static_cast<size_t>(y) * width_ + x) * 4];
    return {p[0], p[1], p[2]};
}

float Picture::alpha(int x, int y) const {
    return rgba_[(static_cast<size_t>(y) * width_ + x) * 4 + 3];
}

Screen::Screen(int width, int height, int originX, int originY)
    : width_(width), height_(height), originX_(originX), originY_(originY),
      pixels_(static_cast<size_t>(width) * height) {}

bool Screen::covers(int x, int y) const {
    return x >= originX_ && y >= originY_ && x < originX_ + width_ && y < originY_ + height_;
}

Rgb& Screen::at(int x, int y) {
    // Screen coordinates are shifted by the origin before indexing; like Picture, this is
    // unchecked, which is why blendPixel tests covers() first.
    return pixels_[static_cast<size_t>(y - originY_) * width_ + (x - originX_)];
}

const Rgb& Screen::at(int x, int y) const {
    return pixels_[static_cast<size_t>(y - originY_) * width_ + (x - originX_)];
}

Screen Screen::cut(int x, int y, int w, int h) const {
    // Any part of the requested rectangle that this screen does not cover stays black in the copy.
    Screen out(w, h, x, y);
    for (int yy = y; yy < y + h; ++yy)
        for (int xx = x; xx < x + w; ++xx)
            if (covers(xx, yy)) out.at(xx, yy) = at(xx, yy);
    return out;
}

void Screen::blendPixel(int x, int y, Rgb c, float a, Blend blend) {
    // Points off this piece of screen are dropped, so a blit may run past any edge.
    if (!covers(x, y)) return;
    Rgb& d = at(x, y);
    switch (blend) {
    case Blend::Opaque:
        d = c;
        break;
    case Blend::Normal:
        // Source over with straight alpha: white at alpha 0.5 over black gives 0.5 in each
        // channel.
        d = {c.r * a + d.r * (1 - a), c.g * a + d.g * (1 - a), c.b * a + d.b * (1 - a)};
        break;
    case Blend::Add:
        // Each channel is clamped at 1: a destination of 0.8 plus a source of 0.5 at alpha 0.6
        // gives 1.1, which is stored as 1.0.
        d = {std::min(1.0f, d.r + c.r * a), std::min(1.0f, d.g + c.g * a),
             std::min(1.0f, d.b + c.b * a)};
        break;
    }
}

namespace {

// Bilinear sample at picture coordinates (u, v), texel centres at half pixels, edges clamped.
void sample(const Picture& pic, float u, float v, Rgb& c, float& a) {
    // The half-pixel shift puts texel centres on whole numbers, so u = 2.5 lands exactly on column
    // 2 with weight 1.
    const float fu = u - 0.5f, fv = v - 0.5f;
    const int x0 = static_cast<int>(std::floor(fu)), y0 = static_cast<int>(std::floor(fv));
    const float tx = fu - x0, ty = fv - y0;
    c = {};
    a = 0;
    // Bit 0 of k picks the right-hand column and bit 1 the lower row; the four weights always sum
    // to 1.
    for (int k = 0; k < 4; ++k) {
        const int x = std::clamp(x0 + (k & 1), 0, pic.width() - 1);
        const int y = std::clamp(y0 + (k >> 1), 0, pic.height() - 1);
        const float w = ((k & 1) ? tx : 1 - tx) * ((k >> 1) ? ty : 1 - ty);
        const Rgb s = pic.colour(x, y);
        // Premultiplied, as a filter of straight colours would bleed hidden colours in.
        const float sa = pic.alpha(x, y);
        c.r += s.r * sa * w, c.g += s.g * sa * w, c.b += s.b * sa * w;
        a += sa * w;
    }
    // Dividing by the summed alpha returns straight colour; where all four texels are transparent,
    // the colour stays black and alpha stays 0.
    if (a > 0) c = {c.r / a, c.g / a, c.b / a};
}

} // namespace

void Screen::blit(const Picture& pic, const Rect& src, int x, int y, Blend blend, const Tint& tint,
                  float zoom) {
    if (pic.empty()) return;
    // Without zoom, texels are copied one to one with no filtering, and texels outside the picture
    // are skipped.
    if (zoom == 1) {
        for (int sy = src.top; sy < src.bottom; ++sy)
            for (int sx = src.left; sx < src.right; ++sx) {
                if (sx < 0 || sy < 0 || sx >= pic.width() || sy >= pic.height()) continue;
                const Rgb c = pic.colour(sx, sy);
                blendPixel(x + sx - src.left, y + sy - src.top,
                           {c.r * tint.r, c.g * tint.g, c.b * tint.b}, pic.alpha(sx, sy) * tint.a,
                           blend);
            }
        return;
    }
    // The zoomed box keeps the centre of the unzoomed one. For example, a 16-wide rectangle at x =
    // 100 with zoom 2 gives cx = 108 and halfW = 16, so px runs from 92 to 123, and px = 92 maps
    // back to u = left + 0.25.
    const float cx = x + src.width() * 0.5f, cy = y + src.height() * 0.5f;
    const float halfW = src.width() * zoom * 0.5f, halfH = src.height() * zoom * 0.5f;
    for (int py = static_cast<int>(std::floor(cy - halfH));
         py < static_cast<int>(std::ceil(cy + halfH)); ++py)
        for (int px = static_cast<int>(std::floor(cx - halfW));
             px < static_cast<int>(std::ceil(cx + halfW)); ++px) {
            const float u = src.left + src.width() * 0.5f + (px + 0.5f - cx) / zoom;
            const float v = src.top + src.height() * 0.5f + (py + 0.5f - cy) / zoom;
            // This test only limits which destination pixels are drawn; the filter can still read
            // texels just outside the rectangle, because it clamps only at the picture's edges.
            if (u < src.left || v < src.top || u > src.right || v > src.bottom) continue;
            Rgb c;
            float a;
            sample(pic, u, v, c, a);
            blendPixel(px, py, {c.r * tint.r, c.g * tint.g, c.b * tint.b}, a * tint.a, blend);
        }
}

// sRGB is linearised with the 0.03928 threshold, then weighted by the Rec. 709 coefficients,
// giving a luminance from 0 to 1.
float luminance(const Rgb& c) {
    auto linear = [](float v) {
        return v <= 0.03928f ? v / 12.92f : std::pow((v + 0.055f) / 1.055f, 2.4f);
    };
    return 0.2126f * linear(c.r) + 0.7152f * linear(c.g) + 0.0722f * linear(c.b);
}

float contrastRatio(float a, float b) {
    // The order of the arguments does not matter; the result runs from 1 to 21, where white
    // against black gives 1.05 / 0.05 = 21.
    return (std::max(a, b) + 0.05f) / (std::min(a, b) + 0.05f);
}

} // namespace contrast
