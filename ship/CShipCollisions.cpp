// Collisions between the ship, its shots and the aliens, and the explosions they cause.
#include "ship/CShip.h"

// Join point: shots and the ship's body hit aliens once the collisions arrive.
void CShip::collide(sAlien*) {}

// Join point: the capture beam's pull on the ship arrives with the collisions.
float CShip::beingBeamed(sAlien*) {
    return 0;
}

// Join point: scoring and alien explosions arrive with the collisions.
void CShip::generateExplosion(sAlien*) {}
