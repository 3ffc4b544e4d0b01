// Deterministic, optionally periodic gradient noise for procedural textures.
#pragma once

#include <cstdint>

namespace artlib {

// A hash of integers that is the same on every machine (no library random generator).
uint32_t hash32(uint32_t x, uint32_t y, uint32_t seed);
// A float in [0, 1) from the hash.
float hashUnit(uint32_t x, uint32_t y, uint32_t seed);

// Gradient noise in about [-1, 1]. With periods > 0 it repeats every `periodX` units in x and
// `periodY` in y, which keeps tiles built from it seamless.
float gradientNoise(float x, float y, uint32_t seed, int periodX = 0, int periodY = 0);

// Fractal sum of `octaves` noise layers, each twice the frequency and `gain` times the amplitude
// of the previous, normalised to about [-1, 1]. The periods apply to the first octave.
float fbm(float x, float y, uint32_t seed, int octaves, float gain = 0.5f, int periodX = 0,
          int periodY = 0);

// Cellular noise: distance to the nearest of randomly placed feature points (one per cell),
// in cell units; also gives the second-nearest distance. Periodic when the periods are > 0.
void cellular(float x, float y, uint32_t seed, int periodX, int periodY, float& nearest,
              float& second);

} // namespace artlib
