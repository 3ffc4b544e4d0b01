// Special aliens and bosses: the dispatch, the spinning turret, the charging laser boss, the laser
// alien and the turret the elephant calls in. The elephant and the shark have files of their own.
#include "aliens/Specials.h"

#include "aliens/AlienGraphics.h"
#include "aliens/AlienKinds.h"
#include "aliens/SpecialsShared.h"
#include "aliens/WaveScheduler.h"
#include "engine/KGraphic.h"
#include "engine/KSound.h"
#include "game/Game.h"
#include "game/Preferences.h"
#include "game/SoundRegistry.h"
#include "ship/CParticles.h"
#include "ship/CShip.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace specials {

int32_t specialTimer = 0;
int32_t burstCount = 0;
float bounceCount = 0;

void shoot(float x, float y, float dx, float dy, bullet::Kind kind) {
    play(snd_ennemyshoot);
    cparticles->addEBullet(x, y, dx, dy, kind);
}

int randBelow(float range) {
    float whole = std::isfinite(range) ? std::trunc(range) : 1;
    return roll(int32_t(std::clamp(whole, 1.0f, 32767.0f)));
}

void backToFormation(sAlien* a, bool newDiveTimer) {
    a->moveStep = 0, a->state = alien::ToFormation;
    a->homeX = a->x, a->homeY = a->y;
    if (newDiveTimer) a->diveTimer = roll(difficulty[2]) + 30;
}

void setAnimation(sAlien* a, int32_t first, int32_t last, int32_t delay) {
    a->firstFrame = first, a->lastFrame = last, a->frameDelay = delay;
    if (a->frame < first || a->frame > last) a->frame = first;
}

void turnToRest(sAlien* a) {
    if (a->angle < 180)
        a->angle = std::min(a->angle + 1, 180.0f);
    else if (a->angle > 180)
        a->angle = std::max(a->angle - 1, 180.0f);
}

} // namespace specials

using namespace specials;

