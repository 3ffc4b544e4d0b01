// Enemy bullets: their motion by kind, the test against the ship, their drawing and the eggs'
// shadows.
#include "ship/CParticles.h"

#include "aliens/WaveScheduler.h"
#include "engine/KGraphic.h"
#include "game/Game.h"
#include "game/SoundRegistry.h"
#include "ship/CShip.h"

#include <algorithm>
#include <cmath>

namespace {

// Hit box (relative to the bullet's corner) and sprite of each kind that is drawn or hits.
struct BulletLook {
    long kind;
    SheetRect hit;
    SheetRect sprite;
};

// bulletLook searches this table in order, so a kind listed twice only ever uses its first entry.
// ChargeFlash's empty hit box and RedSpark's empty sprite are never read, because their cases in
// animateBullet skip the ship test and the sprite respectively.
const BulletLook kBulletLooks[] = {
    {bullet::Pellet, {1, 1, 7, 8}, {72, 376, 78, 383}},
    {bullet::Orb, {1, 1, 16, 15}, {162, 283, 177, 297}},
    {bullet::Shuriken, {1, 1, 15, 17}, {134, 418, 148, 434}},
    {bullet::Missile, {1, 1, 10, 21}, {158, 382, 167, 410}},
    {bullet::GreenPellet, {1, 1, 7, 8}, {163, 362, 169, 369}},
    {bullet::Egg, {1, 1, 16, 25}, {119, 211, 134, 235}},
    {bullet::Drifter, {1, 1, 14, 14}, {59, 313, 72, 326}},
    {bullet::Rock, {1, 1, 16, 16}, {42, 97, 57, 112}},
    {bullet::RedSpark, {5, 5, 40, 42}, {}},
    {bullet::ChargeFlash, {}, {229, 192, 337, 321}},
    {bullet::Seed, {3, 3, 18, 21}, {63, 259, 80, 276}},
    {bullet::SawBlade, {8, 9, 19, 19}, {394, 440, 421, 467}},
    {bullet::RedOrb, {2, 2, 12, 12}, {450, 450, 461, 461}},
};

// A kind missing from the table gets nullptr, and animateBullet then only moves and culls that
// bullet.
const BulletLook* bulletLook(long kind) {
    for (const BulletLook& look : kBulletLooks)
        if (look.kind == kind) return &look;
    return nullptr;
}

constexpr SheetRect kEggShadow{144, 211, 159, 235};

// The ship's body and the docked second ship, relative to the ship's corner.
constexpr SheetRect kShipBody{10, 10, 36, 60};
constexpr SheetRect kSecondShip{53, 10, 78, 60};

// Both boxes are shifted from corner-relative to screen coordinates before the overlap test.
bool overlaps(const SheetRect& a, float ax, float ay, const SheetRect& b, float bx, float by) {
    return CShip::RectOverlap(ax + a.left, ay + a.top, ax + a.right, ay + a.bottom, bx + b.left,
                              by + b.top, bx + b.right, by + b.bottom);
}

// Resets straight to 0 rather than subtracting the period: 6.25 + 0.1 gives 0, not 0.07.
float wrapPhase(float phase) {
    return phase >= 6.28f ? 0 : phase;
}

} // namespace

// The body is tested first, and the docked second ship only when the body missed. There are three
// outcomes: the second ship is lost, the body takes damage without a shield, or the shield absorbs
// the bullet with sparks and no energy loss. Every hit sets the bullet's life to 0, which the hits
// lambda in animateBullet reads to stop that bullet's frame.
void CParticles::hitShip(sennemyBullet& b, float left, float top, float right, float bottom) {
    CShip* ship = mainShip;
    if (!ship) return;
    SheetRect box{left, top, right, bottom};
    bool body = overlaps(kShipBody, ship->x, ship->y, box, b.x, b.y);
    bool second =
        !body && ship->doubleShip && overlaps(kSecondShip, ship->x, ship->y, box, b.x, b.y);
    if (!body && !second) return;
    b.life = 0;
    if (second) {
        ship->explosionShip(true);
        ship->shipHeld = ship->rescuing = ship->beamed = ship->doubleShip = false;
        ship->shipCount = 1;
    } else if (ship->shield == 0) {
        ship->energy -= b.damage;
        // Clamped at 0 so that the energy <= 0 checks in doInput and displayShip see the ship as
        // dead.
        if (ship->energy < 0) ship->energy = 0;
        play(snd_impact);
    } else {
        play(snd_alienSimpleHit);
        for (int i = 0; i < 6; i++) addExplo(b.x + 3, b.y + 3, explosion::HitSpark);
        return;
    }
    // Debris and smoke follow only the two damaging outcomes, because the shielded branch returned
    // above.
    for (int i = 0; i < 6; i++) {
        addExplo(b.x + 3, b.y + 3, explosion::Debris);
        addExplo(b.x + 3, b.y + 3, explosion::SmokeWisp);
    }
}

// The end of an egg or a drifter that bursts by itself.
void CParticles::popBullet(const sennemyBullet& b) {
    play(snd_oeuf);
    for (int i = 0; i < 6; i++) addExplo(b.x + 8, b.y + 10, explosion::Speck);
}

// An egg that cannot hatch waits another 500 frames.
bool CParticles::ageEgg(sennemyBullet& b) {
    // Returns false only when the egg hatched and was removed, so the caller stops drawing it. At
    // 0.1 per frame, the timer passes 50 after about 500 frames.
    b.angle = wrapPhase(b.angle + 0.1f);
    b.timer += 0.1f;
    if (b.timer <= 50) return true;
    if (hatchAlien(b.x, b.y)) {
        b.life = 0;
        popBullet(b);
        return false;
    }
    b.timer = 0;
    return true;
}

