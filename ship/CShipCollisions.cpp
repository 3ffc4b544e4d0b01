// Collisions between the ship, its shots and the aliens, and the explosions they cause.
#include "ship/CShip.h"

#include "aliens/AlienWave.h"
#include "game/SoundRegistry.h"

#include <cmath>

bool CShip::RectOverlap(float l1, float t1, float r1, float b1, float l2, float t2, float r2,
                        float b2) {
    return !(b2 < t1 || b1 < t2 || r2 < l1 || r1 < l2);
}

// Join point: shots and the ship's body hit aliens once the collisions arrive.
void CShip::collide(sAlien*) {}

// Join point: shots destroy eggs and drifters once the collisions arrive.
void CShip::collideWithBullet(sennemyBullet*) {}

// Join point: the ship's explosion arrives with the collisions.
void CShip::explosionShip(bool) {}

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
