// Collisions between the ship, its shots and the aliens, and the explosions they cause.
#include "ship/CShip.h"

#include "aliens/AlienWave.h"
#include "engine/KSound.h"
#include "game/Game.h"
#include "game/SoundRegistry.h"
#include "ship/CParticles.h"

#include <cmath>
#include <cstdlib>

namespace {

constexpr int kCarrier = 2;

void explode(int rounds, float x, float y, std::initializer_list<long> kinds) {
    for (int round = 0; round < rounds; round++)
        for (long kind : kinds) cparticles->addExplo(x, y, kind);
}

// Two explosions at independent random points around a boss's middle, drawn anew each round.
void explodeAround(int rounds, float x, float y, long first, long second) {
    for (int round = 0; round < rounds; round++)
        for (long kind : {first, second}) {
            float px = x + 30 + std::rand() % 50; // drawn in this order for replays
            float py = y + 30 + std::rand() % 50;
            cparticles->addExplo(px, py, kind);
        }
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
    if (a->type != kCarrier || !a->hasShip) return false;
    rescuing = beamed = true;
    a->life = 0;
    shot.active = false;
    return true;
}

void CShip::collideBody(sAlien* a) {
    if (energy <= 0 || a->alpha < 0.6f || a->type == kCarrier) return;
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
        explode(2, centreX, centreY, {5});
        carrierRescue(a, s);
        if (a->life <= 0) destroyAlien(a);
    }
    for (sShipShot& s : lasers) {
        if (!s.active || !overlap(shotRect(s, false), alien)) continue;
        if (a->type == kCarrier) s.active = false;
        a->life -= s.damage;
        explode(2, centreX, centreY, {5});
        carrierRescue(a, s);
        if (a->life <= 0) destroyAlien(a);
    }
    for (sShipShot& s : fireBalls) {
        if (!s.active || !overlap(shotRect(s, true), alien)) continue;
        carrierRescue(a, s);
        s.active = false;
        play(snd_firehit);
        explode(11, s.x + 6, s.y - 2, {10});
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
            if (s.srcLeft == 88)
                explode(4, s.x + 8, s.y + 8, {5}); // razor
            else
                explode(3, s.x, s.y, {3});
            play(snd_alienSimpleHit);
        } else {
            destroyAlien(a);
        }
    }
}

// The alive test is made once: shots later in the order still hit, and may destroy again, an
// alien destroyed earlier in the same call. Shot hits go on while the ship is dead.
void CShip::collide(sAlien* a) {
    if (!a || !a->alive || (a->type == 22 && a->alpha < 1.0f)) return;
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
            explode(6, b->x + 8, b->y + 10, {15});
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

// Points, energy, sounds and a burst of explosions by alien type. With the ship dead the alien
// is not destroyed after all.
void CShip::generateExplosion(sAlien* a) {
    if (energy <= 0) {
        a->alive = true;
        a->life = a->maxLife;
        return;
    }
    a->killed = true;
    float X = a->x, Y = a->y;
    switch (a->type) {
    case 2:
        if (a->beaming) { // a carrier busy beaming cannot die: each blow revives it
            energy += 0.1f;
            a->alive = true;
            a->life += 0.1f;
            return;
        }
        rewardKill(0.1f, 50);
        play(snd_weirdExplo);
        explode(5, X + 15, Y + 15, {8, 0});
        break;
    case 3:
    case 11:
    case 13:
        rewardKill(0.1f, 15);
        play(snd_mante);
        explode(6, X + 8, Y + 8, {5});
        explode(6, X + 8, Y + 8, {13});
        break;
    case 4:
    case 14:
    case 15:
        rewardKill(0.1f, 10);
        play(snd_frogExplo);
        explode(1, X, Y, {1});
        explode(11, X + 8, Y + 8, {3});
        break;
    case 5:
        rewardKill(0.1f, 5);
        play(snd_frogExplo);
        cparticles->addMouseBonus(a);
        explode(13, X + 8, Y + 8, {3, 5});
        break;
    case 6:
        rewardKill(0.4f, 100);
        play(snd_weirdExplo);
        explode(1, X, Y, {12});
        explode(10, X + 8, Y + 12, {13});
        break;
    case 7:
        rewardKill(0.4f, 70);
        play(snd_weirdExplo);
        explode(11, X + 15, Y + 15, {0, 15});
        explode(1, X + 15, Y + 15, {16});
        break;
    case 8:
        rewardKill(0.7f, 500);
        play(snd_wolfExplo);
        play(snd_exploweird);
        explode(31, X + 55, Y + 55, {10, 21});
        explode(11, X + 55, Y + 55, {10, 9, 10, 21});
        explodeAround(11, X, Y, 9, 4);
        explode(2, X + 55, Y + 55, {9});
        explode(1, X + 55, Y + 55, {14});
        break;
    case 9:
    case 25:
        rewardKill(0.7f, 1000);
        play(snd_wolfExplo);
        play(snd_snakeExplo);
        cparticles->addEBullet(X + 30, Y + 30, 0, 3.5f, 12);
        cparticles->addEBullet(X + 30, Y + 30, 1.5f, 3.5f, 12);
        cparticles->addEBullet(X + 30, Y + 30, -1.5f, 3.5f, 12);
        explode(11, X + 55, Y + 55, {10, 21, 10, 21});
        explodeAround(11, X, Y, 21, 4);
        explode(3, X + 55, Y + 55, {9});
        explode(1, X + 55, Y + 55, {14});
        break;
    case 10:
        rewardKill(0.4f, 150);
        play(snd_snakeExplo);
        explode(11, X + 15, Y + 15, {4, 0});
        break;
    case 12:
    case 21:
        rewardKill(0.4f, 150);
        play(snd_wolfExplo);
        explode(11, X + 15, Y + 15, {9, 0});
        break;
    case 16:
        rewardKill(0.4f, 150);
        play(snd_exploweird);
        explode(11, X + 15, Y + 15, {9, 0});
        break;
    case 17:
        rewardKill(0.2f, 10);
        play(snd_frogExplo);
        explode(13, X + 8, Y + 8, {3});
        break;
    case 19:
        rewardKill(0.4f, 100);
        play(snd_teleportback);
        redTintSpeed = 0.01f;
        explode(1, X - 15, Y - 15, {18});
        explode(11, X + 5, Y + 10, {8, 0});
        break;
    case 20:
        rewardKill(0.4f, 100);
        play(snd_weirdExplo);
        explode(11, X + 15, Y + 15, {0, 15});
        explode(1, X + 15, Y + 15, {17});
        break;
    case 22:
        rewardKill(1.4f, 10000);
        play(snd_elphevil);
        play(snd_wolfExplo);
        play(snd_snakeExplo);
        for (int round = 0; round < 51; round++)
            for (long kind : {22L, 23L}) {
                float px = std::rand() % 800;
                float py = std::rand() % 600;
                cparticles->addExplo(px, py, kind);
            }
        for (auto [ox, oy] : {std::pair{55, 55}, {5, 5}, {155, 5}, {5, 155}, {155, 155}})
            cparticles->addExplo(X + ox, Y + oy, 14);
        break;
    default:
        explode(4, X + 8, Y + 8, {3});
        explode(3, X + 8, Y + 8, {5});
        break;
    }
}

void CShip::explosionShip(bool second) {
    float px = x + 15 + (second ? 41 : 0), py = y + 25;
    playUnlessPlaying(snd_wolfExplo);
    playUnlessPlaying(snd_exploweird);
    explode(11, px, py, {10, 9});
    explode(4, px, py, {9});
    explode(1, px, py, {14});
}
