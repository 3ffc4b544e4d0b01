// Bonus items dropped by the mouse alien, and the praise messages of a line shot down to the last
// alien: both pay the ship, the items when collected, the messages for as long as they last.
#include "ship/CParticles.h"

#include "aliens/AlienWave.h"
#include "aliens/WaveScheduler.h"
#include "engine/KGraphic.h"
#include "engine/KSound.h"
#include "engine/KText.h"
#include "game/Game.h"
#include "game/SoundRegistry.h"
#include "ship/CShip.h"

#include <cstdlib>
#include <iterator>

const char* const bonusMessages[14] = {
    "Cool!",    "Yeah!",      "Awesome!",   "WOW!",       "WoooO!", "Great!",    "Good Job!",
    "Perfect!", "Brilliant!", "Well done!", "Fantastic!", "Super!", "Terrific!", "Holala!",
};

namespace {

constexpr float kFallSpeed = 2;
constexpr float kLowestItemY = 600; // an item further down has left the screen
constexpr float kShadowDx = -25, kShadowDy = 12;
constexpr float kSilentLife = 0.9f; // a message shows once its life is down to this

} // namespace

KGraphic* CParticles::bonusImage(long kind) const {
    if (kind < 0 || kind >= long(std::size(bonusImages))) return nullptr;
    return bonusImages[kind];
}

void CParticles::addMouseBonus(sAlien* alien) {
    if (!alien) return;
    for (sMouseBonus& item : mouseBonuses) {
        if (item.alive > 0) continue;
        item.alive = 1;
        item.x = alien->x, item.y = alien->y;
        item.kind = bonustable[std::rand() % 50];
        return;
    }
}

void CParticles::doMouseBonus() {
    for (sMouseBonus& item : mouseBonuses)
        if (item.alive > 0) animateMouseBonus(item);
}

// The collection test uses the position before this frame's fall; only the first ship collects.
void CParticles::animateMouseBonus(sMouseBonus& item) {
    KGraphic* image = bonusImage(item.kind);
    float w = image ? float(int(image->getWidth())) : 0;
    float h = image ? float(int(image->getHeight())) : 0;
    float y0 = item.y;
    item.y += kFallSpeed;
    if (item.y <= kLowestItemY) {
        if (image)
            image->blitAlphaRect(0, 0, w, h, screenCoord(item.x), screenCoord(item.y), false,
                                 false);
    } else {
        item.alive = 0;
    }
    if (!mainShip) return;
    const CShip& ship = *mainShip;
    if (!CShip::RectOverlap(item.x, y0, item.x + w, y0 + h, ship.x + 10, ship.y + 10, ship.x + 36,
                            ship.y + 60))
        return;
    play(snd_gotbonus);
    applyBonus(item.kind);
    item.alive = 0;
}

// Energy and speed gains are not capped here: the energy bar caps the energy when it draws it.
void CParticles::applyBonus(long kind) {
    CShip& ship = *mainShip;
    switch (kind) {
    case bonus::Shield:
        ship.shield = 150; // the shield's own decay of 0.1 a frame makes it last 1500 frames
        break;
    case bonus::SpeedUp:
        ship.maxSpeedX += 0.5f;
        ship.maxSpeedY += 0.5f;
        break;
    case bonus::PowerUp:
        ship.energy += 20;
        break;
    case bonus::ThousandPoints:
        ship.score += 1000;
        break;
    case bonus::MaxPower:
        ship.energy += 100;
        break;
    case bonus::SmartBomb:
        smartBomb();
        break;
    case bonus::AutoFire:
        ship.autoFire = true;
        break;
    case bonus::Electro:
        electroShock();
        break;
    default:
        break;
    }
}

void CParticles::smartBomb() {
    play(snd_elphevil);
    play(snd_wolfExplo);
    play(snd_snakeExplo);
    for (int round = 0; round < 51; round++)
        for (long kind : {explosion::BigFirePuff, explosion::BigSmokyFire}) {
            float x = float(std::rand() % 800); // drawn in this order for replays
            float y = float(std::rand() % 600);
            addExplo(x, y, kind);
        }
    smartBombEveryOne();
    killEnemyBullets();
}

void CParticles::electroShock() {
    play(snd_weirdExplo);
    play(snd_teleport);
    addExplo(mainShip->x + 10, mainShip->y + 10, explosion::ShockWave);
    for (int i = 0; i < 11; i++) addExplo(mainShip->x + 20, mainShip->y + 20, explosion::Glow);
    killEnemyBullets();
}

// Eggs too, hatched or not.
void CParticles::killEnemyBullets() {
    for (sennemyBullet& b : bullets) b.life = 0;
}

void CParticles::doMouseBonusShadow() {
    for (const sMouseBonus& item : mouseBonuses) {
        KGraphic* image = bonusImage(item.kind);
        if (item.alive <= 0 || !image) continue;
        KGraphic::setColor(0, 0, 0, 0.2f);
        image->blitAlphaRect(0, 0, float(int(image->getWidth())), float(int(image->getHeight())),
                             screenCoord(item.x + kShadowDx), screenCoord(item.y + kShadowDy),
                             false, false);
        KGraphic::setColor(1, 1, 1, 1);
    }
}

void CParticles::addBonus(float x, float y) {
    for (sCoolMessage& m : coolMessages) {
        if (m.life > 0) continue;
        m.x = x, m.y = y;
        m.message = std::rand() % 14;
        m.spare[0] = m.spare[1] = 0;
        m.life = 1;
        return;
    }
}

// A message pays from its first frame but shows only from life 0.9 down, fading out. It counts as
// an explosion, so the background does not change under it.
void CParticles::animateCoolMessages() {
    for (sCoolMessage& m : coolMessages) {
        if (m.life <= 0) continue;
        explosionCount += 1;
        m.life -= m.life >= kSilentLife ? 0.003f : 0.02f;
        if (mainShip) {
            mainShip->score += 5;
            mainShip->energy += 0.025f;
        }
        if (m.life <= 0 || m.life > kSilentLife || !bonusText) continue;
        if (m.message < 0 || m.message >= long(std::size(bonusMessages))) continue;
        KGraphic::setColor(1, 1, 1, m.life);
        bonusText->drawStringFromLeft(bonusMessages[m.message], screenCoord(m.x), screenCoord(m.y),
                                      0);
    }
    KGraphic::setColor(1, 1, 1, 1);
}
