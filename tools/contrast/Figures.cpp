// Lightness spread after a blur, and the column differences at the space strips' boundaries.
#include "Figures.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <random>
#include <sstream>

namespace contrast {

namespace {

// Rows from 540 down are left out of every figure in this file.
constexpr int kPlayHeight = 540; // the energy bar covers the rest

// Separable Gaussian blur of a field of w x h values, edges clamped.
void blur(std::vector<float>& field, int w, int h, float sigma) {
    // The radius is 3 sigma rounded up: sigma 4 gives radius 12 and a 25-tap kernel, normalised
    // below so it sums to 1.
    const int radius = static_cast<int>(std::ceil(sigma * 3));
    std::vector<float> kernel(2 * radius + 1);
    float sum = 0;
    for (int i = -radius; i <= radius; ++i)
        sum += kernel[i + radius] = std::exp(-0.5f * i * i / (sigma * sigma));
    for (float& k : kernel) k /= sum;
    std::vector<float> tmp(field.size());
    // Horizontal pass into tmp, then vertical pass back into field; clamped indices repeat the
    // edge pixels instead of reading outside the field.
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            float v = 0;
            for (int i = -radius; i <= radius; ++i)
                v += kernel[i + radius] * field[y * w + std::clamp(x + i, 0, w - 1)];
            tmp[y * w + x] = v;
        }
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            float v = 0;
            for (int i = -radius; i <= radius; ++i)
                v += kernel[i + radius] * tmp[std::clamp(y + i, 0, h - 1) * w + x];
            field[y * w + x] = v;
        }
}

float lightness(float y) {
    // Converts relative luminance to CIE L* (0..100): cube root above 0.008856, a linear segment
    // below it. y 1 gives 100, y 0 gives 0 and y 0.18 gives about 49.5.
    const float f = y > 0.008856f ? std::cbrt(y) : 7.787f * y + 16.0f / 116;
    return 116 * f - 16;
}

} // namespace

// Scroll states come from a generator seeded with `seed`, so the same seed and count always give
// the same figures.
Spread lightnessSpread(const Pictures& pics, World world, int states, unsigned seed) {
    std::mt19937 rng(seed);
    Screen screen(kScreenWidth, kScreenHeight);
    std::vector<float> all;
    for (int s = 0; s < states; ++s) {
        WorldState st;
        // Each layer offset is drawn from 0..511.
        st.tile = static_cast<float>(rng() % 512);
        st.water = static_cast<float>(rng() % 512);
        st.lava = static_cast<float>(rng() % 512);
        st.slow = static_cast<float>(rng() % 512);
        st.middle = static_cast<float>(rng() % 512);
        st.fast = static_cast<float>(rng() % 512);
        drawWorld(screen, pics, world, st);
        // Only playfield rows are converted to luminance; they are then blurred with sigma 4 and
        // turned into L*.
        std::vector<float> y(static_cast<size_t>(kScreenWidth) * kPlayHeight);
        for (int py = 0; py < kPlayHeight; ++py)
            for (int px = 0; px < kScreenWidth; ++px)
                y[py * kScreenWidth + px] = luminance(screen.at(px, py));
        blur(y, kScreenWidth, kPlayHeight, 4);
        for (float v : y) all.push_back(lightness(v));
    }
    Spread out;
    out.world = world;
    double sum = 0, sq = 0;
    // The pixels of all states are pooled. Mean and variance come from the sum and the sum of
    // squares, with the variance clamped at 0 against rounding below zero.
    for (float v : all) sum += v, sq += double(v) * v;
    out.mean = static_cast<float>(sum / all.size());
    out.stddev =
        static_cast<float>(std::sqrt(std::max(0.0, sq / all.size() - out.mean * out.mean)));
    std::sort(all.begin(), all.end());
    // Percentiles are read by index from the sorted pool: 10% at size / 10 and 90% at size * 9 /
    // 10.
    out.p10 = all[all.size() / 10];
    out.p90 = all[all.size() * 9 / 10];
    return out;
}

