// Alien fire.
#include "aliens/AlienFire.h"

// Join point: the shots of each alien type arrive with the alien fire. Until then aliens hold
// their fire.
void fireAlienBullet(sAlien*) {}

long elephantTimer = 0;

// Join point: the elephant's gun arrives with the alien fire.
void addElephantBullets(sAlien*, long) {}
