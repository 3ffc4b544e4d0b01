// The wave scheduler: runs a loaded level frame by frame and carries aliens between levels.
#pragma once

// Join point: the wave scheduler arrives with the alien levels. One frame of the level; the waves
// start only while titleX (the level title's x) is below 101.
inline void doLevel(long) {}
// Join point: no alien is carried into a new game.
inline void clearRemainingAliens() {}
// Join point: frees the level's aliens at the end of a game.
inline void freeLevel(bool) {}
