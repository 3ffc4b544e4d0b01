// Alien fire: aliens shoot at the ship, lay eggs and aim, at the rate the difficulty sets.
#pragma once

struct sAlien;

// One frame of an alien's fire; called for every moving alien, on its path or free.
void fireAlienBullet(sAlien* alien);
