// A whole list played in a real window, with screenshots along the way.
#pragma once

#include "tools/playtest/Balance.h"

#include <string>

namespace playtest {

// Plays the chosen list from its first level (or --level) to its end or the pilot's death, and
// saves a PNG of the screen every few seconds of play into `folder`.
int watchList(const Options& o, const std::string& folder);

} // namespace playtest
