// The ship's weapons: the weapon table, firing, the shot pools and the homing truxton beams.
#include "aliens/AlienKinds.h"
#include "aliens/AlienWave.h"
#include "aliens/Spline.h"
#include "aliens/WaveScheduler.h"
#include "engine/KGraphic.h"
#include "game/Game.h"
#include "game/SoundRegistry.h"
#include "ship/CParticles.h"
#include "ship/CShip.h"
#include "ship/WeaponTable.h"

#include <cmath>
#include <cstdlib>

sWeaponRow weaponTable[kWeaponRows] = {
    {0, weapon::Bullets, 0, 4},          {63, weapon::Bullets, 0, 4},
    {141, weapon::Bullets, 0, 4},        {150, weapon::Bullets, 0, 6},
    {165, weapon::Bullets, 0, 9},        {175, weapon::Bullets, 0, 10},
    {185, weapon::Bullets, 1, 11},       {195, weapon::Bullets, 1, 12},
    {207, weapon::StrongBullets, 0, 8},  {220, weapon::StrongBullets, 0, 9},
    {250, weapon::StrongBullets, 1, 12}, {280, weapon::StrongBullets, 2, 14},
    {300, weapon::StrongBullets, 2, 16}, {301, weapon::Razor, 0, 3},
    {320, weapon::Razor, 0, 4},          {340, weapon::Razor, 1, 5},
    {360, weapon::Razor, 2, 5},          {400, weapon::Razor, 2, 6},
    {401, weapon::Lasers, 0, 2},         {430, weapon::Lasers, 1, 3},
    {450, weapon::Lasers, 2, 4},         {485, weapon::Lasers, 2, 5},
    {524, weapon::Lasers, 2, 6},         {525, weapon::FireBalls, 0, 2},
    {560, weapon::FireBalls, 0, 3},      {585, weapon::FireBalls, 1, 4},
    {620, weapon::FireBalls, 2, 6},      {663, weapon::FireBalls, 2, 9},
    {782, weapon::Truxton, 2, 6},        {1000, weapon::FireBalls, 1, 50},
};

int weaponRowFor(float bar) {
    for (int row = 0; row + 1 < kWeaponRows; row++)
        if (weaponTable[row].threshold <= bar && bar <= weaponTable[row + 1].threshold) return row;
    return -1;
}

namespace {

constexpr float kDockOffset = 41; // the docked second ship's shots start this far to the right
constexpr int kBeamsPerShip = 5;

// Weapon values of the whole run, not of one ship.
int fireBallSound = 0;
int laserToggle = 0;
float pumpVolume = 0;
float truxtonVolume = 0;

// The first free slot of a pool, or null when every slot flies.
template <int N> sShipShot* freeSlot(sShipShot (&pool)[N]) {
    for (sShipShot& shot : pool)
        if (!shot.active) return &shot;
    return nullptr;
}

void launch(sShipShot& shot, const ShotKind& kind, float x, float y, float dx, float dy) {
    shot = sShipShot{};
    shot.active = true;
    shot.x = x;
    shot.y = y;
    shot.dx = dx;
    shot.dy = dy;
    shot.hits = kind.hits;
    shot.damage = kind.damage;
    shot.height = kind.height;
    shot.width = kind.width;
    shot.srcLeft = kind.left;
    shot.srcTop = kind.top;
    shot.srcRight = kind.right;
    shot.srcBottom = kind.bottom;
}

bool leftTheScreen(const sShipShot& shot) {
    return shot.x < 0 || shot.x >= 800 || shot.y < -shot.height || shot.y >= 600;
}

void moveAndExit(sShipShot& shot) {
    shot.x += shot.dx;
    shot.y += shot.dy;
    if (leftTheScreen(shot)) shot.active = false;
}

} // namespace

void resetWeaponGlobals() {
    fireBallSound = 0;
    laserToggle = 0;
    pumpVolume = 0;
    truxtonVolume = 0;
}

// --- adding shots ---

bool CShip::overBudget() const {
    return shotCount > shotBudget * shipCount;
}

void CShip::addBullet(float x, float y, float dx, float dy) {
    if (overBudget()) return;
    if (snd_shot) snd_shot->playSample();
    sShipShot* shot = freeSlot(shots);
    if (!shot) return;
    launch(*shot, kBullet, x, y, dx, dy);
    shotCount++;
}

