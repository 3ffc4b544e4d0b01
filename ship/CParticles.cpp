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
