// Explosion particles: one frame of each kind, drawn over the aliens, then the snakes.
#include "ship/CParticles.h"

#include "game/Game.h"
#include "ship/CShip.h"

#include <cmath>

namespace {

// How an explosion kind lives and looks. Per frame: life falls by lifeStep plus decayTimes times
// the particle's own decay; the position moves by (moveX dx, moveY dy), and a rising kind climbs
// by |dy| instead; then dy, zoom and angle step. Drawn turned by angleWeight angle +
// lifeAngle life, zoomed by zoomWeight zoom + zoomLife life + zoomBase, at alpha life times
// alphaFactor.
struct ExplosionKind {
    long kind;
    SheetRect sprite;
    float lifeStep, decayTimes;
    float moveX, moveY;
    bool rises;
    float dyStep, zoomStep, angleStep;
    float angleWeight, lifeAngle;
    float zoomWeight, zoomLife, zoomBase;
    float alphaFactor;
};

constexpr float kThird = 1.0f / 3, kTwoThirds = 1 / 1.5f, kFade12 = 1 / 1.2f;

using enum explosion::Kind;

// The shock ring also swells its life by its rate, which turns to a fall once life passes 0.5.
const ExplosionKind kExplosionKinds[] = {
    // kind, sprite, lifeStep, decayTimes, moveX, moveY, rises, dyStep, zoomStep, angleStep,
    // angleWeight, lifeAngle, zoomWeight, zoomLife, zoomBase, alphaFactor
    {SmokeWisp, {60, 374, 69, 383}, 0.02f, 0, 1, 1, false, -0.01f, 0, 0, 0, 0, 1, 1, 0, 1},
    {ShockRing, {16, 359, 50, 392}, 0, 0, 0, 0, false, 0, 0.2f, 4, 1, 0, 1, 0, 0, 0.5f},
    {Debris, {72, 376, 78, 383}, 0, 1, 1, 1, false, 0, 0, 0, 0, 0, 0, 0, 1, 1},
    {FirePuff, {18, 267, 44, 291}, 0, 1, 1, 1, false, 0, 0, 8, 1, 0, 0, 1, 1, 1},
    {HitSpark, {97, 254, 105, 262}, 0, 2, 1, 1, false, 0, 0, 0, 0, 0, 0, 0, 1, 1},
    {Glow, {92, 213, 99, 220}, 0.021f, 0, 1, 1, false, 0, 0, 12, 1, 0, 0, 28, 2, 1},
    {SmokyFire, {17, 128, 36, 148}, 0.026f, 0, 0.5f, 0.5f, false, 0, 0, 6, 1, 0, 0, 1, 1, 1},
    {Ember, {21, 5, 32, 21}, 0.046f, 0, 1.5f, 0.5f, false, 0, 0, 6, 1, 0, 0, 1, 1, 1},
    {BeamSpark, {99, 256, 102, 259}, 0.06f, 0, 1, 1, false, 0.1f, 0, 0, 0, 0, 0, 0, 1, 1},
    {FireColumn, {110, 134, 143, 196}, 0.05f, 0, 0, 0, false, 0, 0.05f, 0, 0, 0, 1, 0, 0, kFade12},
    {Shard, {108, 376, 125, 394}, 0, 1, 1, 1, false, 0, 0, 0, 0, 360, 1, 1, 0, 1},
    {FireBall, {116, 448, 155, 487}, 0.046f, 0, 0, 0, false, 0, 0, 7, 1, 0, 0, -3, 6, 1},
    {Speck, {152, 224, 155, 227}, 0, 2, kThird, kThird, false, 0, 0, 0, 0, 0, 0, 0, 1, 1},
    {BlueStarburst, {174, 204, 213, 245}, 0.05f, 0, 0, 0, false, 0, 0.2f, -5, 1, 0, 1, 0, 0, 0.5f},
    {RedStarburst, {117, 78, 156, 118}, 0.05f, 0, 0, 0, false, 0, 0.253f, 5, 1, 0, 1, 0, 0, 0.5f},
    {ShockWave, {211, 340, 354, 480}, 0.05f, 0, 0, 0, false, 0, 0.5f, 0, 0, 0, 1, 0, 0, kTwoThirds},
    {RisingFire, {18, 267, 44, 291}, 0.036f, 0, kTwoThirds, 0, true, 0, 0, 6, 1, 0, 0, 1, 1, 0.5f},
    {RisingEmber, {21, 5, 32, 21}, 0.046f, 0, kTwoThirds, 0, true, 0, 0, 6, 1, 0, 0, 1, 1, 1},
    {SlowSmokyFire, {17, 128, 36, 148}, 0.01f, 0, 0.5f, 0.5f, false, 0, 0, 6, 1, 0, 0, 1, 1, 1},
    {BigFirePuff, {18, 267, 44, 291}, 0.008f, 0, 1, 1, false, 0, 0, 8, 1, 0, 0, 4, 1, 1},
    {BigSmokyFire, {17, 128, 36, 148}, 0.01f, 0, 0.5f, 0.5f, false, 0, 0, 6, 1, 0, 0, 4, 1, 1},
};

const ExplosionKind* explosionKind(long kind) {
    for (const ExplosionKind& k : kExplosionKinds)
        if (k.kind == kind) return &k;
    return nullptr;
}

} // namespace

void CParticles::animateTop() {
    doMouseBonus();
    explosionCount = 0;
    for (sExplosion& e : explosions) {
        if (e.life <= 0) continue;
        explosionCount += 1;
        animateExplosion(e);
    }
    if (mainShip && mainShip->waterOn) return;
    for (long i = 0; i < 5; i++) doSnake(i);
}

// A kind without a look would never fade and would hold back the background change and the end
// of the game for good: it goes at once.
void CParticles::animateExplosion(sExplosion& e) {
    const ExplosionKind* k = explosionKind(e.kind);
    if (!k) {
        e.life = 0;
        return;
    }
    if (e.kind == explosion::ShockRing) {
        e.life += e.rate;
        if (e.life > 0.5f) e.rate = -0.1f;
    }
    e.life -= k->lifeStep + k->decayTimes * e.decay;
    e.x += k->moveX * e.dx;
    e.y += k->rises ? -std::fabs(e.dy) : k->moveY * e.dy;
    e.dy += k->dyStep;
    e.zoom += k->zoomStep;
    e.angle += k->angleStep;
    float angle = k->angleWeight * e.angle + k->lifeAngle * e.life;
    float zoom = k->zoomWeight * e.zoom + k->zoomLife * e.life + k->zoomBase;
    float clearRadius = e.kind == ShockWave ? explosion::kShockWaveClearRadius : 0;
    drawFx(k->sprite, e.x, e.y, angle, zoom, e.life * k->alphaFactor, clearRadius);
}