namespace {

// Mean difference between column x - 1 and x over the playfield, in 8-bit levels.
float columnStep(const Screen& s, int x) {
    float sum = 0;
    for (int y = 0; y < kPlayHeight; ++y) {
        const Rgb a = s.at(x - 1, y), b = s.at(x, y);
        sum += std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b);
    }
    // Turns the summed 0..1 channel differences into a mean per channel in 8-bit levels. Columns
    // that differ by 0.1 in every channel of every row give 0.3 * 540 * 255 / 3 / 540 = 25.5.
    // Callers must pass x of at least 1.
    return sum * 255 / 3 / kPlayHeight;
}

// Past 512 the offset restarts at 0; any overshoot is dropped, not carried over.
float wrapPlanet(float offset, float step) {
    offset += step;
    return offset >= 512 ? 0 : offset;
}

// Where the strips of the space background meet: the fast layer's inner edges and the slow
// strip's edges, with the base tile showing between them.
const int kBoundaries[] = {255, 272, 527, 545};

bool isBoundary(int x) {
    return std::find(std::begin(kBoundaries), std::end(kBoundaries), x) != std::end(kBoundaries);
}

} // namespace

SeamFigure spaceSeams(const Pictures& pics, int frames, int step) {
    SeamFigure out;
    // One Seam per boundary, in the order of kBoundaries.
    for (int x : kBoundaries) out.seams.push_back({x, 0, 0, 0});
    Screen screen(kScreenWidth, kScreenHeight), lined(kScreenWidth, kScreenHeight);
    WorldState st;
    int shown = 0;
    for (int f = 0; f < frames; ++f) {
        // Cruise speed (4 pixels per frame) and scroll mode 1, as most space levels fly.
        st.tile += 4;
        // The base tile's offset restarts at 0 once it passes planet1's height.
        if (st.tile > pics.planet1.height()) st.tile = 0;
        // Two updates per frame, so per frame fast moves 2, middle 1 and slow 0.4.
        for (int k = 0; k < 2; ++k) {
            st.fast = wrapPlanet(st.fast, 1);
            st.slow = wrapPlanet(st.slow, 0.2f);
            st.middle = wrapPlanet(st.middle, 0.5f);
        }
        // Every frame advances the scroll, but only every step-th frame is measured: with the
        // defaults 1280 and 4, that is 320 frames.
        if (f % step) continue;
        drawWorld(screen, pics, World::Space, st);
        WorldState same = st;
        // The second screen puts the slow and fast strips at the offset tile minus planet1's
        // height, so a difference that remains at a boundary there belongs to the picture itself.
        same.slow = same.fast = st.tile - pics.planet1.height();
        drawWorld(lined, pics, World::Space, same);
        float inside = 0;
        int n = 0;
        // This frame's mean step over all non-boundary columns from 1 on; the per-frame means are
        // averaged over frames below.
        for (int x = 1; x < kScreenWidth; ++x)
            if (!isBoundary(x)) inside += columnStep(screen, x), ++n;
        out.inside += inside / n;
        for (Seam& seam : out.seams) {
            const float across = columnStep(screen, seam.x), aligned = columnStep(lined, seam.x);
            seam.across += across;
            seam.aligned += aligned;
            // worst keeps the largest single-frame excess of play over the lined-up screen; it is
            // not averaged.
            seam.worst = std::max(seam.worst, across - aligned);
        }
        ++shown;
    }
    // The max with 1 keeps zero measured frames from dividing by zero.
    out.inside /= std::max(shown, 1);
    for (Seam& seam : out.seams) {
        seam.across /= std::max(shown, 1);
        seam.aligned /= std::max(shown, 1);
    }
    return out;
}

