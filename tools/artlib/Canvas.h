// RGBA float canvas with premultiplied colour, compositing, blur and edge bleeding.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace artlib {

// A colour with straight (not premultiplied) alpha, components 0..1.
struct Color {
    float r = 0, g = 0, b = 0, a = 0;
    static Color fromHex(uint32_t rgb, float alpha = 1.0f);
    Color premultiplied() const { return {r * a, g * a, b * a, a}; }
    Color withAlpha(float alpha) const { return {r, g, b, alpha}; }
};

Color mix(const Color& c0, const Color& c1, float t);

enum class Blend { Over, Add, Multiply, Erase };

// Pixels are stored premultiplied so that blur and compositing need no special cases.
class Canvas {
  public:
    Canvas() = default;
    Canvas(int width, int height);

    int width() const { return width_; }
    int height() const { return height_; }
    bool inside(int x, int y) const { return x >= 0 && y >= 0 && x < width_ && y < height_; }
    Color& at(int x, int y) { return pixels_[static_cast<size_t>(y) * width_ + x]; }
    const Color& at(int x, int y) const { return pixels_[static_cast<size_t>(y) * width_ + x]; }

    void clear(const Color& straight);
    // Blends one premultiplied source pixel, scaled by `amount`, into (x, y).
    void blendPixel(int x, int y, const Color& premul, float amount, Blend mode);
    // Draws `src` with its top-left corner at (dx, dy).
    void composite(const Canvas& src, int dx, int dy, Blend mode, float opacity = 1.0f);
    // Gaussian-like blur (three box passes); `wrap` keeps tiles seamless.
    void blur(float radius, bool wrap = false);
    // Multiplies every pixel's alpha and colour by `factor`.
    void fade(float factor);
    // Gives fully transparent pixels the colour of their opaque neighbours so that filtered
    // sampling at sprite edges does not darken them. Call it last, just before writing.
    void bleedEdges(int passes = 4);
    // Replaces the alpha of every pixel by the alpha of `mask` while keeping the colour, even
    // where the new alpha is 0 (for pictures that the game also draws without blending).
    void applyMatte(const Canvas& mask);
    // The straight-alpha 8-bit RGBA bytes of the canvas, rows top to bottom.
    std::vector<uint8_t> toRgba8() const;
    // Copies a rectangle out into a new canvas (parts outside stay transparent).
    Canvas crop(int x, int y, int w, int h) const;

  private:
    int width_ = 0, height_ = 0;
    std::vector<Color> pixels_;
    std::vector<Color> bleed_; // straight colours for transparent pixels, set by bleedEdges
    std::vector<Color> matte_; // straight colours of every pixel, set by applyMatte
};

} // namespace artlib
