// The big hostile effects: the carrier's capture beam, the vertical mega laser, the red
// charge-and-burst emitters, the elephant's laser lines and the snakes.
#include "ship/CParticles.h"

#include "aliens/AlienWave.h"
#include "aliens/Spline.h"
#include "engine/KGraphic.h"
#include "engine/KSound.h"
#include "game/Game.h"
#include "game/SoundRegistry.h"
#include "ship/CShip.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace {

constexpr SheetRect kBeamSegment{45, 467, 89, 492};
constexpr SheetRect kMegaLaser{222, 20, 252, 71};
constexpr SheetRect kSnakeTail{363, 168, 418, 231};
constexpr SheetRect kSnakeBody{363, 250, 416, 309};
constexpr SheetRect kSnakeHeadClosed{363, 327, 418, 391};
constexpr SheetRect kSnakeHeadOpen{418, 327, 473, 391};

// The capture beam of the run: one beam shows at a time.
float beamLength = 3;
float beamPhase = 0;

void setVolume(KSound* sound, float volume) {
    if (sound) sound->setVolume(long(volume));
}

// Six rounds of a small burst on the ship where a laser touches it.
void burnShip() {
    for (int i = 0; i < 6; i++) {
        cparticles->addExplo(mainShip->x + 20, mainShip->y + 20, explosion::Debris);
        cparticles->addExplo(mainShip->x + 22, mainShip->y + 22, explosion::SmokeWisp);
    }
}

void drainEnergy(float amount) {
    mainShip->energy = std::max(0.0f, mainShip->energy - amount);
}

// A laser column from `top` down, between `left` and `right`, over the docked second ship.
void burnSecondShip(float top, float left, float right) {
    if (!mainShip->doubleShip) return;
    if (top <= mainShip->y + 60 && mainShip->x + 53 <= right && left <= mainShip->x + 78) {
        mainShip->loseSecondShip();
        mainShip->explosionShip(true);
    }
}

// Grows the beam while the carrier beams, shrinks it afterwards; true when it has shrunk back,
// which ends the beam. A beam that never grew (the ship was already up when it began) ends at
// its first shrinking frame: waiting for a sound that never started would hold the ship for good.
bool growOrShrinkBeam(const sAlien* carrier) {
    if (carrier->beaming && carrier->beamTimer < 600) {
        beamLength += 0.5f;
        if (beamLength < 20)
            setVolume(snd_beaming, std::trunc(beamLength * 4));
        else
            beamLength = 20;
        return false;
    }
    beamLength -= 0.5f;
    if (beamLength > 3) {
        setVolume(snd_beaming, std::trunc(beamLength * 3));
        return false;
    }
    beamLength = 3;
    return true;
}

// The carrier keeps the ship when it was captured; either way the beam is over. A ship that the
// beam held without capturing it (caught above the capture line) is let go: otherwise its spin
// would block its steering, and its beamed state the aliens' fire, until the game ends.
void endBeam(sAlien* carrier) {
    setVolume(snd_beaming, 0);
    carrier->beaming = 0;
    carrier->beamTimer = 1001;
    carrier->hasShip = carrier->capturing;
    mainShip->shipHeld = carrier->capturing != 0;
    if (carrier->capturing) {
        mainShip->x = 400, mainShip->y = 486;
        mainShip->spin = 0;
    } else if (mainShip->beamed && !mainShip->rescuing) {
        mainShip->spin = 0;
        mainShip->beamed = false;
    }
}

// Heading in degrees of the step from `from` to `to`, as the aliens' rotation computes it.
float heading(const KPoint& from, const KPoint& to) {
    double dx = from.x - to.x, dy = from.y - to.y;
    double d = std::sqrt(dx * dx + dy * dy);
    if (d == 0) d = 1;
    double a = dx > 0 ? std::acos(dy / d) : 6.28 - std::acos(dy / d);
    return float(a * 57.32484);
}

} // namespace

