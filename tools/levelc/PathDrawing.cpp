// Rasterises paths, slots and labels onto a canvas that shows the screen with a margin round it.
#include "tools/levelc/PathDrawing.h"

#include "aliens/AlienKinds.h"
#include "aliens/AlienWave.h"
#include "aliens/WaveSource.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <memory>

#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image_write.h>
#define STB_EASY_FONT_IMPLEMENTATION
#include <stb_easy_font.h>

namespace {

// The margin shows the off-screen parts of paths: with 150 on each side, the canvas is 1100 by 900
// for an 800 by 600 screen.
constexpr int kMargin = 150;
constexpr int kWidth = 800 + 2 * kMargin;
constexpr int kHeight = 600 + 2 * kMargin;

struct Colour {
    uint8_t r, g, b;
};

// Eight colours cycled by layer index, so layer 9 shares layer 1's colour.
const Colour kLayerColours[] = {{255, 90, 90},   {90, 200, 255}, {255, 210, 60}, {120, 255, 120},
                                {230, 120, 255}, {255, 150, 40}, {60, 255, 220}, {255, 120, 190}};

class Canvas {
  public:
    // RGB, three bytes per pixel, row-major; the whole canvas including the margin is painted dark
    // first, then the screen area in its own shade.
    Canvas() : pixels_(size_t(kWidth) * kHeight * 3, 0) {
        fillRect(-kMargin, -kMargin, kWidth, kHeight, {24, 24, 32});
        fillRect(0, 0, 800, 600, {10, 30, 20});
    }

    // Screen coordinates; the margin lies at negative values and past 800 by 600.
    void plot(int x, int y, Colour c) {
        x += kMargin;
        y += kMargin;
        // Points off the canvas, margin included, are dropped, so the drawing routines never have
        // to clip.
        if (x < 0 || y < 0 || x >= kWidth || y >= kHeight) return;
        uint8_t* p = &pixels_[(size_t(y) * kWidth + size_t(x)) * 3];
        p[0] = c.r, p[1] = c.g, p[2] = c.b;
    }
    void fillRect(int x, int y, int w, int h, Colour c) {
        for (int j = 0; j < h; j++)
            for (int i = 0; i < w; i++) plot(x + i, y + j, c);
    }
    void frameRect(int x, int y, int w, int h, Colour c) {
        // The edges lie inside the w by h area, with the far ones at w - 1 and h - 1.
        for (int i = 0; i < w; i++) plot(x + i, y, c), plot(x + i, y + h - 1, c);
        for (int j = 0; j < h; j++) plot(x, y + j, c), plot(x + w - 1, y + j, c);
    }
    void text(int x, int y, const char* s, Colour c) {
        static char buffer[60000];
        // stb_easy_font lays the text out at the origin; each vertex is 16 bytes (x, y and z
        // floats and a colour), so one quad spans 16 floats and v[8], v[9] are its opposite
        // corner.
        int quads =
            stb_easy_font_print(0, 0, const_cast<char*>(s), nullptr, buffer, sizeof(buffer));
        const float* v = reinterpret_cast<const float*>(buffer);
        for (int q = 0; q < quads; q++, v += 16) {
            int x0 = int(v[0]), y0 = int(v[1]), x1 = int(v[8]), y1 = int(v[9]);
            // Each quad is drawn at twice its size and offset to (x, y).
            fillRect(x + 2 * x0, y + 2 * y0, 2 * (x1 - x0), 2 * (y1 - y0), c);
        }
    }
    bool save(const char* path) const {
        return stbi_write_png(path, kWidth, kHeight, 3, pixels_.data(), kWidth * 3) != 0;
    }

  private:
    std::vector<uint8_t> pixels_;
};

void drawPoints(Canvas& canvas, const sPathPoint* p, long count, int dx, int dy, Colour c) {
    // Every point gets a 2 by 2 dot; the first point also gets an 8 by 8 square to mark where the
    // path starts.
    for (long i = 0; i < count; i++) canvas.fillRect(p[i].x + dx - 1, p[i].y + dy - 1, 2, 2, c);
    if (count > 0) canvas.fillRect(p[0].x + dx - 4, p[0].y + dy - 4, 8, 8, c);
}

void drawLayer(Canvas& canvas, CAlienWave& wave, int l) {
    Colour c = kLayerColours[l % 8];
    // The spline must be rendered before its precalculated points can be read.
    wave.renderSpline(l);
    long count = 0;
    const sPathPoint* p = wave.getPrecalculatedSplinePtr(l, &count);
    drawPoints(canvas, p, count, 0, 0, c);
    int aliens = 0;
    for (int s = 0; s < kSlotsPerLayer; s++) {
        const sAlien* a = wave.getPtrAlien(l, s);
        // Slots of type Spacer or below, and slots whose alive is not 1, get no frame and are not
        // counted.
        if (a->type <= alien::Spacer || a->alive != 1) continue;
        aliens++;
        // Each alien's frame is centred on its target position in the formation.
        canvas.frameRect(int(a->targetX - a->width / 2), int(a->targetY - a->height / 2),
                         int(a->width), int(a->height), c);
    }
    char label[80];
    std::snprintf(label, sizeof(label), "L%d t%d n%d", l, wave.getLayerPtr(l)->triggerPos, aliens);
    // The label sits just below the path's start, clamped to the canvas: x to -146..820 and y to
    // -146..730. A layer with no points puts its label at (10, 10 + 20 × layer), so such labels
    // stack.
    int lx = count ? std::clamp(p[0].x, -kMargin + 4, 800 + kMargin - 130) : 10;
    int ly = count ? std::clamp(p[0].y + 8, -kMargin + 4, 600 + kMargin - 20) : 10 + 20 * l;
    canvas.text(lx, ly, label, c);
}

} // namespace

bool drawLevel(const std::string& levelSource, const std::vector<std::string>& diveSources,
               const char* pngPath, std::string& error) {
    std::vector<uint8_t> bytes;
    if (!wavesource::compileWave(levelSource, bytes, error)) return false;
    auto wave = std::make_unique<CAlienWave>();
    // The wave is loaded from the compiled bytes, the same form the game reads.
    wave->loadFromMemory(bytes.data(), bytes.size());
    auto canvas = std::make_unique<Canvas>();
    // Dive paths from the middle of the formation area, drawn first so the level stays on top.
    for (size_t d = 0; d < diveSources.size(); d++) {
        std::vector<uint8_t> path;
        if (!wavesource::compilePath(diveSources[d], path, error)) {
            error = "dive path " + std::to_string(d) + ": " + error;
            return false;
        }
        CKamikaze dive;
        dive.loadFromMemory(path.data(), path.size());
        std::vector<sPathPoint> points;
        for (int i = 0; i < dive.getPointCount(); i++) {
            long x, y, a;
            dive.getPoint(i, &x, &y, &a);
            points.push_back({int32_t(x), int32_t(y), int32_t(a)});
        }
        // Dive points are offset by (400, 150) and drawn in grey beneath the layers.
        drawPoints(*canvas, points.data(), long(points.size()), 400, 150, {90, 90, 110});
    }
    for (int l = 0; l < wave->getLayerCount(); l++) drawLayer(*canvas, *wave, l);
    // A one-pixel frame just outside the 800 by 600 screen.
    canvas->frameRect(-1, -1, 802, 602, {200, 200, 200});
    // The title goes in the top-left corner of the margin.
    canvas->text(-kMargin + 8, -kMargin + 8, wave->getTitle(), {255, 255, 255});
    if (!canvas->save(pngPath)) {
        error = std::string("cannot write ") + pngPath;
        return false;
    }
    return true;
}
