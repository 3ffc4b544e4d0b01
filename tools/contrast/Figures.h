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

// The mean difference (in 8-bit levels) between neighbouring columns of the space background:
// across each column where two strips or layers meet, and inside the strips; taken over the
// frames of a full scroll cycle at cruise speed, with the worst single frame of each boundary.
struct Seam {
    int x = 0;        // the first column right of the boundary
    float across = 0; // mean over the frames
    float worst = 0;  // the largest across / inside of a single frame
};
struct SeamFigure {
    float inside = 0;
    std::vector<Seam> seams;
};
SeamFigure spaceSeams(const Pictures& pics, int frames = 1280, int step = 4);

std::string formatSpreads(const std::vector<Spread>& spreads);
std::string formatSeams(const SeamFigure& figure);

} // namespace contrast
