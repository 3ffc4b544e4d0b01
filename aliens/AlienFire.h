// Alien fire: aliens shoot at the ship, lay eggs and aim, at the rate the difficulty sets.
#pragma once

struct sAlien;

// One frame of an alien's fire; called for every moving alien, on its path or free.
void fireAlienBullet(sAlien* alien);

// The elephant's gun: fires once the shared timer passes `period`, then restarts it.
void addElephantBullets(sAlien* alien, long period);
// Frames since the elephant's gun last fired; shared by every call.
extern long elephantTimer;
