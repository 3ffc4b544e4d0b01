// Alien fire: aliens shoot at the ship, lay eggs and aim, at the rate the difficulty sets.
#include "aliens/AlienFire.h"

#include "aliens/AlienKinds.h"
#include "aliens/AlienWave.h"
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

// Counts calls of addElephantBullets since its last shot. It is one counter for the whole program,
// so two elephants calling in the same frame advance it twice.
long elephantTimer = 0;

namespace {

// A shot aimed down at the ship from an alien above y limit, when the ship is more than 80 px
// below it.
void aimedShot(const sAlien* a, float limit, int32_t range, bullet::Kind kind, KSound* sound) {
    // Returns unless the alien's y is at most limit and roll returns 1.
    if (a->y > limit || roll(range) != 1) return;
    float dy = mainShip->y - a->y;
    // Only a ship more than 80 px below the alien draws a shot. This also keeps dy well away from
    // zero in the division below.
    if (dy <= 80) return;
    play(sound);
    // The horizontal speed is the x gap divided by dy, times the vertical speed 2, so the shot
    // closes both gaps together. A ship 200 px right and 100 px below gives 200 / 100 * 2 = 4
    // across for 2 down, so the shot reaches the ship's x after 100 px of fall.
    cparticles->addEBullet(a->x + 6, a->y + 6, (mainShip->x - a->x) / dy * 2, 2, kind);
}

// Missiles from the wings while in formation, fire balls at the ship out of it.
void missiles(const sAlien* a) {
    if (a->state != alien::InFormation) {
        play(snd_fireFireWolf);
        // The vertical speed is a 150th of the height gap but at least 1.8. An alien at y 500 over
        // a ship at y 200 gives 2, while an alien above the ship gives a negative gap and so 1.8.
        float dy = std::max((a->y - mainShip->y) / 150, 1.8f);
        cparticles->addEBullet(a->x + 15, a->y + 30, (mainShip->x - a->x) / 150, dy,
                               bullet::Shuriken);
        return;
    }
    play(snd_missile);
    // In formation a coin toss picks the wing: the missile leaves at x+40 or at x+5, each with its
    // own jet flame.
    if (std::rand() % 2 == 0) {
        cparticles->addEBullet(a->x + 40, a->y + 36, 0, 2.9f, bullet::Missile);
        cparticles->addFlame(a->x + 15, a->y + 5, 0, flame::Jet);
    } else {
        cparticles->addEBullet(a->x + 5, a->y + 36, 0, 2.9f, bullet::Missile);
        cparticles->addFlame(a->x - 20, a->y + 5, 0, flame::Jet);
    }
}

// The sight of a diving flame diver: a line along its heading, green while it points at the
// ship, where it launches one snake per dive.
void sight(sAlien* a) {
    // On target means the heading is within 6 degrees of the bearing to the ship.
    bool onTarget = std::fabs(headingToShip(a) - a->angle) <= 6;
    if (onTarget) {
        // alpha works as a once-per-dive flag. The first on-target frame, with alpha still at or
        // below 0, launches the snake, and the raise below keeps later frames from launching
        // another. toFormation sets a flame diver's alpha back to 0.
        if (a->alpha <= 0) {
            play(snd_snake);
            cparticles->addSnake();
        }
        a->alpha += 0.1f;
    }
    // Degrees become radians, plus pi, giving the direction the sight points; sx and sy are its
    // unit vector.
    float b = a->angle / 57.29578f + 3.141592f;
    float sx = std::sin(b), sy = std::cos(b);
    // On target, red and blue drop to 0.2 with green at 1, so the line turns green; at 0.7 it
    // looks pale. Alpha 0.15 keeps it faint.
    float red = onTarget ? 0.2f : 0.7f, blue = red;
    KGraphic::setLineWidth(16);
    // The line runs from 20 px to 800 px along the heading, out of the point (x+28, y+30).
    KGraphic::drawLine(a->x + 28 + 20 * sx, a->y + 30 + 20 * sy, a->x + 28 + 800 * sx,
                       a->y + 30 + 800 * sy, red, 1, blue, 0.15f);
    // The width goes back to 1 so later lines are drawn thin.
    KGraphic::setLineWidth(1);
}

// A free ghost fades into a pulsing, nearly transparent one and tints the screen red.
void becomeGhost(sAlien* a) {
    mainShip->redTintSpeed = -0.01f;
    play(snd_teleport);
    cparticles->addExplo(a->x - 15, a->y - 15, explosion::ShockWave);
    // Frame 26, set as both first and last frame with a long delay, holds one still picture. param
    // 0.002 is the pulse step that drawByType adds to alpha each frame.
    a->type = alien::FadedGhost;
    a->firstFrame = a->lastFrame = a->frame = 26;
    a->frameDelay = 500;
    a->alpha = 0.15f;
    a->param = 0.002f;
}

void shoot(const sAlien* a, float spread, float dy) {
    play(snd_ennemyshoot);
    cparticles->addEBullet(a->x + 6, a->y + 6, spread, dy, bullet::Pellet);
}

void layEgg(const sAlien* a, float spread) {
    play(snd_oeuf);
    cparticles->addEBullet(a->x + 20, a->y + 40, spread / 2, 0.5f, bullet::Egg);
}

void fireFromAbove(const sAlien* a, float spread, int32_t d) {
    // Only aliens with y at most 410 throw rocks or lay eggs.
    if (a->y > 410) return;
    if (roll(d / 9) == 1) {
        playUnlessPlaying(snd_ennemyshoot);
        // Rocks get vertical speed -4, opposite in sign to the other shots here.
        cparticles->addEBullet(a->x + 20, a->y + 40, spread / 2, -4, bullet::Rock);
    }
    // While the egg sound is still playing no new egg comes, so eggs are paced by that sound.
    if (roll(d / 4) == 5 && !playing(snd_oeuf)) layEgg(a, spread);
}

void fireSpray(const sAlien* a) {
    play(snd_ennemyshoot);
    cparticles->addEBullet(a->x + 30, a->y + 30, 0, 2.2f, bullet::GreenPellet);
    cparticles->addEBullet(a->x + 30, a->y + 30, -1, 1.8f, bullet::GreenPellet);
    cparticles->addEBullet(a->x + 30, a->y + 30, 1, 1.8f, bullet::GreenPellet);
}

void fireStraight(sAlien* a, int32_t d) {
    // A flame diver past point 10 of its dive draws its sight and fires nothing else.
    if (a->state == alien::Diving && a->pathPos > 10) {
        sight(a);
        return;
    }
    if (roll(d / 10) != 1) return;
    play(snd_ennemyshoot);
    // The orb starts at the alien's centre, less 5 px each way.
    cparticles->addEBullet(a->x + a->width / 2 - 5, a->y + a->height / 2 - 5, 0, 3, bullet::Orb);
}

} // namespace

