// Special aliens and bosses.
#include "aliens/Specials.h"

// Join point: the turret, the laser boss, the laser alien, the elephant and the shark arrive
// with their behaviours. Until then an alien in its special state stays where it is.
void doSpecial(sAlien*) {}
