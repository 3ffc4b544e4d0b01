// A digest of the game state, equal for two runs that have reached the same state.
#pragma once

#include <cstdint>

// Hash of the ship, the background and the game globals (0 when no game runs).
uint64_t gameStateHash();