void fireAlienBullet(sAlien* a) {
    // No alien fires while the ship is beamed.
    if (!a || !mainShip || !cparticles || mainShip->beamed) return;
    // rand()%100-50 runs from -50 to 49, so spread runs from about -2.27 to 2.23.
    float spread = float(std::rand() % 100 - 50) / 22;
    // The ranges given to roll below are this difficulty value or a fraction of it.
    int32_t d = gDifficultyReal;
    switch (a->type) {
    case alien::Watcher:
    case alien::Gunner:
        aimedShot(a, 450, d / 4, bullet::GreenPellet, snd_flyshot);
        break;
    case alien::Sentinel:
        aimedShot(a, 400, d / 5, bullet::GreenPellet, snd_flyshot);
        break;
    case alien::Ray:
        aimedShot(a, 400, d / 2, bullet::SawBlade, snd_birth);
        break;
    case alien::Drone:
    case alien::Hatchling:
    case alien::Sprat:
        if (roll(d) == 10) shoot(a, spread, 2);
        break;
    case alien::Flapper:
    case alien::Jelly:
        if (roll(d) == 10) shoot(a, spread, 2.5f);
        break;
    case alien::Beetle:
        if (roll(d / 6) != 1) break;
        playUnlessPlaying(snd_eyegloup);
        cparticles->addEBullet(a->x + 10, a->y + 30, 0, 0, bullet::Drifter);
        break;
    case alien::EggLayer:
        if (!playing(snd_oeuf) && std::rand() % 20 == 1) layEgg(a, spread);
        break;
    case alien::BroodMother:
        fireFromAbove(a, spread, d);
        break;
    case alien::LaserAlien:
        if (roll(d) / 5 == 1 && a->state != alien::Special) fireSpray(a);
        break;
    case alien::Jet:
        if (roll(d / 4) == 1) missiles(a);
        break;
    case alien::Rocket:
        if (roll(d / 6) == 1) missiles(a);
        break;
    case alien::FlameDiver:
        fireStraight(a, d);
        break;
    case alien::Ghost:
        if (roll(d) / 2 == 10 && a->free == 1) becomeGhost(a);
        break;
    default:
        break;
    }
}

void addElephantBullets(sAlien* a, long period) {
    if (!a || !cparticles) return;
    elephantTimer += 1;
    // With period 30 the 31st call fires, and the timer restarts at 0 after every shot.
    if (elephantTimer <= period) return;
    // The muzzle is 90 px along the heading from the point (x+90, y+90); sx and sy are those 90 px
    // offsets.
    float b = a->angle / 57.29578f + 3.141592f;
    float sx = 90 * std::sin(b), sy = 90 * std::cos(b);
    float mx = a->x + 90 + sx, my = a->y + 90 + sy;
    // rand()%5 picks the shot. A result of 1 lays four eggs and 0 fires a drifter, while 2 to 4
    // fire a seed, so seeds come in three cases of five.
    switch (std::rand() % 5) {
    case 1:
        // Eggs come only above y 400. Lower down nothing is fired, but the timer still restarts.
        if (my < 400) {
            play(snd_oeuf);
            cparticles->addEBullet(mx, my, 0, 0.1f, bullet::Egg);
            cparticles->addEBullet(mx, my, 0.1f, 0.1f, bullet::Egg);
            cparticles->addEBullet(mx, my, 0.2f, 0.12f, bullet::Egg);
            cparticles->addEBullet(mx, my, -0.154f, 0.14f, bullet::Egg);
        }
        break;
    case 0:
        play(snd_eyegloup);
        // Dividing the 90 px offset by 19 gives a speed of about 4.7 along the heading.
        cparticles->addEBullet(mx, my, sx / 19, sy / 19, bullet::Drifter);
        break;
    default:
        play(snd_ennemyshoot);
        cparticles->addEBullet(mx, my, sx / 19, sy / 19, bullet::Seed);
        break;
    }
    elephantTimer = 0;
}
