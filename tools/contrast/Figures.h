// Figures of the backgrounds themselves: how calm each world is, and whether the space layers
// show seams where their strips meet.
#pragma once

#include "Worlds.h"

#include <string>
#include <vector>

namespace contrast {

// Lightness (CIE L*, 0..100) of a world's playfield after a 4-pixel blur, over a few scroll states.
struct Spread {
    World world = World::Jungle;
    float mean = 0, stddev = 0, p10 = 0, p90 = 0;
};
Spread lightnessSpread(const Pictures& pics, World world, int states = 4, unsigned seed = 18);

// Seams of the space background, whose strips scroll at different speeds: at each column where
// two of them meet, the mean difference (in 8-bit levels) between the columns on either side in
// play, and the same with every strip at one offset (what the picture itself has there: planets
// passing, stars); over the frames of a full scroll cycle at cruise speed. What play adds over
// the lined-up picture is the seam; `inside` is the mean step between neighbouring columns
// inside the strips, for scale.
struct Seam {
    int x = 0;         // the first column right of the boundary
    float across = 0;  // mean over the frames, in play
    float aligned = 0; // mean over the frames, strips lined up
    float worst = 0;   // the largest across - aligned of a single frame
};
struct SeamFigure {
    float inside = 0;
    std::vector<Seam> seams;
};
SeamFigure spaceSeams(const Pictures& pics, int frames = 1280, int step = 4);

// The title menu's items on its white screen at each blend the menu draws them with: the
// contrast of their darkest fifth of ink against the white.
struct ItemContrast {
    std::string item;
    float blend = 1, ratio = 1;
};
std::vector<ItemContrast> titleItems(const Pictures& pics);

std::string formatSpreads(const std::vector<Spread>& spreads);
std::string formatSeams(const SeamFigure& figure);
std::string formatItems(const std::vector<ItemContrast>& items);

} // namespace contrast
