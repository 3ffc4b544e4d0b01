// The particle system's frame of life: surface, reset and the counts the ship and background read.
#include "ship/CParticles.h"

int bonustable[50];

CParticles::CParticles() {
    reset();
}

CParticles::~CParticles() = default;

void CParticles::setSurface(KGraphic* sheet) {
    surface = sheet;
    reset();
}

void CParticles::reset() {
    explosionCount = 0;
}

// Join point: the explosion pool arrives with the particle system; until then none is alive.
bool CParticles::waitForExplosions() {
    return true;
}

// Join point: snakes arrive with the beams, lasers and snakes.
void CParticles::doSnake(long) {}

// Join point: snakes arrive with the beams, lasers and snakes.
void CParticles::addSnake() {}

// Join point: the particles' per-frame update and drawing arrive with the particle system.
void CParticles::animate() {}

// Join point: the egg shadows arrive with the particle system.
void CParticles::shadowBullets() {}

// Join point: explosions and the mouse bonus arrive with the particle system and the bonuses.
void CParticles::animateTop() {}

// Join point: the bonus items arrive with the bonuses.
void CParticles::doMouseBonusShadow() {}

// Join point: praise messages arrive with the bonuses and cool messages.
void CParticles::animateCoolMessages() {}

// Join point: praise messages arrive with the bonuses and cool messages.
void CParticles::addBonus(float, float) {}

// Join point: sparks arrive with the particle system.
void CParticles::add(float, float, float, float, long) {}

// Join point: explosions arrive with the particle system.
void CParticles::addExplo(float, float, long) {}

// Join point: flames arrive with the particle system.
void CParticles::addFlame(float, float, float, long) {}

// Join point: enemy bullets and eggs arrive with the particle system.
void CParticles::addEBullet(float, float, float, float, long) {}

// Join point: glints arrive with the particle system.
void CParticles::spark(float, float, float) {}

// Join point: bonus items dropped by destroyed aliens arrive with the bonuses.
void CParticles::addMouseBonus(sAlien*) {}

// Join point: the capture beam arrives with the beams, lasers and snakes.
void CParticles::animateBeam(sAlien*) {}

// Join point: the laser boss's red lasers arrive with the beams, lasers and snakes.
void CParticles::megaLaserRed(sAlien*, float, float, float) {}
