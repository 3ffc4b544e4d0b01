// Collisions between the ship, its shots and the aliens, and the explosions they cause.
#include "ship/CShip.h"

#include "aliens/AlienKinds.h"
#include "aliens/AlienWave.h"
#include "engine/KSound.h"
#include "game/Game.h"
#include "game/SoundRegistry.h"
#include "ship/CParticles.h"

#include <cmath>
#include <cstdlib>
#include <initializer_list>

namespace {

using enum explosion::Kind;

void explode(int rounds, float x, float y, std::initializer_list<explosion::Kind> kinds) {
    for (int round = 0; round < rounds; round++)
        for (explosion::Kind kind : kinds) cparticles->addExplo(x, y, kind);
}

// Rounds of one explosion of each kind at (dx, dy) from the alien's corner; with a spread, each
// explosion lands a further rand() % spread on each axis (x drawn first, anew for every one). A
// burst that is not `fromAlien` spreads from the screen's corner instead.
struct Burst {
    int rounds;
    float dx, dy;
    std::initializer_list<explosion::Kind> kinds;
    int spreadX = 0, spreadY = 0;
    bool fromAlien = true;
};

void burst(const Burst& b, const sAlien& a) {
    float x = (b.fromAlien ? a.x : 0) + b.dx, y = (b.fromAlien ? a.y : 0) + b.dy;
    if (b.spreadX == 0) {
        explode(b.rounds, x, y, b.kinds);
        return;
    }
    for (int round = 0; round < b.rounds; round++)
        for (explosion::Kind kind : b.kinds) {
            float px = x + float(std::rand() % b.spreadX); // drawn in this order for replays
            float py = y + float(std::rand() % b.spreadY);
            cparticles->addExplo(px, py, kind);
        }
}

// What the death of an alien type pays (energy, points) and how it sounds and bursts.
struct Reward {
    float energy;
    int points;
    std::initializer_list<KSound**> sounds;
};

struct AlienDeath {
    std::initializer_list<int32_t> types;
    Reward reward;
    std::initializer_list<Burst> bursts;
};

const AlienDeath kDeaths[] = {
    {{alien::Carrier}, {0.1f, 50, {&snd_weirdExplo}}, {{5, 15, 15, {Glow, SmokeWisp}}}},
    {{alien::Watcher, alien::Flapper, alien::Jelly},
     {0.1f, 15, {&snd_mante}},
     {{6, 8, 8, {HitSpark}}, {6, 8, 8, {Shard}}}},
    {{alien::Drone, alien::Hatchling, alien::Sprat},
     {0.1f, 10, {&snd_frogExplo}},
     {{1, 0, 0, {ShockRing}}, {11, 8, 8, {Debris}}}},
    {{alien::Mouse}, {0.1f, 5, {&snd_frogExplo}}, {{13, 8, 8, {Debris, HitSpark}}}},
    {{alien::Beetle},
     {0.4f, 100, {&snd_weirdExplo}},
     {{1, 0, 0, {FireColumn}}, {10, 8, 12, {Shard}}}},
    {{alien::EggLayer},
     {0.4f, 70, {&snd_weirdExplo}},
     {{11, 15, 15, {SmokeWisp, Speck}}, {1, 15, 15, {BlueStarburst}}}},
    {{alien::TurretBoss},
     {0.7f, 500, {&snd_wolfExplo, &snd_exploweird}},
     {{31, 55, 55, {Ember, SlowSmokyFire}},
      {11, 55, 55, {Ember, SmokyFire, Ember, SlowSmokyFire}},
      {11, 30, 30, {SmokyFire, FirePuff}, 50, 50},
      {2, 55, 55, {SmokyFire}},
      {1, 55, 55, {FireBall}}}},
    {{alien::LaserBoss, alien::SharkBoss},
     {0.7f, 1000, {&snd_wolfExplo, &snd_snakeExplo}},
     {{11, 55, 55, {Ember, SlowSmokyFire, Ember, SlowSmokyFire}},
      {11, 30, 30, {SlowSmokyFire, FirePuff}, 50, 50},
      {3, 55, 55, {SmokyFire}},
      {1, 55, 55, {FireBall}}}},
    {{alien::FlameDiver}, {0.4f, 150, {&snd_snakeExplo}}, {{11, 15, 15, {FirePuff, SmokeWisp}}}},
    {{alien::Jet, alien::Rocket},
     {0.4f, 150, {&snd_wolfExplo}},
     {{11, 15, 15, {SmokyFire, SmokeWisp}}}},
    {{alien::LaserAlien}, {0.4f, 150, {&snd_exploweird}}, {{11, 15, 15, {SmokyFire, SmokeWisp}}}},
    {{alien::Gunner}, {0.2f, 10, {&snd_frogExplo}}, {{13, 8, 8, {Debris}}}},
    {{alien::FadedGhost},
     {0.4f, 100, {&snd_teleportback}},
     {{1, -15, -15, {ShockWave}}, {11, 5, 10, {Glow, SmokeWisp}}}},
    {{alien::BroodMother},
     {0.4f, 100, {&snd_weirdExplo}},
     {{11, 15, 15, {SmokeWisp, Speck}}, {1, 15, 15, {RedStarburst}}}},
    {{alien::ElephantBoss},
     {1.4f, 10000, {&snd_elphevil, &snd_wolfExplo, &snd_snakeExplo}},
     {{51, 0, 0, {BigFirePuff, BigSmokyFire}, 800, 600, false},
      {1, 55, 55, {FireBall}},
      {1, 5, 5, {FireBall}},
      {1, 155, 5, {FireBall}},
      {1, 5, 155, {FireBall}},
      {1, 155, 155, {FireBall}}}},
};

// Every other type: no points, no sound.
const AlienDeath kAnyOtherDeath{{}, {0, 0, {}}, {{4, 8, 8, {Debris}}, {3, 8, 8, {HitSpark}}}};

const AlienDeath& deathOf(int32_t type) {
    for (const AlienDeath& death : kDeaths)
        for (int32_t t : death.types)
            if (t == type) return death;
    return kAnyOtherDeath;
}

struct Rect {
    float left, top, right, bottom;
};

Rect alienRect(const sAlien& a) {
    return {a.x + a.hitLeft, a.y + a.hitTop, a.x + a.width - a.hitRight,
            a.y + a.height - a.hitBottom};
}

// Bullets, strong bullets, razors, lasers and mini lasers; fire balls are rounder.
Rect shotRect(const sShipShot& s, bool fireBall) {
    if (fireBall) return {s.x + 2, s.y + 2, s.x + s.width - 2, s.y + s.height - 2};
    return {s.x, s.y, s.x + s.width - 2, s.y + s.height - 2};
}

bool overlap(const Rect& a, const Rect& b) {
    return CShip::RectOverlap(a.left, a.top, a.right, a.bottom, b.left, b.top, b.right, b.bottom);
}

} // namespace