std::vector<ItemContrast> titleItems(const Pictures& pics) {
    struct Item {
        const char* name;
        Rect rect;
        float faded;
    };
    const Item items[] = {{"play", {0, 0, 112, 37}, 0.1f},
                          {"options", {0, 38, 112, 65}, 0.25f},
                          {"quit", {0, 66, 112, 96}, 0.25f}};
    std::vector<ItemContrast> out;
    // Each item is measured twice: fully drawn (blend 1) and at its faded blend.
    for (const Item& item : items)
        for (float blend : {1.0f, item.faded}) {
            Screen white(item.rect.width(), item.rect.height());
            for (int y = 0; y < white.height(); ++y)
                for (int x = 0; x < white.width(); ++x) white.at(x, y) = {1, 1, 1};
            Screen drawn = white;
            // The item's rectangle from menuItems is drawn over white, with the blend as the
            // tint's alpha.
            drawn.blit(pics.menuItems, item.rect, 0, 0, Blend::Normal, {1, 1, 1, blend});
            std::vector<float> ink;
            // Ink is every pixel whose source pixel in menuItems has luminance below 0.5; rows
            // past the bottom of the picture are ignored.
            for (int y = 0; y < white.height(); ++y)
                for (int x = 0; x < white.width(); ++x)
                    if (y + item.rect.top < pics.menuItems.height() &&
                        luminance(pics.menuItems.colour(x, y + item.rect.top)) < 0.5f)
                        ink.push_back(luminance(drawn.at(x, y)));
            std::sort(ink.begin(), ink.end());
            // With no ink at all, dark stays 1 and the ratio against white comes out as 1.
            float dark = 1;
            if (!ink.empty()) {
                // Mean of the darkest fifth, at least one pixel: 23 ink pixels give the mean of
                // the darkest 4.
                const size_t n = std::max<size_t>(1, ink.size() / 5);
                dark = 0;
                for (size_t i = 0; i < n; ++i) dark += ink[i] / n;
            }
            out.push_back({item.name, blend, contrastRatio(dark, 1)});
        }
    return out;
}

std::string formatItems(const std::vector<ItemContrast>& items) {
    std::ostringstream out;
    char buf[128];
    out << "title items on white, darkest fifth of their ink; the limit is black ink at that "
           "blend\n";
    for (const ItemContrast& i : items) {
        // The limit is black ink at this blend over white, i.e. grey 1 - blend: blend 1 means pure
        // black, blend 0.25 means grey 0.75.
        const float limit = contrastRatio(luminance({1 - i.blend, 1 - i.blend, 1 - i.blend}), 1);
        std::snprintf(buf, sizeof buf, "  %-8s blend %4.2f  %5.2f  (limit %5.2f)\n", i.item.c_str(),
                      i.blend, i.ratio, limit);
        out << buf;
    }
    return out.str();
}

std::string formatSpreads(const std::vector<Spread>& spreads) {
    std::ostringstream out;
    out << "lightness L* after a 4 px blur   mean  std-dev   10%    90%\n";
    char buf[128];
    for (const Spread& s : spreads) {
        std::snprintf(buf, sizeof buf, "%-32s %5.1f  %6.1f  %5.1f  %5.1f\n", worldName(s.world),
                      s.mean, s.stddev, s.p10, s.p90);
        out << buf;
    }
    return out.str();
}

std::string formatSeams(const SeamFigure& f) {
    std::ostringstream out;
    char buf[128];
    std::snprintf(buf, sizeof buf,
                  "space: steps between neighbouring columns over a scroll cycle, 8-bit levels\n"
                  "  inside the strips %.2f\n",
                  f.inside);
    out << buf << "  boundary x   in play   lined up   seam   worst frame\n";
    for (const Seam& s : f.seams) {
        std::snprintf(buf, sizeof buf, "  %10d  %8.2f  %9.2f  %5.2f  %12.2f\n", s.x, s.across,
                      s.aligned, s.across - s.aligned, s.worst);
        out << buf;
    }
    return out.str();
}

} // namespace contrast