void CParticles::animateBeam(sAlien* carrier) {
    if (!carrier || !mainShip) return;
    if (mainShip->y <= 391 && carrier->beamTimer < 601) carrier->beamTimer = 601;
    beamPhase += 0.05f;
    if (beamPhase > 6.28f) beamPhase = 0;
    if (growOrShrinkBeam(carrier)) endBeam(carrier);

    float p = beamPhase, zoom = 1;
    for (int i = 3; i <= int(beamLength); i++) {
        float alpha = (0.7f * std::cos(p) + 0.7f) * 0.5f + 0.3f;
        drawFx(kBeamSegment, carrier->x + 8, carrier->y + float(10 * i - 10), 0, zoom, alpha);
        p += 0.07f;
        if (p > 6.28f) p = 0;
        zoom += 0.1f;
    }
}

void CParticles::megaLaser(float x, float y) {
    float at = y;
    do {
        drawFx(kMegaLaser, x, at, 0, 1, 0.7f);
        at += 51;
    } while (at < 600);
    if (!mainShip) return;
    if (y <= mainShip->y + 60 && mainShip->x + 10 <= x + 30 && x <= mainShip->x + 36) {
        drainEnergy(mainShip->shield != 0 ? 0.1f : 1);
        burnShip();
    }
    burnSecondShip(y, x, x + 30);
}

void CParticles::megaLaserRed(sAlien* boss, float x, float y, float which) {
    if (!boss) return;
    sparkRed(x - 8, y - 15, boss->alpha);
    if (boss->alpha > 1.4f) {
        playUnlessPlaying(snd_lasership);
        float dy = 3.5f - 2 * which;
        addEBullet(x - 8, y - 15, 0, dy, bullet::RedSpark);
        addEBullet(x - 8, y - 15, 1.5f, dy, bullet::RedSpark);
        addEBullet(x - 8, y - 15, -1.5f, dy, bullet::RedSpark);
        playUnlessPlaying(snd_oeuf);
        int eggX = std::rand() % 30;
        int eggY = std::rand() % 30;
        addEBullet(boss->x + 30 + float(eggX), boss->y + 60 + float(eggY), 0, 0, bullet::Egg);
    }
    // The second emitter ends the burst; before the charge is full both only glint, or the
    // boss could never charge past its first frame.
    if (which != 1 || boss->alpha <= 1.4f) return;
    boss->alpha = 0;
    boss->param = 1;
    boss->targetX = float(std::rand() % 660);
    boss->targetY = float(std::rand() % 150);
    boss->moveStep = 0;
    boss->angle = 540;
    boss->homeX = boss->x, boss->homeY = boss->y;
    boss->dir = 1;
}

void CParticles::elephantLaser1(sAlien* boss) {
    if (!boss) return;
    playUnlessPlaying(snd_laserelph);
    float top = boss->y + 187;
    for (float offset : {48.0f, 147.0f, 56.0f, 155.0f})
        KGraphic::drawLine(boss->x + offset, top, boss->x + offset, 600, 1.0f, 0.9f, 0.5f, 0.9f);
    if (!mainShip) return;
    for (float left : {boss->x + 48, boss->x + 147}) {
        float right = left + 8;
        if (mainShip->y + 10 <= 600 && top <= mainShip->y + 60 && mainShip->x + 10 <= right &&
            left <= mainShip->x + 36) {
            drainEnergy(0.1f);
            burnShip();
        }
        burnSecondShip(top, left, right);
    }
}

void CParticles::addSnake() {
    sSnake* s = std::find_if(std::begin(snakes), std::end(snakes),
                             [](const sSnake& snake) { return !snake.active; });
    if (s == std::end(snakes)) return;
    bool water = mainShip && mainShip->waterOn;
    s->active = true;
    s->headCounter = 0;
    s->length = 0.35f + float(std::rand() % 10) / 100;
    s->tailT = s->headT = s->wavePhase = 0;
    s->waveStep = 0.1f + float(std::rand() % 25) / 100;
    s->startX = float(std::rand() % 800);
    s->startY = -400;
    s->ctrlX = s->startX + float(std::rand() % 300 - 150);
    s->ctrlY = 150;
    s->endX = water || !mainShip ? float(std::rand() % 800) : mainShip->x;
    s->endY = 620;
    for (float* v : {&s->ctrlX, &s->endX}) {
        if (*v <= 20) *v = float(std::rand() % 150 + 20);
        if (*v >= 800) *v -= 150;
    }
    s->lastSegment = -1;
}