bool CShip::RectOverlap(float l1, float t1, float r1, float b1, float l2, float t2, float r2,
                        float b2) {
    return !(b2 < t1 || b1 < t2 || r2 < l1 || r1 < l2);
}

void CShip::loseSecondShip() {
    shipHeld = rescuing = beamed = doubleShip = false;
    shipCount = 1;
}

void CShip::destroyAlien(sAlien* a) {
    a->alive = false;
    generateExplosion(a);
}

// A shot on a carrier that holds the captured ship frees it: the carrier dies with this shot.
bool CShip::carrierRescue(sAlien* a, sShipShot& shot) {
    if (a->type != alien::Carrier || !a->hasShip) return false;
    rescuing = beamed = true;
    a->life = 0;
    shot.active = false;
    return true;
}

void CShip::collideBody(sAlien* a) {
    if (energy <= 0 || a->alpha < 0.6f || a->type == alien::Carrier) return;
    Rect alien = alienRect(*a);
    if (overlap({x + 10, y + 10, x + 36, y + 60}, alien)) {
        a->life -= 1;
        if (a->life <= 0) destroyAlien(a);
        energy -= shield != 0 ? 0.04f : 0.6f;
        if (energy < 0) energy = 0;
    } else if (doubleShip && overlap({x + 53, y + 10, x + 78, y + 60}, alien)) {
        a->life -= 1;
        if (a->life <= 0) destroyAlien(a);
        loseSecondShip();
        explosionShip(true);
    }
}