void CShip::addStrongBullet(float x, float y, float dx, float dy) {
    if (overBudget()) return;
    if (snd_shot) snd_shot->playSample();
    sShipShot* shot = freeSlot(shots);
    if (!shot) return;
    launch(*shot, kStrongBullet, x, y, dx, dy);
    shotCount++;
}

void CShip::addRazor(float x, float y, float dx, float dy) {
    if (overBudget()) return;
    if (snd_razor) snd_razor->playSample();
    sShipShot* shot = freeSlot(shots);
    if (!shot) return;
    launch(*shot, kRazor, x, y, dx, dy);
    shotCount++;
}

void CShip::addFireBall(float x, float y, float dx, float dy) {
    if (overBudget()) return;
    sShipShot* shot = freeSlot(fireBalls);
    if (!shot) return;
    launch(*shot, kFireBall, x, y, dx, dy);
    shot->minSpeedY = dy == 2 ? -7.0f : -8.5f;
}

void CShip::addMiniLaser(float x, float y, float dx, float dy) {
    if (overBudget()) return;
    sShipShot* shot = freeSlot(miniLasers);
    if (!shot) return;
    launch(*shot, kMiniLaser, x, y, dx, dy);
}

// No budget: at most two lasers may still hang from the ship.
void CShip::addLaser(float x, float y, float dx, float dy) {
    int attached = 0;
    for (const sShipShot& laser : lasers)
        if (laser.active && laser.attached) attached++;
    if (attached >= 2) return;
    sShipShot* shot = freeSlot(lasers);
    if (!shot) return;
    launch(*shot, kLaser, x, y, dx, dy);
    shot->attached = true;
}

long CShip::getLaserEmptySlotCount() {
    long empty = 0;
    for (const sShipShot& laser : lasers)
        if (!laser.active) empty++;
    return empty;
}

// --- firing ---

// The same shot from the ship, then from the docked second ship 41 pixels to the right.
void CShip::fireFromBoth(AddShot add, float dx0, float dy0, float dx, float dy) {
    (this->*add)(x + dx0, y + dy0, dx, dy);
    if (doubleShip) (this->*add)(x + kDockOffset + dx0, y + dy0, dx, dy);
}

void CShip::fireBullets(AddShot add) {
    fireFromBoth(add, 13, 5, 0, -6);
    fireFromBoth(add, 27, 5, 0, -6);
    if (weaponLevel >= 1) {
        fireFromBoth(add, 2, 26, -1, -6);
        fireFromBoth(add, 38, 26, 1, -6);
    }
    if (weaponLevel == 2) {
        fireFromBoth(add, 2, 26, -2, -6);
        fireFromBoth(add, 38, 26, 2, -6);
    }
}

// A single ship hangs a pair of long lasers; a double ship alternates pairs of mini lasers
// between its two ships.
void CShip::fireLasers() {
    playUnlessPlaying(snd_lasership);
    if (doubleShip) {
        if (laserToggle == 0) {
            addMiniLaser(x + kDockOffset + 11, y - 5, 0, -6);
            addMiniLaser(x + kDockOffset + 24, y - 5, 0, -6);
            laserToggle = 1;
        } else {
            addMiniLaser(x + 11, y - 5, 0, -4);
            addMiniLaser(x + 24, y - 5, 0, -4);
            laserToggle = 0;
        }
    } else if (getLaserEmptySlotCount() >= 2) {
        addLaser(x + 11, y - 5, 0, -6);
        addLaser(x + 24, y - 5, 0, -6);
    }
    if (weaponLevel == 2) {
        fireFromBoth(&CShip::addMiniLaser, 5, 0, 0, -5);
        fireFromBoth(&CShip::addMiniLaser, 33, 0, 0, -5);
    }
}

void CShip::fireFireBalls() {
    if (shotCount <= shotBudget) {
        fireBallSound = (fireBallSound + 1) % 3;
        playUnlessPlaying(snd_shotfire[fireBallSound]);
    }
    fireFromBoth(&CShip::addFireBall, 15, -5, 0, 1.5f);
    if (weaponLevel == 2) {
        fireFromBoth(&CShip::addFireBall, 0, 20, 0, 2);
        fireFromBoth(&CShip::addFireBall, 30, 20, 0, 2);
    }
}

