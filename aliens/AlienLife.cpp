// Alien behaviour state machine and drawing.
#include "aliens/AlienLife.h"

#include "aliens/AlienFire.h"
#include "aliens/AlienGraphics.h"
#include "aliens/AlienKinds.h"
#include "aliens/Kamikaze.h"
#include "aliens/Specials.h"
#include "aliens/WaveScheduler.h"
#include "engine/KGraphic.h"
#include "engine/KSound.h"
#include "game/Game.h"
#include "game/SoundRegistry.h"
#include "ship/CParticles.h"
#include "ship/CShip.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace {

// One counter is shared by every wounded boss, so two smoking bosses advance and reset the same
// count.
int32_t firehit = 0;  // frames since the last damage explosion of a wounded boss
// One counter is shared by every alien that leaves a trail, so the puff comes on every third call
// across all of them.
int32_t compteur = 0; // trail calls since the last smoke puff

constexpr float kRestAngle = 180;

// The range is at least 1 so the modulo in the dive timers never divides by zero.
int diveTimerRange() {
    return std::max(1, difficulty[2]);
}

// One unclamped degree towards the resting angle, both tests in turn.
void stepTowardsRest(sAlien* a) {
    // Both tests run in turn, so an angle with a fractional offset swings across the rest angle:
    // 179.5 goes to 180.5 and straight back to 179.5.
    if (a->angle < kRestAngle) a->angle += 1;
    if (a->angle > kRestAngle) a->angle -= 1;
}

// Back to flying to the formation slot from where the alien is now.
void backToFormation(sAlien* a) {
    // pathPos 2 and a home at the current position let toFormation glide from here. diveTimer gets
    // 30 plus a random count below the difficulty range.
    a->moveStep = 0, a->state = alien::ToFormation, a->pathPos = 2, a->beamTimer = 0;
    a->diveTimer = std::rand() % diveTimerRange() + 30;
    a->homeX = a->x, a->homeY = a->y;
}

float toFormation(sAlien* a) {
    // The angle turns one clamped degree per frame, and the laser boss adds two unclamped ones.
    if (a->angle < kRestAngle)
        a->angle = std::min(a->angle + 1, kRestAngle);
    else if (a->angle > kRestAngle)
        a->angle = std::max(a->angle - 1, kRestAngle);
    if (a->type == alien::LaserBoss)
        for (int i = 0; i < 2; i++) stepTowardsRest(a);
    // The drawn angle is taken before the move's own turning step below.
    float drawing = a->angle;
    if (a->type == alien::FlameDiver) a->alpha = 0;
    if (a->moveStep < 100) {
        stepTowardsRest(a);
        a->moveStep += 1;
        // Home stays fixed during the flight, so each of the 100 steps covers a hundredth of the
        // gap to (targetX+6, targetY). From home x 0 with targetX 94, each step moves 1 px and the
        // flight ends at x 100.
        a->x -= (a->homeX - (a->targetX + 6)) / 100;
        a->y -= (a->homeY - a->targetY) / 100;
    }
    // The alien settles only after all 100 steps, and only once its angle is exactly 180; until
    // then it keeps turning in place.
    if (a->moveStep >= 100 && a->angle == kRestAngle) {
        a->state = alien::InFormation, a->diveTimer = 60, a->angle = kRestAngle, a->moveStep = 0;
        a->homeX = a->x, a->homeY = a->y;
        // These bosses count as 50 aliens and start their own behaviour at phase 0. The elephant
        // stays hovering until it has fully faded in.
        if (a->type == alien::TurretBoss || a->type == alien::LaserBoss ||
            a->type == alien::SharkBoss) {
            gCurrentAliensAlive += 50;
            a->state = alien::Special, a->phase = 0;
        } else if (a->type == alien::ElephantBoss) {
            gCurrentAliensAlive += 50;
            if (a->alpha == 1) a->state = alien::Special;
        }
    }
    return drawing;
}