void CShip::collideShots(sAlien* a) {
    Rect alien = alienRect(*a);
    float centreX = a->x + a->width / 2, centreY = a->y + a->height / 2;
    for (sShipShot& s : miniLasers) {
        if (!s.active || !overlap(shotRect(s, false), alien)) continue;
        a->life -= s.damage;
        explode(2, centreX, centreY, {HitSpark});
        carrierRescue(a, s);
        if (a->life <= 0) destroyAlien(a);
    }
    for (sShipShot& s : lasers) {
        if (!s.active || !overlap(shotRect(s, false), alien)) continue;
        if (a->type == alien::Carrier) s.active = false;
        a->life -= s.damage;
        explode(2, centreX, centreY, {HitSpark});
        carrierRescue(a, s);
        if (a->life <= 0) destroyAlien(a);
    }
    for (sShipShot& s : fireBalls) {
        if (!s.active || !overlap(shotRect(s, true), alien)) continue;
        carrierRescue(a, s);
        s.active = false;
        play(snd_firehit);
        explode(11, s.x + 6, s.y - 2, {Ember});
        a->life -= s.damage;
        if (a->life <= 0) destroyAlien(a);
    }
    for (sShipShot& s : shots) {
        if (!s.active || !overlap(shotRect(s, false), alien)) continue;
        s.hits -= 1;
        if (s.hits <= 0) s.active = false;
        carrierRescue(a, s);
        a->life -= s.damage;
        if (a->life > 0) {
            if (s.srcLeft == kRazor.left)
                explode(4, s.x + 8, s.y + 8, {HitSpark});
            else
                explode(3, s.x, s.y, {Debris});
            play(snd_alienSimpleHit);
        } else {
            destroyAlien(a);
        }
    }
}

// The alive test is made once: shots later in the order still hit, and may destroy again, an
// alien destroyed earlier in the same call. Shot hits go on while the ship is dead.
void CShip::collide(sAlien* a) {
    if (!a || !a->alive || (a->type == alien::ElephantBoss && a->alpha < 1.0f)) return;
    collideBody(a);
    collideShots(a);
}

// Eggs and drifters can be shot down; every overlapping shot is spent on the bullet.
void CShip::collideWithBullet(sennemyBullet* b) {
    if (!b || b->life <= 0) return;
    Rect bullet{b->x + 2, b->y + 2, b->x + 12, b->y + 16};
    auto hitPool = [&](sShipShot* pool, int count, bool fireBall) {
        for (int i = 0; i < count; i++) {
            sShipShot& s = pool[i];
            if (!s.active || !overlap(shotRect(s, fireBall), bullet)) continue;
            explode(6, b->x + 8, b->y + 10, {Speck});
            b->life = 0;
            s.active = false;
            play(snd_oeuf);
        }
    };
    hitPool(miniLasers, 8, false);
    hitPool(lasers, 4, false);
    hitPool(fireBalls, 11, true);
    hitPool(shots, 60, false);
}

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
        play(snd_worm);
    }
    if (y <= 391) y = 391;
    return spin;
}

void CShip::rewardKill(float energyGain, int points) {
    energy += energyGain; // capped by the energy bar when it is drawn
    score += points;
}

// What some deaths do besides points and explosions: between the sounds and the bursts.
void CShip::lastActOf(sAlien* a) {
    switch (a->type) {
    case alien::Mouse:
        cparticles->addMouseBonus(a);
        break;
    case alien::LaserBoss:
    case alien::SharkBoss:
        for (float dx : {0.0f, 1.5f, -1.5f})
            cparticles->addEBullet(a->x + 30, a->y + 30, dx, 3.5f, bullet::RedSpark);
        break;
    case alien::FadedGhost:
        redTintSpeed = 0.01f;
        break;
    default:
        break;
    }
}

// Points, energy, sounds and bursts of explosions by alien type. With the ship dead the alien is
// not destroyed after all, and a carrier busy beaming cannot die: each blow revives it.
void CShip::generateExplosion(sAlien* a) {
    if (energy <= 0) {
        a->alive = true;
        a->life = a->maxLife;
        return;
    }
    a->killed = true;
    if (a->type == alien::Carrier && a->beaming) {
        energy += 0.1f;
        a->alive = true;
        a->life += 0.1f;
        return;
    }
    const AlienDeath& death = deathOf(a->type);
    rewardKill(death.reward.energy, death.reward.points);
    for (KSound** sound : death.reward.sounds) play(*sound);
    lastActOf(a);
    for (const Burst& b : death.bursts) burst(b, *a);
}

void CShip::explosionShip(bool second) {
    float px = x + 15 + (second ? 41 : 0), py = y + 25;
    playUnlessPlaying(snd_wolfExplo);
    playUnlessPlaying(snd_exploweird);
    explode(11, px, py, {Ember, SmokyFire});
    explode(4, px, py, {SmokyFire});
    explode(1, px, py, {FireBall});
}