// A drifter sways down towards the ship's column and bursts after 1,500 frames.
bool CParticles::ageDrifter(sennemyBullet& b) {
    b.angle = wrapPhase(b.angle + 0.12f);
    // With no ship, the target column is the bullet's own x, so dx is left as it is.
    float shipX = mainShip ? mainShip->x : b.x;
    if (b.x < shipX) b.dx = std::min(b.dx + 0.01f, 0.4f);
    if (b.x > shipX) b.dx = std::max(b.dx - 0.01f, -0.4f);
    b.timer += 0.1f;
    if (b.timer > 150) {
        b.life = 0;
        popBullet(b);
        return false;
    }
    // cos lies in [-1, 1], so dy ranges from 0 to 0.2: a drifter pauses or sinks but never rises.
    b.dy = std::cos(b.angle) / 10 + 0.1f;
    return true;
}

void CParticles::animateBullet(sennemyBullet& b) {
    // The move comes before the bounds test, and a bullet culled here gets neither the ship test
    // nor a draw.
    b.x += b.dx;
    b.y += b.dy;
    if (b.x < -10 || b.x > 800 || b.y < 0 || b.y > 600) {
        b.life = 0;
        return;
    }
    const BulletLook* look = bulletLook(b.kind);
    if (!look) return; // kinds without a look only fly
    const SheetRect& sprite = look->sprite;
    // The ship test; true when it took the bullet.
    auto hits = [&] {
        hitShip(b, look->hit.left, look->hit.top, look->hit.right, look->hit.bottom);
        return b.life <= 0;
    };
    // Each blended draw is bracketed by true and then false, so later draws get the unblended mode
    // back.
    auto normalBlend = [&](bool normal) {
        if (surface) surface->setAlphaMode(normal);
    };
    switch (b.kind) {
    case bullet::Shuriken:
        if (hits()) return;
        b.x += b.dx; // tested once, moved twice
        b.y += b.dy;
        drawFx(sprite, b.x, b.y, b.angle, 1, 1);
        // Spins backwards by 8 per frame and stays within (0, 360].
        b.angle -= 8;
        if (b.angle <= 0) b.angle = 360;
        break;
    case bullet::Missile:
        if (hits()) return;
        add(b.x + 6, b.y + 4, 0, 0, 0);
        drawFx(sprite, b.x, b.y, b.angle, 1, 1);
        break;
    case bullet::Egg:
        // The ship test runs before ageing, so an egg that hits is not aged or hatched. The draw
        // bobs the egg by up to 2 px with sin and zooms it between 1 (cos -1) and 1.25 (cos 1).
        if (hits() || !ageEgg(b)) return;
        normalBlend(true);
        drawFx(sprite, b.x, b.y + 2 * std::sin(b.angle), 0, (std::cos(b.angle) + 1) * 0.125f + 1,
               1);
        normalBlend(false);
        // Lets the ship's shots collide with this bullet.
        if (mainShip) mainShip->collideWithBullet(&b);
        break;
    case bullet::Drifter:
        if (hits() || !ageDrifter(b)) return;
        drawFx(sprite, b.x, b.y, 0, 0.2f * std::cos(b.angle) + 1.2f, 1);
        if (mainShip) mainShip->collideWithBullet(&b);
        break;
    case bullet::Rock:
        if (hits()) return;
        // Falls faster by 0.1 per frame up to 4 and turns 5 per frame, wrapping to 0 past 360.
        b.dy = std::min(b.dy + 0.1f, 4.0f);
        b.angle += 5;
        if (b.angle > 360) b.angle = 0;
        drawFx(sprite, b.x, b.y, b.angle, 1, 1);
        break;
    case bullet::RedSpark:
        if (!hits()) sparkRed(b.x, b.y, 1.5f);
        break;
    case bullet::ChargeFlash: // a fading flash that never hits
        // Alpha is a third of life: a life of 1.5 draws at 0.5.
        b.life -= 0.1f;
        normalBlend(true);
        drawFx(sprite, b.x, b.y, 180, 1, b.life / 3);
        normalBlend(false);
        break;
    case bullet::Seed:
        if (hits()) return;
        normalBlend(true);
        draw(sprite, b.x, b.y);
        normalBlend(false);
        break;
    case bullet::SawBlade:
        // Saw blades and red orbs are drawn before their ship test, so unlike the other kinds they
        // still appear on the frame they hit.
        b.angle += 8;
        if (b.angle > 360) b.angle -= 360;
        normalBlend(true);
        drawFx(sprite, b.x, b.y, b.angle, 0.5f, 0.8f);
        normalBlend(false);
        hits();
        break;
    case bullet::RedOrb:
        normalBlend(true);
        draw(sprite, b.x, b.y);
        normalBlend(false);
        hits();
        break;
    default: // pellets and orbs
        if (!hits()) draw(sprite, b.x, b.y);
        break;
    }
}

void CParticles::shadowBullets() {
    // Only live eggs get a shadow. It reuses the egg's bob and zoom so it moves with the egg,
    // offset by (-25, +12), and the colour and blend are restored after each egg.
    if (!surface) return;
    for (const sennemyBullet& b : bullets) {
        if (b.life <= 0 || b.kind != bullet::Egg) continue;
        KGraphic::setColor(0, 0, 0, 0.2f);
        surface->setAlphaMode(true);
        drawFx(kEggShadow, b.x - 25, b.y + 2 * std::sin(b.angle) + 12, 0,
               (std::cos(b.angle) + 1) * 0.125f + 1, 1);
        KGraphic::setColor(1, 1, 1, 1);
        surface->setAlphaMode(false);
    }
}
