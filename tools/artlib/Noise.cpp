// Integer hashing, gradient noise, fractal sums and cellular noise.
#include "Noise.h"

#include <cmath>

namespace artlib {

uint32_t hash32(uint32_t x, uint32_t y, uint32_t seed) {
    uint32_t h = seed * 0x9E3779B9u ^ x * 0x85EBCA6Bu ^ y * 0xC2B2AE35u;
    h ^= h >> 16;
    h *= 0x7FEB352Du;
    h ^= h >> 15;
    h *= 0x846CA68Bu;
    h ^= h >> 16;
    return h;
}

float hashUnit(uint32_t x, uint32_t y, uint32_t seed) {
    // The top 24 bits times 2^-24 give a value in [0, 1) that a float holds exactly, so 1.0 never
    // comes out.
    return (hash32(x, y, seed) >> 8) * (1.0f / 16777216.0f);
}

namespace {

// Non-negative modulo: wrapIndex(-1, 4) is 3 where -1 % 4 is -1; a period of zero or less leaves
// the index as it is.
int wrapIndex(int i, int period) {
    if (period <= 0) return i;
    return ((i % period) + period) % period;
}

// 6t^5 - 15t^4 + 10t^3: 0 at 0 and 1 at 1, with zero first and second derivatives at both ends, so
// cell borders show no creases.
float fade(float t) {
    return t * t * t * (t * (t * 6 - 15) + 10);
}

float cornerDot(int ix, int iy, float dx, float dy, uint32_t seed, int px, int py) {
    const uint32_t h = hash32(static_cast<uint32_t>(wrapIndex(ix, px)),
                              static_cast<uint32_t>(wrapIndex(iy, py)), seed);
    // The hash becomes an angle in [0, 2pi); the unit gradient's dot with the offset from this
    // corner is the corner's contribution.
    const float ang = (h >> 8) * (6.2831853f / 16777216.0f);
    return std::cos(ang) * dx + std::sin(ang) * dy;
}

} // namespace

float gradientNoise(float x, float y, uint32_t seed, int px, int py) {
    const int ix = static_cast<int>(std::floor(x)), iy = static_cast<int>(std::floor(y));
    const float fx = x - ix, fy = y - iy;
    const float n00 = cornerDot(ix, iy, fx, fy, seed, px, py);
    const float n10 = cornerDot(ix + 1, iy, fx - 1, fy, seed, px, py);
    const float n01 = cornerDot(ix, iy + 1, fx, fy - 1, seed, px, py);
    const float n11 = cornerDot(ix + 1, iy + 1, fx - 1, fy - 1, seed, px, py);
    const float u = fade(fx), v = fade(fy);
    const float top = n00 + (n10 - n00) * u, bottom = n01 + (n11 - n01) * u;
    // The four corner values are blended by the eased fractions, then scaled by about sqrt(2) to
    // stretch the result toward [-1, 1].
    return (top + (bottom - top) * v) * 1.414f;
}

float fbm(float x, float y, uint32_t seed, int octaves, float gain, int px, int py) {
    float sum = 0, amp = 1, norm = 0, freq = 1;
    for (int o = 0; o < octaves; ++o) {
        // Each octave gets its own seed so layers differ, and its period scales with frequency so
        // it repeats over the same span: px = 4 at freq 4 becomes 16.
        sum += amp * gradientNoise(x * freq, y * freq, seed + o * 1013u,
                                   px > 0 ? static_cast<int>(px * freq) : 0,
                                   py > 0 ? static_cast<int>(py * freq) : 0);
        norm += amp;
        amp *= gain;
        freq *= 2;
    }
    return norm > 0 ? sum / norm : 0;
}

void cellular(float x, float y, uint32_t seed, int periodX, int periodY, float& nearest,
              float& second) {
    const int ix = static_cast<int>(std::floor(x)), iy = static_cast<int>(std::floor(y));
    nearest = second = 1e9f;
    for (int oy = -1; oy <= 1; ++oy) {
        for (int ox = -1; ox <= 1; ++ox) {
            const int cx = ix + ox, cy = iy + oy;
            const uint32_t hx = static_cast<uint32_t>(wrapIndex(cx, periodX));
            const uint32_t hy = static_cast<uint32_t>(wrapIndex(cy, periodY));
            // Hashes use wrapped indices but the point sits in the unwrapped cell, so the pattern
            // repeats while distances stay continuous across a period boundary.
            const float px = cx + hashUnit(hx, hy, seed), py = cy + hashUnit(hx, hy, seed + 77u);
            const float d = std::hypot(px - x, py - y);
            // A new nearest pushes the old nearest into second place.
            if (d < nearest) {
                second = nearest;
                nearest = d;
            } else if (d < second) {
                second = d;
            }
        }
    }
}

} // namespace artlib