namespace {

// A gun 55 px out from the boss's middle along its angle.
struct Muzzle {
    float x, y, sx, sy;
};

Muzzle muzzle(const sAlien* a) {
    float b = a->angle / 57.29578f + 3.141592f;
    float sx = 55 * std::sin(b), sy = 55 * std::cos(b);
    return {a->x + 60 + sx, a->y + 60 + sy, sx, sy};
}

void sprayFrom(const sAlien* a) {
    Muzzle m = muzzle(a);
    shoot(m.x, m.y, m.sx / 19, m.sy / 19, bullet::Shuriken);
}

// The turret boss: one full turn spraying bullets (two when badly hurt), then another slot.
void turret(sAlien* a) {
    float limit = a->life <= 300 ? 900 : 540;
    if (a->angle > limit) {
        a->angle = 180;
        backToFormation(a, true);
        a->targetX = float(randBelow(800 - a->width));
        a->targetY = float(std::rand() % 250);
        return;
    }
    a->angle += 4;
    specialTimer += 1;
    if (specialTimer < (preferences.difficultyLevel == 1 ? 4 : 3)) return;
    specialTimer = 0;
    if (a->life > 400 && a->life < 600) {
        Muzzle m = muzzle(a);
        shoot(m.x, m.y, m.sx / 30, -float(std::rand() % 5 + 2), bullet::Rock);
    } else {
        sprayFrom(a);
    }
}

// The laser boss, rule 1: a run across the screen trailing mines and dropping bullets. False when
// there is no run to make this frame.
bool laserBossCharge(sAlien* a) {
    if (a->life < 800 || a->dir == 0) return false;
    a->alpha = 0;
    bool left = a->dir == -1 && a->x > 50, right = a->dir == 1 && a->x < 622;
    if (!left && !right) return false;
    cparticles->addEBullet(a->x, a->y, 0, 0, bullet::ChargeFlash);
    a->x += left ? -7 : 7;
    a->phase += 1;
    if (a->phase > 3) {
        a->phase = 0;
        shoot(a->x + 55, a->y + 100, 0, 5, bullet::Pellet);
    }
    if ((left && a->x < 100) || (right && a->x > 622)) a->dir = 0, a->moveStep = 0;
    return true;
}

// A new slot for the laser boss, anywhere in the upper part of the screen.
void laserBossSlot(sAlien* a) {
    a->targetX = float(std::rand() % 660);
    a->targetY = float(std::rand() % 150);
}

// The laser boss, rule 2: turns from 540 back to 180 spraying bullets, then flies off or charges.
void laserBossSpin(sAlien* a) {
    if (a->angle == 180) a->angle = 540;
    if (a->angle > 180) {
        a->angle -= 2;
        if (a->angle <= 180) {
            a->alpha = 0, a->angle = 180, a->param = 1;
            laserBossSlot(a);
            a->moveStep = 0;
            if (std::rand() % 2 == 1)
                a->state = alien::ToFormation;
            else
                a->alpha = 0.015f;
            a->homeX = a->x, a->homeY = a->y;
            a->dir = 1;
            return;
        }
    }
    specialTimer += 1;
    if (specialTimer > 7) {
        specialTimer = 0;
        sprayFrom(a);
    }
}

// The laser boss, rule 3: charges the red emitters at rest (the life cycle draws and fires them),
// and after the burst turns from 540 down to 360 before it leaves.
void laserBossLaser(sAlien* a) {
    if (a->angle == 180) {
        a->param = std::max(a->param - 0.01f, 1.0f);
        a->alpha += 0.015f;
    } else if (a->angle > 360) {
        a->angle -= 4;
        if (a->angle <= 360) {
            a->alpha = 0, a->angle = 0, a->dir = 0;
            backToFormation(a, false);
            laserBossSlot(a);
        }
    }
}

// The laser boss, rule 4: a slow pulse of `param` that lays four eggs at its top, then another
// slot.
void laserBossEggs(sAlien* a) {
    if (a->life > 600) a->alpha = 0;
    if (a->alpha > 0) return;
    if (a->life > 600) {
        if (a->moveStep == 0) {
            a->param = std::min(a->param + 0.01f, 1.5f);
        } else {
            a->param -= 0.01f;
            if (a->param < 1) {
                a->param = 1;
                backToFormation(a, false);
                laserBossSlot(a);
                a->angle = 540;
                a->dir = a->targetX > 336 ? -1 : 1;
                return;
            }
        }
    }
    if (a->moveStep == 0 && a->param == 1.5f) {
        play(snd_oeuf);
        for (int i = 0; i < 4; i++) {
            int ex = std::rand() % 30;
            int ey = std::rand() % 30;
            cparticles->addEBullet(a->x + 30 + float(ex), a->y + 60 + float(ey), 0, 0, bullet::Egg);
        }
        a->moveStep = 1;
    }
}

// The laser boss: the first rule that applies this frame.
void laserBoss(sAlien* a) {
    if (laserBossCharge(a)) return;
    if (a->life <= 400 && a->alpha == 0)
        laserBossSpin(a);
    else if (a->life < 600)
        laserBossLaser(a);
    else
        laserBossEggs(a);
}

// The laser alien: turns to rest, charges, fires its mega laser down while it recoils, and returns.
void laserAlien(sAlien* a) {
    if (a->angle < 180) {
        a->angle += 1;
        if (a->angle > 180) a->angle = 180, a->alpha = 0; // stepped past rest: charge anew
        return;
    }
    if (a->angle > 180) {
        a->angle -= 1;
        if (a->angle < 180) a->angle = 180, a->alpha = 0;
        return;
    }
    a->alpha += 0.005f;
    razorLaserVolume = 50;
    if (a->alpha > 1 && a->alpha <= 3) {
        cparticles->megaLaser(a->x + 13, a->y + 40 + float(std::rand() % 20));
        if (a->alpha < 2)
            a->y -= 2 - a->alpha;
        else
            a->y += a->alpha * 0.25f;
    }
    if (a->alpha > 3) {
        a->alpha = 0;
        backToFormation(a, true);
    }
}

// A slot that the scheduler runs now: its layer has started and has a path to run it on.
sAlien* freeRunningSlot() {
    for (int s = 0; s < kSlotsPerLayer; s++)
        for (int l = 0; l < alienWave.getLayerCount(); l++) {
            sAlien* a = alienWave.getPtrAlien(l, s);
            long count = 0;
            if (a && a->alive == 0 && layerStarted(l) &&
                alienWave.getPrecalculatedSplinePtr(l, &count) && count > 0)
                return a;
        }
    return nullptr;
}

} // namespace

void doSpecial(sAlien* alien) {
    if (!alien || !cparticles || !mainShip) return;
    switch (alien->type) {
    case alien::TurretBoss:
        turret(alien);
        break;
    case alien::LaserBoss:
        laserBoss(alien);
        break;
    case alien::LaserAlien:
        laserAlien(alien);
        break;
    case alien::ElephantBoss:
        elephant(alien);
        break;
    case alien::SharkBoss:
        doSquale(alien);
        break;
    default:
        break;
    }
}

void addBoss1() {
    sAlien* a = freeRunningSlot();
    if (!a) return;
    a->type = alien::TurretBoss;
    a->firstFrame = a->lastFrame = a->frame = 15;
    a->frameTick = 0;
    KGraphic* picture = alienPicture(15);
    a->width = picture ? float(picture->getWidth()) : 0;
    a->height = picture ? float(picture->getHeight()) : 0;
    a->free = 1, a->pathPos = 99999, a->alive = 1, a->killed = 0;
    a->hitLeft = a->hitRight = a->hitTop = a->hitBottom = 2;
    a->x = a->homeX = 300;
    a->y = a->homeY = -200;
    a->targetX = float(std::rand() % 720 + 45);
    a->targetY = float(std::rand() % 180 + 20);
    a->state = alien::ToFormation;
    a->angle = float(std::rand() % 360);
    a->diveTimer = roll(difficulty[2]) + 30;
    a->moveStep = 0;
    a->life = float(alienLifeOf(alien::TurretBoss));
}

void resetSpecials() {
    specialTimer = 0;
    burstCount = 0;
    bounceCount = 0;
}
