// A digest of the game state, equal for two runs that have reached the same state.
#pragma once

#include <cstdint>

// Hash of the ship, the background, the game globals, the aliens, and the bonus items and praise
// messages still under way (0 when no game runs).
uint64_t gameStateHash();