void CParticles::doSnake(long index) {
    if (index < 0 || index >= long(std::size(snakes))) return;
    sSnake& s = snakes[index];
    if (!s.active) return;
    explosionCount += 1;
    s.wavePhase += 0.05f;
    float oldTail = s.tailT;
    s.headT = s.length + s.tailT;
    s.tailT += 0.004f;
    if (s.length + oldTail >= 1) s.headT = 1;
    if (!sampleSnake(s)) {
        s.active = false;
        return;
    }
    bool water = mainShip && mainShip->waterOn;
    if (!water) layEggs(s);
    if (surface) surface->setAlphaMode(true);
    if (!water) {
        KGraphic::setWorldView(-37, 12, 0, 1, false);
        drawSnakeBody(s, true, false);
    }
    KGraphic::setDefaultWorldView();
    s.headCounter += 4;
    bool open = s.headCounter < 200;
    drawSnakeBody(s, false, open);
    if (open) spit(s);
    if (surface) surface->setAlphaMode(false);
}

// Samples the swaying curve from the tail to the head, one segment per sample from the third
// on. The first two samples only test whether the snake has gone below the screen.
bool CParticles::sampleSnake(sSnake& s) {
    const KPoint start{s.startX, s.startY}, end{s.endX, s.endY};
    KPoint previous{s.ctrlX, s.ctrlY};
    float q = s.wavePhase, lastHeading = 0;
    int sample = 0, segment = -1;
    s.lastSegment = -1;
    for (float t = s.tailT; t <= s.headT; t += 0.03f, sample++) {
        q += s.waveStep;
        const KPoint ctrl{s.ctrlX + 100 * std::cos(q), s.ctrlY};
        KPoint p;
        KSpline::getPointFromCtrlPoint(&p, &end, &ctrl, &start, t);
        if (sample < 2 && p.y >= 600) return false;
        if (sample >= 2 && segment + 1 < int(std::size(s.segX))) {
            segment++;
            s.segX[segment] = float(p.x), s.segY[segment] = float(p.y);
            s.segAngle[segment] = 180 + lastHeading;
            s.lastSegment = float(segment);
        }
        lastHeading = heading(previous, p);
        previous = p;
        if (p.y > 600) break;
    }
    return true;
}

void CParticles::layEggs(const sSnake& s) {
    if (s.lastSegment < 0 || playing(snd_oeuf)) return;
    play(snd_oeuf);
    if (s.segY[0] >= 450) return;
    for (int i = 0; i < 6; i++) {
        int dx = std::rand() % 30;
        int dy = std::rand() % 30;
        addEBullet(s.segX[0] + float(dx), s.segY[0] + float(dy), 0, 0, bullet::Egg);
    }
}

// Tail, body from the head end back, then the head. A shadow sets its colour before every
// sprite, since each turned blit leaves the colour white again.
void CParticles::drawSnakeBody(const sSnake& s, bool shadow, bool openHead) {
    int last = int(s.lastSegment);
    if (last < 0) return;
    auto draw = [&](const SheetRect& sprite, int i) {
        if (shadow) KGraphic::setColor(0, 0, 0, 0.2f);
        drawFx(sprite, s.segX[i], s.segY[i], s.segAngle[i], 1, 1);
    };
    draw(kSnakeTail, 0);
    for (int i = last - 1; i >= 1; i--) draw(kSnakeBody, i);
    draw(openHead ? kSnakeHeadOpen : kSnakeHeadClosed, last);
    KGraphic::setColor(1, 1, 1, 1);
}

void CParticles::spit(const sSnake& s) {
    int last = int(s.lastSegment);
    if (last < 0 || roll(gDifficulty / 10) != 1) return;
    play(snd_ennemyshoot);
    float dx = float(std::rand() % 100 - 50) / 22;
    addEBullet(s.segX[last] + 20, s.segY[last] + 30, dx, 2.2f, bullet::Pellet);
}
