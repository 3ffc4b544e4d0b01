// The play backgrounds as the game draws them: every layer of each world at given scroll offsets.
#pragma once

#include "Picture.h"

#include <string>

namespace contrast {

// The pictures of the data folder that the measurements draw.
struct Pictures {
    Picture jungle, marine, water, lava, volcano, planet1, planet2, weapons, textFont, bonusFont;
    Picture menuItems;
    // Loads them from a data folder; false with the first missing file named in `missing`.
    bool load(const std::string& dataDir, std::string& missing);
};

// The four background kinds of the level lists.
enum class World { Jungle, Sea, Volcano, Space };
const char* worldName(World world);

// Scroll offsets of every layer, and the lava's pulse brightness (0.7..0.9).
struct WorldState {
    float tile = 0, water = 0, lava = 0, pulse = 0.8f;
    float slow = 0, middle = 0, fast = 0;
};

constexpr int kScreenWidth = 800, kScreenHeight = 600;

// Draws the whole background of `world` onto an 800 x 600 screen, fully faded in.
void drawWorld(Screen& screen, const Pictures& pics, World world, const WorldState& state);

// Whether the volcano plates let the lava show at screen point (x, y) in that state.
bool lavaShows(const Pictures& pics, const WorldState& state, int x, int y);

} // namespace contrast
