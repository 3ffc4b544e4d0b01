// Collisions between the ship, its shots and the aliens, and the explosions they cause.
#include "ship/CShip.h"

#include "aliens/AlienWave.h"
#include "game/SoundRegistry.h"

#include <cmath>

// Join point: shots and the ship's body hit aliens once the collisions arrive.
void CShip::collide(sAlien*) {}

// A carrier's beam centres the ship under it, spins it and pulls it up to the capture line at
// y 391; the carrier captures only a ship that reaches the line from below.
float CShip::beingBeamed(sAlien* carrier) {
    if (!carrier || !carrier->beaming) return 0;
    float beamX = carrier->x + carrier->width * 0.5f;
    if (std::fabs(x + 23 - beamX) > 15) return 0;
    if (x + 23 < beamX) {
        x += 0.25f;
        if (x + 23 > beamX) x = beamX - 23;
    }
    if (x + 23 > beamX) {
        x -= 0.25f;
        if (x + 23 < beamX) x = beamX - 23;
    }
    beamed = true;
    for (int step = 0; step < 2; step++)
        if (spin < 180) spin += 1;
    y -= 0.5f;
    if (y == 391) {
        carrier->capturing = true;
        if (snd_worm) snd_worm->playSample();
    }
    if (y <= 391) y = 391;
    return spin;
}

// Join point: scoring and alien explosions arrive with the collisions.
void CShip::generateExplosion(sAlien*) {}
