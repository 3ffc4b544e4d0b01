// The ship's weapons: firing, the shot pools and the homing beams.
#include "ship/CShip.h"

// Join point: firing arrives with the ship's weapons.
void CShip::fireBullet() {}

// Join point: shot movement and drawing arrive with the ship's weapons.
void CShip::doTheAmmo() {}

// Join point: the truxton beams arrive with the ship's weapons.
void CShip::doTruxton() {}

// Join point: the pools are emptied and the beams seeded by the ship's weapons.
void CShip::resetBullets() {}