// Starts a dive along a random kamikaze path; false (the alien keeps hovering) when no path
// with the three entries a dive starts from is loaded.
bool startDive(sAlien* a, float& drawing) {
    if (gKamikazeCount <= 0) return false;
    int32_t timer = std::rand() % diveTimerRange() + 30;
    // Only the first kMaxKamikazes paths can be chosen, even when more are counted.
    CKamikaze* path = &kamikazeStorage[std::rand() % std::min(gKamikazeCount, kMaxKamikazes)];
    long px = 0, py = 0, heading = 0;
    // A dive starts at point 2, so the path must have that point.
    if (path->getPointCount() < 3 || !path->getPoint(2, &px, &py, &heading)) return false;
    a->pathPos = 2, a->diveTimer = timer, a->kamikaze = path, a->state = alien::Diving;
    a->diveCount += 1;
    // From the third dive on, the formation slot moves to a random x from 10 up to 789 minus the
    // width.
    if (a->diveCount >= 3) a->targetX = float(std::rand() % std::max(1, int(780 - a->width)) + 10);
    a->beamTimer = 0;
    // The dive counts against the difficulty[0] limit that inFormation checks.
    gKamikazeInAction += 1;
    a->homeX = a->x, a->homeY = a->y;
    a->angle = kRestAngle;
    // Path points are offsets from home, the spot where the dive began.
    a->x = a->homeX + float(px);
    a->y = a->homeY + float(py);
    a->drawAngle = drawing = float(heading);
    // A flame diver's angle follows the path heading, which its sight uses.
    if (a->type == alien::FlameDiver) a->angle = float(heading);
    return true;
}

float inFormation(sAlien* a) {
    // The dive countdown runs only while fewer dives are active than difficulty[0] and the ship is
    // not beamed.
    bool free = gKamikazeInAction < difficulty[0] && !mainShip->beamed;
    if (free) a->diveTimer -= 1;
    float drawing = a->angle;
    if (a->diveTimer <= 0 && free && startDive(a, drawing)) return drawing;
    // moveStep is the phase of a 6 px circle around home. At 0.06 a frame, one loop takes about
    // 105 frames.
    a->moveStep += 0.06f;
    if (a->moveStep > 6.28f) a->moveStep = 0;
    a->x = a->homeX + 6 * std::cos(a->moveStep);
    a->y = a->homeY + 6 * std::sin(a->moveStep);
    return a->angle;
}

float diving(sAlien* a) {
    // The elephant fades in during a dive only while no turret boss is found. At full alpha its
    // phase drops to Recentre unless it is already lower, since phases only decrease.
    if (a->type == alien::ElephantBoss && a->alpha < 1 && !findAlien(alien::TurretBoss)) {
        a->alpha += 0.05f;
        if (a->alpha >= 1) {
            a->alpha = 1;
            if (a->phase > alien::Recentre) a->phase = alien::Recentre;
        }
    }
    // A laser alien above y 360 breaks off into its special behaviour at random, keeping its drawn
    // angle.
    if (a->type == alien::LaserAlien && a->y < 360 && std::rand() % 95 == 45)
        a->state = alien::Special, a->angle = a->drawAngle;
    if (mainShip->beamed && a->type != alien::Carrier) backToFormation(a);
    float drawing = a->drawAngle;
    // While beaming, the carrier stays put and its home follows it, so the path resumes from here.
    if (a->beaming == 1) {
        a->homeX = a->x, a->homeY = a->y;
        return drawing;
    }
    // The alien advances two path points per frame.
    a->pathPos += 2;
    long count = a->kamikaze ? a->kamikaze->getPointCount() : 0;
    // At the end of the path the alien flies back to its slot. If it ended off screen, it
    // re-enters from just above the top.
    if (a->pathPos >= float(count)) {
        a->moveStep = 0, a->state = alien::ToFormation;
        if (a->y >= 590 || a->x > 840 || a->x < a->width) a->y = -a->height;
        a->homeX = a->x, a->homeY = a->y;
        // With angle 0, toFormation turns the alien back up to 180 one degree at a time.
        a->angle = 0;
        a->diveTimer = std::rand() % diveTimerRange() + 30;
        return a->angle;
    }
    long px = 0, py = 0, heading = 0;
    a->kamikaze->getPoint(long(a->pathPos), &px, &py, &heading);
    a->x = a->homeX + float(px);
    a->y = a->homeY + float(py);
    a->drawAngle = drawing = float(heading);
    if (a->type == alien::FlameDiver) a->angle = float(heading);
    return drawing;
}

