// The kamikaze dive paths of a game: their store and its loading from the data folder (the path
// record itself lives with the curve maths).
#pragma once

#include "aliens/Spline.h"

#include <cstdint>

constexpr int kMaxKamikazes = 100;
extern CKamikaze kamikazeStorage[kMaxKamikazes];
extern int32_t gKamikazeCount;

// Loads "data\kamikaze\kami0.spl", kami1, ... up to the first missing file.
void initKamikazes();
