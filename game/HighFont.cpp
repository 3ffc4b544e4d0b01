// Glyph table of the high-score digit font ("data\gfx\rotw.tga").
#include "game/Fonts.h"

// character, left, top, right, bottom, advance, height
extern const KFont theHighFont[] = {
    {'0', 5, 12, 14, 31, 10, 20},   {'1', 18, 12, 23, 30, 6, 19},  {'2', 26, 12, 35, 30, 10, 19},
    {'3', 38, 12, 47, 31, 10, 20},  {'4', 50, 12, 61, 30, 12, 19}, {'5', 64, 12, 73, 31, 10, 20},
    {'6', 76, 12, 85, 31, 10, 20},  {'7', 88, 12, 97, 30, 10, 19}, {'8', 101, 12, 109, 31, 9, 20},
    {'9', 113, 12, 121, 31, 9, 20}, {0, 0, 0, 0, 0, 0, 0},
};