// The capture ship's beam while it is low on the screen.
void captureShip(sAlien* a, float& drawing) {
    if (a->hasShip) {
        // Once the carrier is back in formation, the ship it carries no longer counts as beamed.
        if (a->state == alien::InFormation) mainShip->beamed = false;
        mainShip->displayCapturedShip(a->x, a->y, drawing, a);
    }
    // The carrier beams only while low on the screen (y at least 370), while the beam has run
    // fewer than 800 frames and while no ship is held.
    if (!(a->y >= 370 && a->beamTimer < 800 && !mainShip->shipHeld)) return;
    // A beaming carrier stays pinned at its home x and at y 370.
    if (a->beaming) a->x = a->homeX, a->y = 370;
    if (a->x > 20 && a->x < 780 && a->beaming == 0 && a->beamTimer <= 0)
        a->beaming = 1, a->beamTimer = 0;
    if (!a->beaming) return;
    // The carrier first turns to angle 0, and the beam runs only once it is there.
    if (a->angle > 0) a->angle -= 1;
    drawing = a->angle;
    if (a->angle != 0) return;
    a->beamTimer += 1;
    cparticles->animateBeam(a);
    // Whenever beingBeamed returns a positive value, the beam time restarts.
    if (mainShip->beingBeamed(a) > 0) a->beamTimer = 0;
    if (a->beamTimer > 1000) {
        a->beaming = 0, a->state = alien::ToFormation, a->moveStep = 0;
        a->homeX = a->x, a->homeY = a->y;
        a->diveTimer = std::rand() % diveTimerRange() + 30;
    }
}

// Damage smoke of a wounded boss: every `every` frames, the explosions of `kinds` spread over
// the given area.
void bossSmoke(const sAlien* a, float every, float dx, int rx, float dy, int ry,
               std::initializer_list<explosion::Kind> kinds) {
    firehit += 1;
    // every shrinks with life. A turret boss at life 250 gets 250/80+1 = 4.125, so smoke comes
    // every fifth frame.
    if (float(firehit) < every) return;
    firehit = 0;
    for (explosion::Kind kind : kinds) {
        // Offsets run from 0 to rx-1 and from 0 to ry-1.
        int ox = std::rand() % rx;
        int oy = std::rand() % ry;
        cparticles->addExplo(a->x + dx + float(ox), a->y + dy + float(oy), kind);
    }
}

// A turret, laser or elephant boss counts as 50 aliens in every frame of its free flight (the
// shark only when it reaches its slot); counted here, in the frame's logic, not while drawing.
void countBoss(const sAlien* a) {
    if (a->type == alien::TurretBoss || a->type == alien::LaserBoss ||
        a->type == alien::ElephantBoss)
        gCurrentAliensAlive += 50;
}

// The picture and the effects drawn with it, by type.
void drawByType(sAlien* a, float drawing) {
    switch (a->type) {
    case alien::Watcher:
    case alien::Gunner:
    case alien::Sentinel:
        // These types turn to face the ship and keep that angle as drawAngle, which their shadow
        // uses.
        a->drawAngle = headingToShip(a);
        drawAlien(a, a->drawAngle, 1);
        break;
    case alien::TurretBoss:
        if (a->life < 300)
            bossSmoke(a, a->life / 80 + 1, 40, 40, 30, 40,
                      {explosion::RisingEmber, explosion::RisingFire});
        drawAlien(a, drawing, 1);
        break;
    case alien::LaserBoss:
        drawAlien(a, drawing, 1);
        // The twin red lasers show only while the boss is visible, at the rest angle 180, and with
        // param 1.
        if (a->alpha > 0 && a->angle == 180 && a->param == 1) {
            cparticles->megaLaserRed(a, a->x + 35, a->y + 95, 0);
            cparticles->megaLaserRed(a, a->x + 72, a->y + 95, 1);
        }
        if (a->life < 300)
            bossSmoke(a, a->life / 90 + 1, 40, 40, 40, 40,
                      {explosion::RisingEmber, explosion::RisingFire});
        break;
    case alien::LaserAlien:
        if (a->state != alien::InFormation)
            cparticles->addFlame(a->x, a->y, drawing, flame::Flicker);
        drawAlien(a, drawing, 1);
        if (a->alpha > 0 && drawing == 180) cparticles->spark(a->x + 9, a->y + 40, a->alpha);
        break;
    case alien::FadedGhost:
        a->alpha += a->param;
        // Alpha pulses between about 0.05 and 0.25, and the step changes sign at each end.
        if (a->alpha > 0.25f || a->alpha < 0.05f) a->param = -a->param;
        drawAlien(a, drawing, a->alpha);
        break;
    case alien::ElephantBoss:
        drawAlien(a, drawing, a->alpha);
        // Sparks show at the two guns while the laser sound plays during its special behaviour.
        if (snd_laserelph && snd_laserelph->isPlaying() && a->state == alien::Special) {
            cparticles->spark(a->x + 33, a->y + 137, 0.7f);
            cparticles->spark(a->x + 132, a->y + 139, 0.7f);
        }
        if (a->life < 500)
            bossSmoke(a, a->life / 100 + 1, 60, 70, 40, 80,
                      {explosion::RisingEmber, explosion::RisingEmber, explosion::RisingFire,
                       explosion::RisingFire});
        break;
    default:
        // Trail particles are added before the picture is drawn.
        doFlames(a, drawing);
        drawAlien(a, drawing, 1);
        break;
    }
}

} // namespace

