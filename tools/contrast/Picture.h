// Pictures of the data folder and a software screen that blends them the way the game's draw
// calls do (opaque, normal transparency, additive), for measuring what the player sees.
#pragma once

#include <string>
#include <vector>

namespace contrast {

// A colour with components 0..1 (sRGB values, as the frame buffer holds them).
struct Rgb {
    float r = 0, g = 0, b = 0;
};

// A picture as the game's texture holds it: straight alpha, colour kept under alpha 0.
class Picture {
  public:
    Picture() = default;
    // From 8-bit RGBA bytes, top row first.
    Picture(int width, int height, const std::vector<unsigned char>& rgba);
    bool load(const std::string& path);
    int width() const { return width_; }
    int height() const { return height_; }
    bool empty() const { return width_ == 0; }
    Rgb colour(int x, int y) const;
    float alpha(int x, int y) const;

  private:
    int width_ = 0, height_ = 0;
    std::vector<float> rgba_;
};

// The three ways the game puts a picture on the screen.
enum class Blend {
    Opaque, // blitRect: alpha ignored
    Normal, // blitAlphaRect in normal mode: source over
    Add     // the weapons sheet's mode: the source, scaled by its alpha, added on top
};

// The current drawing colour, multiplied into every source pixel.
struct Tint {
    float r = 1, g = 1, b = 1, a = 1;
};

// A source rectangle, right and bottom exclusive.
struct Rect {
    int left = 0, top = 0, right = 0, bottom = 0;
    int width() const { return right - left; }
    int height() const { return bottom - top; }
};

// A piece of the screen, in screen coordinates from (originX, originY).
class Screen {
  public:
    Screen() = default;
    Screen(int width, int height, int originX = 0, int originY = 0);
    int width() const { return width_; }
    int height() const { return height_; }
    int originX() const { return originX_; }
    int originY() const { return originY_; }
    bool covers(int x, int y) const;
    // By screen coordinates; must be covered.
    Rgb& at(int x, int y);
    const Rgb& at(int x, int y) const;
    // A copy of the part of this screen at (x, y), w by h, in screen coordinates.
    Screen cut(int x, int y, int w, int h) const;

    // Draws `src` of the picture with its top-left corner at (x, y) of the screen; with a zoom,
    // scaled about the rectangle's centre as the game's turned blits do (bilinear sampling).
    void blit(const Picture& pic, const Rect& src, int x, int y, Blend blend, const Tint& tint = {},
              float zoom = 1);

  private:
    int width_ = 0, height_ = 0, originX_ = 0, originY_ = 0;
    std::vector<Rgb> pixels_;

    void blendPixel(int x, int y, Rgb c, float a, Blend blend);
};

// WCAG relative luminance of an sRGB colour, and the contrast ratio of two luminances.
float luminance(const Rgb& c);
float contrastRatio(float luminanceA, float luminanceB);

} // namespace contrast
