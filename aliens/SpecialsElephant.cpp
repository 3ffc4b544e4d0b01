// The elephant boss: a scripted fight whose `phase` only moves forward, from its entry
// and walk through the laser, the bouncing spin that calls in a turret, the fall from the top and
// the bouncing fire, to the laser phase it then repeats between visits to the formation.
#include "aliens/AlienFire.h"
#include "aliens/AlienKinds.h"
#include "aliens/AlienWave.h"
#include "aliens/Specials.h"
#include "aliens/SpecialsShared.h"
#include "game/Game.h"
#include "game/SoundRegistry.h"
#include "ship/CParticles.h"
#include "ship/CShip.h"

#include <algorithm>
#include <cstdlib>

using namespace specials;

namespace {

void quake(float intensity) {
    play(snd_elephant);
    gEarthQuakeIntensity = intensity;
}

// Back to formation with a new dive timer, to a slot anywhere in the top 100 px.
void toTopSlot(sAlien* a) {
    backToFormation(a, true);
    a->targetX = float(randBelow(800 - a->width));
    a->targetY = float(std::rand() % 100);
    a->vy = 0;
}

// Phase 1000 above y 20: walks down onto the screen, undamaged, while the screen turns red.
void entry(sAlien* a) {
    a->life = a->maxLife;
    bounceCount = 0, specialTimer = 0;
    if (!playing(snd_elephant) && mainShip->redTint == 1) {
        play(snd_elephant);
        mainShip->redTintSpeed = -0.01f;
    }
    a->y += a->vy;
    if (mainShip->redTint <= 0.5f) mainShip->redTintSpeed = 0.02f;
    if (a->y >= 20) {
        a->y = 20, a->vx = 4, a->vy = 0;
        mainShip->redTintSpeed = 0.02f;
    }
}

// Three shots down from the trunk, then a pause.
void burst(const sAlien* a) {
    specialTimer += 1;
    if (specialTimer <= 6) return;
    specialTimer = 0;
    burstCount += 1;
    if (burstCount < 4) {
        shoot(a->x + 93, a->y + 183, 0, 4, bullet::Seed);
    } else {
        burstCount = 0;
        specialTimer = -10;
    }
}

// Phase 1000 from y 20: walks along the top firing bursts, jumps down at the walls and climbs
// back; once hurt it moves on to its laser.
void walk(sAlien* a) {
    if (a->vx < 0 && a->x > 20) {
        if (a->life < 1700) a->phase = alien::FirstLaser, a->vy = 0.1f;
        burst(a);
        a->x += a->vx;
        bool jump = std::rand() % 2 == 1;
        if (jump && a->x <= 20)
            a->vx = 0, a->x = 20, a->vy = 10;
        else if (a->x <= 20)
            a->vx = 4, a->x = 20;
    } else if (a->vx > 0 && a->x < 580) {
        if (a->life < 1700 && a->phase > alien::Retreat) a->phase = alien::FirstLaser;
        burst(a);
        a->x += a->vx;
        if (a->x >= 580) a->vx = 0, a->x = 580, a->vy = 10;
    }
    a->y += a->vy;
    if (a->vy > 0) setAnimation(a, 33, 34, 10);
    if (a->vy < 0 && a->y <= 20) {
        a->firstFrame = a->lastFrame = a->frame = 33;
        a->frameTick = 0;
        a->y = 20, a->vy = 0;
        a->vx = a->x < 300 ? 4 : -4;
    }
    if (a->y >= 400) {
        a->vy = -10;
        quake(80);
    }
}

// Phases 900 and 300: rises with its twin laser on, then drops through the bottom of the
// screen and comes back from above to a new slot.
void laser(sAlien* a) {
    setAnimation(a, 33, 34, 12);
    if (a->vy < 0) {
        a->y += a->vy;
    } else if (a->vy > 0) {
        a->y += a->vy;
        a->vy = std::min(a->vy + 0.2f, 8.0f);
        specialTimer = 450; // the laser stays on all the way down
        if (a->y >= 600) {
            if (a->life < 1400 && a->phase > alien::Laser)
                a->phase = alien::Bounce, a->vx = 4, a->vy = 4;
            a->angle = 300;
            a->x = a->homeX = float(std::rand() % 380 + 210);
            a->y = a->homeY = -200;
            toTopSlot(a);
            return;
        }
    }
    specialTimer += 1;
    if (specialTimer < 120) return;
    if (a->vy == 0) a->vy = -0.2f;
    if (specialTimer > 500) a->vy = 0.1f, specialTimer = 0;
    cparticles->elephantLaser1(a);
}

// A bounce off a wall of the play box: the gun fires when `fire`, the ground shakes.
void wallHit(sAlien* a, bool fire, long period) {
    if (fire) addElephantBullets(a, period);
    quake(80);
}

void spin(sAlien* a) {
    a->angle += 4;
    if (a->angle > 360) a->angle = 0;
}

// Phase 800: spins in place firing, bouncing side to side; at the fifth bounce it fades out,
// calls in a turret and leaves for the formation.
void bounce(sAlien* a) {
    spin(a);
    addElephantBullets(a, 6);
    a->x += a->vx;
    if (a->x <= 0 || a->x >= 600) {
        wallHit(a, true, 6);
        a->vx = -a->vx;
        bounceCount += 1;
    }
    if (a->y <= 0 || a->y >= 400) {
        wallHit(a, true, 6);
        a->vx = -a->vx;
        bounceCount += 1;
    }
    if (bounceCount < 5) return;
    setAnimation(a, 35, 36, 10);
    a->alpha = 0.05f; // harmless, and out of reach of shots, until it fades in again
    a->phase = alien::Faded;
    mainShip->redTintSpeed = -0.01f;
    play(snd_elphevil);
    cparticles->addExplo(a->x + 40, a->y + 40, explosion::ShockWave);
    toTopSlot(a);
    addBoss1();
}

// Aims a shot from the trunk upwards, spreading sideways.
void trunkShot(const sAlien* a) {
    int spread = std::rand() % 60 - 30;
    int up = std::rand() % 5 + 2;
    shoot(a->x + 98, a->y + 5, float(spread) / 10, -float(up), bullet::Rock);
}

// Phase 600: back in the middle, turned upright.
void recentre(sAlien* a) {
    a->x += std::clamp(300 - a->x, -2.0f, 2.0f);
    a->y += std::clamp(100 - a->y, -2.0f, 2.0f);
    if (a->angle > 0)
        a->angle = std::max(a->angle - 3, 0.0f);
    else if (a->angle < 0)
        a->angle = std::min(a->angle + 3, 0.0f);
    if (a->y == 100 || a->angle == 0) a->vy = -2, a->phase = alien::Hop;
    if (a->angle == 0 && std::rand() % 10 == 1) trunkShot(a);
}

// Phase 599: a hop up and a fall to y 200.
void hop(sAlien* a) {
    a->y += a->vy;
    if (a->y >= 200) a->phase = alien::Rampage;
    a->vy = std::min(a->vy + 0.21f, 5.0f);
    if (std::rand() % 6 == 1) trunkShot(a);
}

// Phase 590: bounces round the box spinning its gun until badly hurt.
void rampage(sAlien* a) {
    if (a->life < 500) {
        a->phase = alien::Retreat;
        setAnimation(a, 36, 36, 10);
    }
    spin(a);
    addElephantBullets(a, 15);
    a->x += a->vx, a->y += a->vy;
    if (a->x <= 0 || a->x >= 600) {
        wallHit(a, a->y < 200, 1000);
        a->vx = -a->vx;
    }
    if (a->y <= 0 || a->y >= 400) {
        wallHit(a, a->y < 200, 1000);
        a->vy = -a->vy;
    }
}

// Phase 500: the red fades and it leaves, to alternate between formation and laser from now on.
void retreat(sAlien* a) {
    mainShip->redTintSpeed = 0.01f;
    play(snd_teleportback);
    cparticles->addExplo(a->x + 40, a->y + 40, explosion::ShockWave);
    toTopSlot(a);
    a->phase = alien::Laser;
}

} // namespace

void specials::elephant(sAlien* a) {
    switch (a->phase) {
    case alien::Walk:
        if (a->y < 20)
            entry(a);
        else
            walk(a);
        break;
    case alien::FirstLaser:
    case alien::Laser:
        laser(a);
        break;
    case alien::Bounce:
        bounce(a);
        break;
    case alien::Recentre:
        recentre(a);
        break;
    case alien::Hop:
        hop(a);
        break;
    case alien::Rampage:
        rampage(a);
        break;
    case alien::Retreat:
        retreat(a);
        break;
    default: // faded: waiting in the formation cycle until it has faded in again
        break;
    }
}