void doMyLife(sAlien* a) {
    if (!a) return;
    float drawing = a->angle;
    // Aliens in the OnPath state are not moved here.
    switch (a->state) {
    case alien::ToFormation:
        drawing = toFormation(a);
        break;
    case alien::InFormation:
        drawing = inFormation(a);
        break;
    case alien::Diving:
        drawing = diving(a);
        break;
    case alien::Special:
        doSpecial(a);
        drawing = a->angle;
        // Special behaviour also ends when the ship is beamed, for every type except the carrier.
        if (mainShip->beamed && a->type != alien::Carrier) backToFormation(a);
        break;
    default:
        break;
    }
    // The alien fires after its move, from its new position.
    fireAlienBullet(a);
    if (a->type == alien::Carrier) captureShip(a, drawing);
    a->drawAngle = drawing;
    countBoss(a);
    drawByType(a, drawing);
}

void doFlames(sAlien* a, float angle) {
    switch (a->type) {
    case alien::Drone:
    case alien::Hatchling:
    case alien::Sprat:
        if (a->state != alien::OnPath) return;
        // A puff comes every third call, and its speed is the gap from the alien to its home.
        if (++compteur < 3) return;
        compteur = 0;
        cparticles->add(a->x + a->width / 2, a->y + a->height / 2, a->homeX - a->x, a->homeY - a->y,
                        1);
        break;
    case alien::FlameDiver:
        if (a->state != alien::InFormation) cparticles->addFlame(a->x, a->y, angle, flame::Jet);
        break;
    case alien::Jet:
    case alien::Rocket:
        if (a->state != alien::InFormation) cparticles->addFlame(a->x, a->y, angle, flame::Exhaust);
        break;
    case alien::LaserAlien:
        if (a->state != alien::InFormation) cparticles->addFlame(a->x, a->y, angle, flame::Flicker);
        break;
    case alien::SharkBoss:
        // The shark burns while falling or before it is free.
        if (a->vy > 0 || a->free == 0) cparticles->addFlame(a->x, a->y, angle, flame::FireBall);
        break;
    default:
        break;
    }
}

namespace {
// Screen position of a sprite, truncated and kept within what a blit takes.
short screenCoord(float v) {
    // NaN and infinity become 0; other values are clamped to the short range before truncation.
    return std::isfinite(v) ? short(std::clamp(v, -32768.0f, 32767.0f)) : short(0);
}
} // namespace

void drawAlien(const sAlien* a, float rotation, float blend) {
    KGraphic* picture = alienPicture(a->frame);
    if (!picture) return;
    picture->blitAlphaRectFx(0, 0, picture->getWidth(), picture->getHeight(), screenCoord(a->x),
                             screenCoord(a->y), rotation, 1, blend, false, false);
}

void doSingleAlienShadow(sAlien* a) {
    if (a->type == alien::Carrier && a->hasShip)
        mainShip->displayCapturedShipShadow(a->x, a->y, a->drawAngle, a);
    // Faded ghosts cast no shadow, though a carrier's captured ship still gets one from the line
    // above.
    if (a->type == alien::FadedGhost) return;
    KGraphic* picture = alienPicture(a->frame);
    if (!picture) return;
    KGraphic::setColor(0, 0, 0, 0.2f);
    // The shadow is the picture tinted black at 0.2 opacity, drawn 25 px left and 12 px down; the
    // colour is reset to white afterwards.
    picture->blitAlphaRectFx(0, 0, picture->getWidth(), picture->getHeight(),
                             screenCoord(a->x - 25), screenCoord(a->y + 12), a->drawAngle, 1, 1,
                             false, false);
    KGraphic::setColor(1, 1, 1, 1);
}

void doShadows(long layer) {
    if (alienWave.getAlienCount(layer) <= 0 || !layerStarted(layer)) return;
    // Empty slots and spacers are skipped, as are dead aliens and those not past point 1 of their
    // path.
    for (sAlien& a : alienWave.getLayerPtr(layer)->aliens)
        if (a.type > alien::Spacer && a.alive != 0 && a.pathPos > 1) doSingleAlienShadow(&a);
}

void resetAlienLife() {
    firehit = 0;
    compteur = 0;
}
