// The shark boss: its remaining life alone picks what it does, from plunging through
// the screen over sweeping and laying eggs and a whirl in the middle to a patrol along the top.
#include "aliens/AlienKinds.h"
#include "aliens/AlienWave.h"
#include "aliens/Specials.h"
#include "aliens/SpecialsShared.h"
#include "game/Game.h"
#include "game/SoundRegistry.h"
#include "ship/CParticles.h"

#include <algorithm>
#include <cstdlib>

using namespace specials;

namespace {

// A shot spraying down from a random point of the belly.
void bellyShot(const sAlien* a) {
    int ox = std::rand() % 50;
    int oy = std::rand() % 40;
    int dx = std::rand() % 7 - 3;
    int dy = std::rand() % 3 + 2;
    shoot(a->x + 70 + float(ox), a->y + 50 + float(oy), float(dx), float(dy), bullet::Shuriken);
}

void sideShot(const sAlien* a, float offsetX) {
    int dx = std::rand() % 7 - 3;
    int dy = std::rand() % 3 + 2;
    shoot(a->x + offsetX, a->y + 66, float(dx), float(dy), bullet::Shuriken);
}

// Hits the side walls at 0 and 640 and turns back; true on a hit.
bool sideWalls(sAlien* a) {
    if (a->x <= 0)
        a->vx = 4;
    else if (a->x >= 640)
        a->vx = -4;
    else
        return false;
    play(snd_elephant);
    gEarthQuakeIntensity = 40;
    return true;
}

// Life 2500 and up: falls through the screen firing sideways, and flies back in from above.
void plunge(sAlien* a) {
    a->vy = std::min(a->vy + 0.05f, 7.0f);
    if (a->y > 600) {
        a->y = -300, a->angle = 300, a->moveStep = 0, a->state = alien::ToFormation;
        a->x = a->homeX = float(std::rand() % 380 + 210);
        a->homeY = -300;
        a->vy = 0;
        a->vx = float(std::rand() % 10 - 5);
        a->phase = 0;
    }
    a->y += a->vy, a->x += a->vx;
    a->phase += 1;
    if (a->phase <= 12) return;
    a->phase = 0;
    if (a->vx >= 0)
        shoot(a->x + 5, a->y + 70, -10, 0, bullet::RedOrb);
    else
        shoot(a->x + 142, a->y + 70, 10, 0, bullet::RedOrb);
}

// Above 2000: sweeps from wall to wall bobbing near the top, laying eggs at each wall.
void sweep(sAlien* a) {
    if (a->y > 100) {
        a->vy = std::max(a->vy - 0.1f, -4.0f);
        cparticles->addFlame(a->x + 21, a->y + 150, 0, flame::Puff);
        cparticles->addFlame(a->x + 126, a->y + 150, 0, flame::Puff);
    }
    if (a->y < 70) a->vy = std::min(a->vy + 0.1f, 4.0f);
    if (a->vx == 0) a->vx = 4;
    a->y += a->vy, a->x += a->vx;
    if (!sideWalls(a)) return;
    play(snd_oeuf);
    for (int i = 0; i < 11; i++) {
        int ex = std::rand() % 50;
        int ey = std::rand() % 40;
        cparticles->addEBullet(a->x + 70 + float(ex), a->y + 50 + float(ey), 0, 0, bullet::Egg);
    }
}

// Above 1700: at its slot in the middle it spins up throwing flames, then spins down spraying
// bullets and settles upright with 1650 life points, which starts the patrol.
void whirl(sAlien* a) {
    float slotX = (800 - a->width) * 0.5f;
    if (a->targetX != slotX && a->targetY != 50) {
        a->angle = 0;
        backToFormation(a, true);
        a->targetX = slotX, a->targetY = 50;
        a->vy = a->vx = a->spin = 0;
        return;
    }
    if (a->vy < 20) { // vy counts the frames at full spin
        a->spin += 0.1f;
        if (a->spin > 16) a->spin = 16, a->vy += 1;
        a->angle += a->spin;
        if (a->angle > 360) a->angle -= 360;
        const float offsets[5][2] = {{0, 0}, {40, -40}, {40, 40}, {-40, -40}, {-40, 40}};
        for (const auto& o : offsets)
            cparticles->addFlame(a->x + o[0], a->y + o[1], a->angle, flame::FireBall);
        return;
    }
    if (a->angle > 360) a->angle -= 360;
    a->spin -= 0.05f;
    if (a->spin >= 0) {
        a->angle += a->spin;
    } else {
        a->spin = 0;
        turnToRest(a);
        if (a->angle == 180) a->life = 1650, a->vx = 4;
    }
    if (a->spin > 0 && std::rand() % 4 == 1) bellyShot(a);
}

// 1700 and below: upright, patrols the top dropping bolts, and sprays bullets once below 1000.
void patrol(sAlien* a) {
    if (a->angle != 180) {
        turnToRest(a);
        a->vx = 4;
        return;
    }
    a->x += a->vx;
    sideWalls(a);
    a->phase += 1;
    if (a->phase == 9) shoot(a->x + 20, a->y + 150, 0, 10, bullet::RedOrb);
    if (a->phase > 17) {
        shoot(a->x + 124, a->y + 150, 0, 10, bullet::RedOrb);
        a->phase = 0;
    }
    if (a->life >= 1000) return;
    if (std::rand() % 20 == 1) sideShot(a, 8);
    if (std::rand() % 20 == 1) sideShot(a, 145);
}

} // namespace

void doSquale(sAlien* a) {
    if (!a || !cparticles) return;
    if (a->life >= 2500)
        plunge(a);
    else if (a->life > 2000)
        sweep(a);
    else if (a->life > 1700)
        whirl(a);
    else
        patrol(a);
}
