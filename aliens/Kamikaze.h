// The kamikaze dive paths.
#pragma once

// Join point: the dive paths arrive with the alien levels.
inline void initKamikazes() {}