void CShip::fireBullet() {
    if (truxtonOn) return;
    switch (weaponKind) {
    case weapon::Bullets:
        fireBullets(&CShip::addBullet);
        break;
    case weapon::StrongBullets:
        fireBullets(&CShip::addStrongBullet);
        break;
    case weapon::FireBalls:
        fireFireBalls();
        break;
    case weapon::Razor:
        fireFromBoth(&CShip::addRazor, 10, -5, 0, -8);
        break;
    case weapon::Lasers:
        fireLasers();
        break;
    default: // the truxton laser fires by itself
        break;
    }
}

// --- movement and drawing ---

void CShip::animateSimpleBullets() {
    shotCount = 1;
    for (sShipShot& shot : shots) {
        if (!shot.active) continue;
        moveAndExit(shot);
        if (shot.active) shotCount++;
    }
}

// A fire ball sinks at first, stops, and speeds upward until it reaches its own top speed.
void CShip::animateFireBalls() {
    for (sShipShot& ball : fireBalls) {
        if (!ball.active) continue;
        ball.x += ball.dx;
        if (ball.dy != ball.minSpeedY) {
            ball.dy -= 0.2f;
            if (ball.dy < ball.minSpeedY) ball.dy = ball.minSpeedY;
        }
        ball.y += ball.dy;
        if (leftTheScreen(ball)) ball.active = false;
    }
}

// Lasers still fastened to the ship follow it sideways: the first at its left gun, the next 13
// pixels further.
void CShip::animateLasers() {
    for (sShipShot& mini : miniLasers)
        if (mini.active) moveAndExit(mini);
    float pinX = x + 11;
    for (sShipShot& laser : lasers) {
        if (!laser.active) continue;
        laser.x += laser.dx;
        laser.y += laser.dy;
        if (laser.attached) {
            laser.x = pinX;
            pinX += 13;
        }
        if (leftTheScreen(laser)) laser.active = false;
    }
}

void CShip::drawShot(const sShipShot& shot, float srcBottom) {
    weaponsImage->blitAlphaRect(shot.srcLeft, shot.srcTop, shot.srcRight, srcBottom,
                                static_cast<short>(shot.x), static_cast<short>(shot.y), false,
                                false);
}

void CShip::displaySimpleBullets() {
    for (const sShipShot& shot : shots)
        if (shot.active) drawShot(shot, shot.srcBottom);
}

void CShip::displayFireBalls() {
    for (const sShipShot& ball : fireBalls)
        if (ball.active) drawShot(ball, ball.srcBottom);
}

// A laser never shows below the ship's nose: until its bottom has risen past it, it is cut there
// and drifts with the ship; from then on it flies free.
void CShip::displayLasers() {
    float nose = y + 10;
    for (sShipShot& laser : lasers) {
        if (!laser.active) continue;
        float below = laser.y + laser.height - nose;
        if (below > 0) {
            drawShot(laser, laser.srcBottom - below);
            laser.dx = speedX;
        } else {
            drawShot(laser, laser.srcBottom);
            laser.attached = false;
        }
    }
    for (const sShipShot& mini : miniLasers)
        if (mini.active) drawShot(mini, mini.srcBottom);
}

void CShip::doTheAmmo() {
    animateSimpleBullets();
    animateFireBalls();
    animateLasers();
    displaySimpleBullets();
    displayFireBalls();
    displayLasers();
}

// --- the truxton laser ---

void CShip::doTruxton() {
    displayTruxtonLaser(truxtonOn && anyButtonPressed());
}

// A beam back at length 0 takes a new bend and the first alien on the screen that no other beam
// holds (any alien on the screen when all are held).
void CShip::aimBeam(sTruxtonBeam& beam, int spanX, int spanY) {
    beam.length = 0;
    beam.curveX = std::rand() % spanX + 5;
    beam.curveY = std::rand() % spanY + 5;
    beam.target = giveMeAnAlienOnTheScreen();
    if (beam.target) beam.target->locked = 1;
}

void CShip::retractBeams(int count) {
    truxtonVolume -= 1;
    if (truxtonVolume < 0)
        truxtonVolume = -1;
    else if (snd_truxton)
        snd_truxton->setVolume(static_cast<long>(truxtonVolume));
    for (int i = 0; i < count; i++) {
        sTruxtonBeam& beam = truxtonBeams[i];
        beam.length -= 0.05;
        if (beam.target) beam.target->locked = 0;
        if (beam.length > 0) continue;
        aimBeam(beam, 625, 455);
        beam.fromX = x + 10;
        beam.fromY = y + 10;
    }
}

