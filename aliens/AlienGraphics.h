// The alien sprite sheets and their life points.
#pragma once

// Join point: the sprite sheets arrive with the alien levels.
inline void initAlienGraphics() {}
// Join point: frees the sprite sheets.
inline void freeAlienGraphics() {}
