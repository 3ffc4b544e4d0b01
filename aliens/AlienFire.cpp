// Alien fire.
#include "aliens/AlienFire.h"

// Join point: the shots of each alien type arrive with the alien fire. Until then aliens hold
// their fire.
void fireAlienBullet(sAlien*) {}