// A beam at full length burns its target a little every frame until it dies.
void CShip::burnTarget(sAlien* target) {
    if (pumpVolume < 50) {
        pumpVolume += 1;
        if (snd_pump) snd_pump->setVolume(static_cast<long>(pumpVolume));
    }
    cparticles->addExplo(target->x + target->width / 2, target->y + target->height / 2,
                         explosion::BeamSpark);
    target->life -= 0.1f;
    if (target->life > 0) return;
    if (target->type == alien::Carrier && target->hasShip) rescuing = beamed = true;
    target->alive = 0;
    generateExplosion(target);
}

void CShip::extendBeams(int count) {
    truxtonVolume += 1;
    if (truxtonVolume >= 50)
        truxtonVolume = 50;
    else if (snd_truxton)
        snd_truxton->setVolume(static_cast<long>(truxtonVolume));
    for (int i = 0; i < count; i++) {
        sTruxtonBeam& beam = truxtonBeams[i];
        if (!beam.target) {
            beam.length -= 0.05;
            if (beam.length <= 0) aimBeam(beam, 620, 450);
            continue;
        }
        beam.length += 0.05;
        if (beam.length < 1) continue;
        beam.length = 1;
        // Another beam (or a shot) may have killed the same alien already this frame.
        if (beam.target->alive) burnTarget(beam.target);
    }
}

// The far end of a beam: its target's centre, or where the beam was left when it has none.
void CShip::beamEnd(sTruxtonBeam& beam, double& endX, double& endY) {
    sAlien* target = beam.target;
    if (!target) {
        endX = beam.fromX;
        endY = beam.fromY;
        return;
    }
    if (target->x < 0 || target->y < 0 || target->x > 800 || target->y > 600) {
        endX = beam.fromX = target->x;
        endY = beam.fromY = target->y;
        target->locked = 0;
        beam.target = nullptr;
        return;
    }
    endX = target->x + (target->width - 20) / 2;
    endY = target->y + (target->height - 20) / 2;
    if (!target->alive) beam.target = nullptr;
}

void CShip::drawBeams(int count) {
    for (int i = 0; i < count; i++) {
        sTruxtonBeam& beam = truxtonBeams[i];
        if (!beam.active || beam.length <= 0) continue;
        double startX = x + 14 + (i >= kBeamsPerShip ? kDockOffset : 0);
        double startY = y + 16;
        beam.phase += beam.phaseSpeed;
        if (beam.phase > 6.28) beam.phase = 0;
        double endX = 0, endY = 0;
        beamEnd(beam, endX, endY);
        double bendX = beam.curveX + 32 * std::sin(beam.phase);
        double bendY = beam.curveY + 32 * std::cos(beam.phase);
        for (double t = 0; t <= beam.length; t += 0.015) {
            KPoint at;
            KSpline::getPoint(&at, startX, startY, endX, endY, startX, startY, bendX, bendY, t);
            weaponsImage->blitAlphaRectFx(21, 235, 41, 257, static_cast<short>(at.x),
                                          static_cast<short>(at.y), 0, 1, 0.3f, false, false);
        }
    }
}

void CShip::displayTruxtonLaser(bool firing) {
    int count = kBeamsPerShip * shipCount;
    int idle = 0;
    for (int i = 0; i < count; i++)
        if (!truxtonBeams[i].target || truxtonBeams[i].length == 0) idle++;
    if (idle >= count - 1) {
        // Held at 0: a value left far below would keep the pump silent through later bursts.
        for (int step = 0; step < 2; step++) {
            if (pumpVolume > 0) pumpVolume -= 1;
            if (snd_pump) snd_pump->setVolume(static_cast<long>(pumpVolume));
        }
    }
    if (firing)
        extendBeams(count);
    else
        retractBeams(count);
    drawBeams(count);
}

void CShip::resetBullets() {
    for (sShipShot& shot : shots) shot.active = false;
    for (sShipShot& ball : fireBalls) ball.active = false;
    for (sShipShot& laser : lasers) laser.active = false;
    for (sShipShot& mini : miniLasers) mini.active = false;
    for (sTruxtonBeam& beam : truxtonBeams) {
        beam.active = true;
        beam.target = nullptr;
        beam.length = 0;
        beam.phase = 0;
        beam.phaseSpeed = (std::rand() % 150 + 2) / 1000.0;
        beam.curveX = std::rand() % 620 + 5;
        beam.curveY = std::rand() % 450 + 5;
    }
}
