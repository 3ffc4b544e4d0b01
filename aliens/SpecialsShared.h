// What the files of the special behaviours share: their counters and their small moves.
#pragma once

#include "ship/ParticleKinds.h"

#include <cstdint>

struct sAlien;
class KSound;

namespace specials {

extern int32_t specialTimer; // frames between shots (turret, laser boss); elephant fire timing
extern int32_t burstCount;   // shots in the elephant's current burst
extern float bounceCount;    // wall bounces of the elephant while it spins

// Plays the enemy shot and adds the bullet.
void shoot(float x, float y, float dx, float dy, bullet::Kind kind);
// rand() % trunc(range), with a range below 1 taken as 1 (a sprite as wide as the screen).
int randBelow(float range);
// Back to flying to the formation slot from where the alien is now; the caller names a new
// slot where there is one.
void backToFormation(sAlien* alien, bool newDiveTimer);
// The animation runs first..last, one step per delay frames, from where it is when in range.
void setAnimation(sAlien* alien, int32_t first, int32_t last, int32_t delay);
// One degree towards the resting angle 180, landing on it rather than stepping past it.
void turnToRest(sAlien* alien);

void elephant(sAlien* alien);

} // namespace specials
