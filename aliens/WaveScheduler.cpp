// Wave scheduler: level set-up, the wave clock, layers on their paths, level end, carried-over
// aliens and the services other parts use on the live aliens.
#include "aliens/WaveScheduler.h"

#include "aliens/AlienFire.h"
#include "aliens/AlienGraphics.h"
#include "aliens/AlienKinds.h"
#include "aliens/AlienLife.h"
#include "engine/KGraphic.h"
#include "engine/KInput.h"
#include "engine/KMiscTools.h"
#include "engine/KSound.h"
#include "game/Game.h"
#include "game/SoundRegistry.h"
#include "ship/CParticles.h"
#include "ship/CShip.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

CAlienWave alienWave;
sLevelState levelState;
sWaveLayer transfereredAliens{};
int32_t gCurrentAliensAlive = 0;
int32_t gKamikazeInAction = 0;
// Reset to 0 at the start of each frame in doLevel. It is applied to the razor laser sound only
// after every layer has run.
float razorLaserVolume = 0;

namespace {

int32_t eggCounter = 0;     // draws of egg layers on a path since the last egg
int32_t stragglerTimer = 0; // frames spent with 1 to 4 aliens left

// Per-type start values of a wave alien.
struct TypeSetup {
    alien::Type type;
    int32_t firstFrame, lastFrame, frameRange; // start frame = first + rand() % range when > 1
    int32_t frameDelay, frameTick;
    float hit; // hit inset on every side, except the special cases below; < 0: as in the file
};

// applyTypeSetup looks entries up by type. A type without an entry keeps the frame delay 2, tick 1
// and hit insets that setUpAlien leaves. A hit of 16 gives a 2-pixel top inset with 16 on the
// other sides, and -1 keeps the file's insets.
const TypeSetup kTypeSetups[] = {
    {alien::Carrier, 10, 10, 1, 2, 0, 2},       {alien::Watcher, 11, 11, 1, 2, 1, 2},
    {alien::Drone, 12, 12, 1, 2, 0, 2},         {alien::Mouse, 13, 13, 1, 2, 0, 2},
    {alien::Beetle, 7, 9, 2, 8, 1, 2},          {alien::EggLayer, 3, 6, 3, 10, 0, 2},
    {alien::TurretBoss, 15, 15, 1, 2, 0, 16},   {alien::LaserBoss, 16, 16, 1, 2, 0, 16},
    {alien::FlameDiver, 14, 14, 1, 2, 0, 2},    {alien::Flapper, 1, 2, 1, 3, 0, 2},
    {alien::Jet, 17, 17, 1, 2, 0, 2},           {alien::Jelly, 20, 21, 1, 3, 0, 2},
    {alien::Hatchling, 18, 18, 1, 2, 0, 2},     {alien::Sprat, 19, 19, 1, 2, 0, 2},
    {alien::LaserAlien, 22, 24, 1, 35, 1, -1},  {alien::Gunner, 27, 27, 1, 50, 1, 2},
    {alien::Ghost, 25, 25, 1, 500, 1, -1},      {alien::FadedGhost, 25, 25, 1, 500, 1, -1},
    {alien::BroodMother, 29, 31, 3, 9, 0, 2},   {alien::Rocket, 32, 32, 1, 2, 0, 2},
    {alien::ElephantBoss, 33, 33, 1, 2, 0, 47}, {alien::Ray, 37, 37, 1, 2, 0, 2},
    {alien::Sentinel, 38, 38, 1, 2, 0, 2},      {alien::SharkBoss, 39, 39, 1, 2, 0, 16},
};

int diveTimerRange() {
    // The divisor is at least 1, so rand() % never divides by zero. Dive timers then fall in 30 to
    // 29 + range.
    return std::max(1, difficulty[2]);
}

void setHitInsets(sAlien* a, float left, float right, float top, float bottom) {
    a->hitLeft = left, a->hitRight = right, a->hitTop = top, a->hitBottom = bottom;
}

void applyTypeSetup(sAlien* a) {
    for (const TypeSetup& t : kTypeSetups) {
        if (t.type != a->type) continue;
        a->firstFrame = t.firstFrame;
        a->lastFrame = t.lastFrame;
        // A range above 1 randomises the start frame. The egg layer, for instance, starts on frame
        // 3, 4 or 5 while cycling from 3 to 6.
        a->frame = t.frameRange > 1 ? t.firstFrame + std::rand() % t.frameRange : t.firstFrame;
        a->frameDelay = t.frameDelay;
        a->frameTick = t.frameTick;
        if (t.hit == 16)
            setHitInsets(a, 16, 16, 2, 16);
        else if (t.hit >= 0)
            setHitInsets(a, t.hit, t.hit, t.hit, t.hit);
        break;
    }
    // The faded ghost takes its own table entry first and from here on plays as a ghost.
    if (a->type == alien::FadedGhost) a->type = alien::Ghost;
    if (a->type == alien::LaserBoss) a->vx = -8, a->vy = 0, a->dir = -1, a->phase = 0, a->param = 1;
    if (a->type == alien::ElephantBoss) {
        a->state = alien::Special, a->free = 1, a->x = 300, a->y = -300, a->targetX = 300,
        a->targetY = -300;
        a->vx = 0, a->vy = 0.5f, a->dir = -1, a->param = 1, a->angle = 180, a->phase = alien::Walk;
        // A pathPos of 99999 lies beyond any rendered path, and free = 1 sends the alien to
        // doMyLife, so it never follows the layer path.
        a->pathPos = 99999;
    }
}

// Queues one live alien of the set-up on its path, pos entries behind the start.
void setUpAlien(sAlien* a, int& pos, int& gap) {
    // Sizes from the file become path spacings and pixel positions: keep them to a screen.
    a->width = std::isfinite(a->width) ? std::clamp(a->width, 0.0f, 800.0f) : 0;
    a->height = std::isfinite(a->height) ? std::clamp(a->height, 0.0f, 600.0f) : 0;
    a->reserved188 = 0, a->alpha = 1, a->diveCount = 0, a->frameDelay = 2, a->frameTick = 1;
    applyTypeSetup(a);
    // A spacer takes no place on the path, but it pushes the next alien back by the last gap. This
    // leaves a hole the size of the alien before it.
    if (a->type == alien::Spacer) {
        a->alive = 0;
        pos -= gap;
        return;
    }
    a->life = a->maxLife = float(alienLifeOf(a->type));
    // The file gives the formation centre. Subtracting half the size turns the target into a
    // top-left corner, as moveOnPath does for x and y.
    a->targetX -= a->width / 2;
    a->targetY -= a->height / 2;
    // Each alien queues height + 8 behind the one before. With 32-pixel aliens, pathPos runs 0,
    // -40, -80, and the +4 per frame in moveOnPath brings each one in 10 frames after its
    // predecessor.
    a->locked = 0, a->free = 0, a->pathPos = float(pos);
    gap = int(a->height + 8);
    pos = int(float(pos) - (a->height + 8));
    if (a->type == alien::ElephantBoss) {
        a->state = alien::Special, a->free = 1, a->pathPos = 99999, a->phase = alien::Walk;
    } else {
        // The alien is parked at (850, 850), off screen, until its pathPos reaches the path.
        a->state = alien::OnPath, a->x = 850, a->y = 850, a->phase = 0;
    }
    a->killed = 0;
}

bool offScreen(float x, float y) {
    // Edges count as on screen: x = 0 and x = 800 are both inside.
    return x > 800 || x < 0 || y > 600 || y < 0;
}

// Visits wave aliens slot by slot, and within a slot layer by layer, until visit returns true.
template <typename Visit> sAlien* scanWave(Visit visit) {
    // Slot 0 of every layer is tried before slot 1 of any layer.
    for (int s = 0; s < kSlotsPerLayer; s++)
        for (int l = 0; l < alienWave.getLayerCount(); l++) {
            sAlien* a = alienWave.getPtrAlien(l, s);
            if (visit(a)) return a;
        }
    return nullptr;
}

// The common part of an alien created at run time (hatched or the mouse).
void bringToLife(sAlien* a, float x, float y) {
    KGraphic* picture = alienPicture(a->frame);
    a->width = picture ? picture->getWidth() : 0;
    a->height = picture ? picture->getHeight() : 0;
    a->free = 1, a->pathPos = 99999, a->alive = 1, a->killed = 0;
    setHitInsets(a, 2, 2, 2, 2);
    a->x = a->homeX = x;
    a->y = a->homeY = y;
    // Formation targets fall in x 45..764 and y 20..199.
    a->targetX = float(std::rand() % 720 + 45);
    a->targetY = float(std::rand() % 180 + 20);
    a->state = alien::ToFormation;
    a->angle = float(std::rand() % 360);
    a->diveTimer = std::rand() % diveTimerRange() + 30;
    a->moveStep = 0;
    a->life = float(alienLifeOf(a->type));
    a->alpha = 1;
}

void setAnimation(sAlien* a, int32_t type, int32_t first, int32_t last, int32_t delay) {
    a->type = type, a->firstFrame = first, a->lastFrame = last, a->frameDelay = delay;
    a->frame = first, a->frameTick = 0;
}

} // namespace

bool layerStarted(long layer) {
    const sWaveLayer* l = alienWave.getLayerPtr(layer);
    // The clock counts down, so a layer starts once position has fallen to its trigger. A missing
    // layer never starts.
    return l && levelState.position <= float(l->triggerPos);
}

void animateAlien(sAlien* a) {
    a->frameTick += 1;
    if (a->frameTick <= a->frameDelay) return;
    // With frameDelay 2 the tick goes 1, 2, 3, so the frame steps on every third call.
    a->frameTick = 0;
    // The same as stepping on and wrapping past the last frame, without stepping past the
    // largest number.
    a->frame = a->frame >= a->lastFrame ? a->firstFrame : a->frame + 1;
}

float headingToShip(const sAlien* a) {
    float dx = a->x - mainShip->x;
    float dy = a->y - mainShip->y;
    float d = std::sqrt(dx * dx + dy * dy);
    if (d == 0) d = 1;
    float angle = std::acos(dy / d);
    if (!(dx > 0)) angle = 6.28f - angle;
    return angle * 57.32484f;
}

bool initAlienLevel(const char* path) {
    gEarthQuakeIntensity = 0;
    if (!alienWave.openWave(path)) {
        KMiscTools::messageBox(path ? path : "", "error opening level");
        // The previous level's aliens and title must not come back: the level is left empty.
        alienWave.wipe();
        // The header gets the same values as in resetWaveScheduler. With layerCount 0, doLevel
        // ends the level once the title has left.
        alienWave.setHeader(480, "", 0);
        levelState.layerCount = 0;
        return false;
    }
    levelState.layerCount = alienWave.getLayerCount();
    // The clock falls by 1 per frame once the title's x is 100 or less. A layer with trigger T
    // therefore starts scrollHeight + 80 - T frames later.
    levelState.position = float(alienWave.getScrollHeight() + 80);
    if (levelState.layerCount < 1) {
        KMiscTools::messageBox("no layers in this level", "");
        // layerCount stays 0 here too, so doLevel treats this level as an empty one.
        return false;
    }
    preRenderSplines();
    return true;
}

void preRenderSplines() {
    freeLevel(false);
    // gap carries across layers. A spacer that opens a layer reuses the last gap of the previous
    // layer, or 10 if there was none.
    int gap = 10;
    for (int l = 0; l < alienWave.getLayerCount(); l++) {
        alienWave.renderSpline(l);
        if (alienWave.getAlienCount(l) == 0) continue;
        int pos = 0;
        for (int s = 0; s < kSlotsPerLayer; s++) {
            sAlien* a = alienWave.getPtrAlien(l, s);
            a->kamikaze = nullptr;
            a->reserved196 = 0;
            if (a->alive == 0) continue;
            // If a carrier is already in the carried-over store, the wave's own carrier is dropped
            // so the level keeps one carrier.
            if (a->type == alien::Carrier && findStoredAlien(alien::Carrier)) {
                a->alive = 0;
                continue;
            }
            setUpAlien(a, pos, gap);
        }
    }
}

void freeLevel(bool wipe) {
    for (int l = 0; l < alienWave.getLayerCount(); l++) {
        alienWave.clearRenderedSpline(l);
        if (!wipe) continue;
        sWaveLayer* layer = alienWave.getLayerPtr(l);
        layer->reserved0 = 0;
        for (sAlien& a : layer->aliens) a = sAlien{};
    }
}

void doLevel(long titleX) {
    if (std::rand() % 7000 == 1) addMouse();
    // This count is rebuilt by doLayerAction during the frame, so isLevelFinished at the end of
    // the frame reads only this frame's aliens.
    gCurrentAliensAlive = 0;
    // Difficulty drops to a third unless redTint has reached 1, and it never falls below 100. For
    // example, 240 becomes 80 and is then raised to 100.
    gDifficultyReal = mainShip->redTint >= 1.0f ? gDifficulty : gDifficulty / 3;
    if (gDifficultyReal < 100) gDifficultyReal = 100;
    cparticles->animate();
    razorLaserVolume = 0;
    if (titleX <= 100) levelState.position = std::max(levelState.position - 1, -1.0f);
    if (levelState.layerCount == 0) {
        // A level without a playable wave ends once its title has gone.
        if (titleX <= -800 && !gGameFinished) nextLevel();
        return;
    }
    gKamikazeInAction = 0;
    KGraphic::setColor(1, 1, 1, 1);
    cparticles->shadowBullets();
    cparticles->doMouseBonusShadow();
    // All shadow passes run before any alien below is updated this frame.
    for (int l = 0; l < alienWave.getLayerCount(); l++) doShadows(l);
    for (sAlien& a : transfereredAliens.aliens)
        if (a.alive == 1) doSingleAlienShadow(&a);
    // Carried-over aliens run every frame, but this loop does not add them to gCurrentAliensAlive.
    for (sAlien& a : transfereredAliens.aliens) {
        if (a.alive == 0) continue;
        animateAlien(&a);
        doMyLife(&a);
        mainShip->collide(&a);
    }
    for (int l = 0; l < alienWave.getLayerCount(); l++) doLayerAction(l);
    if (snd_razorlaser) snd_razorlaser->setVolume(long(razorLaserVolume));
    cparticles->animateTop();
    cparticles->animateCoolMessages();
    // Once the game is finished there is no next level to go to.
    if (isLevelFinished() && !gGameFinished) nextLevel();
}

namespace {

// Step 10 of a layer alien: the rotation and the effects of its type, then the picture.
void drawPathAlien(sAlien* a) {
    float rotation = a->angle;
    if (a->type == alien::Watcher || a->type == alien::Gunner || a->type == alien::Sentinel) {
        rotation = headingToShip(a);
        a->drawAngle = rotation;
    } else if (a->type == alien::EggLayer || a->type == alien::BroodMother) {
        eggCounter += 1;
        // The counter is shared by every egg-laying alien and resets only when an egg is laid. An
        // egg layer outside x 10..760 therefore lets the next one in range lay at once.
        if (eggCounter > 10) {
            if (snd_oeuf && !snd_oeuf->isPlaying()) snd_oeuf->playSample();
            if (a->x > 10 && a->x < 760) {
                cparticles->addEBullet(a->x + 20, a->y + 40, 0, 0, bullet::Egg);
                eggCounter = 0;
            }
        }
    } else {
        doFlames(a, a->angle);
    }
    drawAlien(a, rotation, 1);
}

// Steps 5 to 10 for an alien moved along the layer path.
void moveOnPath(sAlien* a, const sPathPoint* path, long count) {
    // i is the index from before this frame's step of 4, so the alien visits every fourth path
    // point.
    long i = long(a->pathPos);
    a->pathPos += 4;
    // A negative index means the alien is still queued behind the start and stays parked.
    if (i < 0) return;
    // The first two indices only place the alien, with no facing, firing or drawing.
    if (i < 2 && i < count) {
        a->x = float(path[i].x) - a->width / 2;
        a->y = float(path[i].y) - a->height / 2;
        return;
    }
    // The alien leaves the path once its advanced pathPos is no longer below count - 4. With count
    // 400, an alien at index 392 steps to 396 and takes the end branch.
    if (i < count && a->pathPos < float(count - 4)) {
        a->angle = float(path[i].angle);
    } else {
        // Ending off screen, or with a target off screen, kills the alien instead of sending it to
        // formation.
        if (offScreen(a->x, a->y) || offScreen(a->targetX, a->targetY)) a->alive = 0;
        a->free = 1, a->moveStep = 0, a->state = alien::ToFormation;
        a->angle = float(path[count - 1].angle);
        i = count - 1;
    }
    a->drawAngle = a->angle;
    fireAlienBullet(a);
    a->x = float(path[i].x) - a->width / 2;
    a->y = float(path[i].y) - a->height / 2;
    // home tracks the path point, so it holds the last path position when the alien goes free.
    a->homeX = a->x;
    a->homeY = a->y;
    drawPathAlien(a);
}

} // namespace

void doLayerAction(long layer) {
    long count = 0;
    const sPathPoint* path = alienWave.getPrecalculatedSplinePtr(layer, &count);
    if (alienWave.getAlienCount(layer) <= 0 || !path || !layerStarted(layer)) return;
    // position falls by whole units from an integer start, so this exact comparison holds on one
    // frame: 50 frames after the layer starts.
    if (levelState.position == float(alienWave.getLayerPtr(layer)->triggerPos - 50) &&
        snd_waveStart)
        snd_waveStart->playSample();
    for (int s = 0; s < kSlotsPerLayer; s++) {
        sAlien* a = alienWave.getPtrAlien(layer, s);
        // Spacers, lower types and dead slots are neither counted nor run.
        if (a->type <= alien::Spacer || a->alive == 0) continue;
        gCurrentAliensAlive += 1;
        if (a->state == alien::Diving) gKamikazeInAction += 1;
        mainShip->collide(a);
        // An alien killed by this collision while still on its path may complete its layer and
        // earn the bonus.
        if (a->alive == 0) {
            if (a->free == 0) calculateBonusForSpline(layer, a);
            continue;
        }
        animateAlien(a);
        if (a->free == 1) {
            doMyLife(a);
            continue;
        }
        moveOnPath(a, path, count);
    }
}

void calculateBonusForSpline(long layer, sAlien* alien) {
    sWaveLayer* l = alienWave.getLayerPtr(layer);
    if (!l || !alien) return;
    // The bonus comes only once every alien of the layer is dead. Setting bonus to -1 marks it
    // given, so it appears once, where the last killed alien was.
    for (const sAlien& a : l->aliens)
        if (a.alive == 1) return;
    if (l->bonus >= 0) {
        cparticles->addBonus(alien->x, alien->y);
        l->bonus = -1;
    }
}

bool isLevelFinished() {
    for (alien::Type boss : alien::kBosses)
        if (findAlien(boss)) return false;
    // Five or more aliens restart the count, so the 700-frame wait needs an unbroken run of 1 to 4
    // aliens.
    if (gCurrentAliensAlive >= 5) stragglerTimer = 0;
    if (KInput::isPressed(KEY_N) && KInput::isPressed(KEY_L)) {
        KInput::waitForKeyRelease(KEY_N);
        return true;
    }
    for (int l = 0; l < alienWave.getLayerCount(); l++) {
        // The level cannot end until every layer has started, even with no alien alive.
        if (!layerStarted(l)) {
            stragglerTimer = 0;
            return false;
        }
    }
    if (gCurrentAliensAlive >= 5) return false;
    if (gCurrentAliensAlive <= 0) return true;
    stragglerTimer += 1;
    // With 1 to 4 aliens left, the level ends on the 701st such frame in a row.
    return stragglerTimer > 700;
}

void storeRemainingAliens() {
    scanWave([](sAlien* a) {
        if (a->alive != 1 || a->type <= alien::Spacer) return false;
        sAlien* slot = nullptr;
        for (sAlien& stored : transfereredAliens.aliens)
            if (stored.alive != 1) {
                slot = &stored;
                break;
            }
        if (!slot) return true; // the store is full: the rest are lost
        *slot = *a;
        // An alien still on its path flies to formation from where it stands, with a new dive
        // timer, since its layer path does not come along.
        if (slot->state == alien::OnPath) {
            slot->state = alien::ToFormation, slot->moveStep = 0, slot->pathPos = 2,
            slot->beamTimer = 0;
            slot->diveTimer = std::rand() % diveTimerRange() + 30;
            slot->homeX = slot->x, slot->homeY = slot->y;
        }
        return false;
    });
}

void clearRemainingAliens() {
    transfereredAliens = sWaveLayer{};
}

sAlien* findStoredAlien(long type) {
    for (sAlien& a : transfereredAliens.aliens)
        if (a.alive == 1 && a.type == type) return &a;
    return nullptr;
}

sAlien* findAlien(long type) {
    return scanWave([type](sAlien* a) { return a->alive == 1 && a->type == type; });
}

bool hatchAlien(float x, float y) {
    // Levels below 12 choose among 5 kinds, levels 12 to 22 among 6 (adding case 5), and level 23
    // on among 7 (adding the default).
    int choices = gCurrentLevel >= 23 ? 7 : gCurrentLevel >= 12 ? 6 : 5;
    sAlien* slot = nullptr;
    // The first slot that is not alive and is not one of the three listed boss types is taken, in
    // started layers only. Spacer and empty slots qualify.
    for (int l = 0; l < alienWave.getLayerCount() && !slot; l++) {
        if (!layerStarted(l)) continue;
        for (sAlien& a : alienWave.getLayerPtr(l)->aliens)
            if (a.type != alien::TurretBoss && a.type != alien::LaserBoss &&
                a.type != alien::ElephantBoss && a.alive != 1) {
                slot = &a;
                break;
            }
    }
    if (!slot) return false;
    switch (std::rand() % choices) {
    case 0:
        setAnimation(slot, alien::Drone, 12, 12, slot->frameDelay);
        break;
    case 1:
        setAnimation(slot, alien::Hatchling, 18, 18, slot->frameDelay);
        break;
    case 2:
        setAnimation(slot, alien::Sprat, 19, 19, slot->frameDelay);
        break;
    case 3:
        setAnimation(slot, alien::Flapper, 1, 2, 3);
        break;
    case 4:
        setAnimation(slot, alien::Jelly, 20, 21, 3);
        break;
    case 5:
        if (gbackground == background::Lava)
            setAnimation(slot, alien::Watcher, 11, 11, 3);
        else
            setAnimation(slot, alien::Gunner, 27, 27, 50);
        break;
    default:
        setAnimation(slot, alien::Watcher, 11, 11, 3);
        break;
    }
    bringToLife(slot, x, y);
    if (snd_birth && !snd_birth->isPlaying()) snd_birth->playSample();
    return true;
}

void addMouse() {
    // Any dead slot is used, whether its layer has started or not. The mouse enters above the top
    // edge at x 400.
    sAlien* slot = scanWave([](sAlien* a) { return a->alive == 0; });
    if (!slot) return;
    setAnimation(slot, alien::Mouse, 13, 13, slot->frameDelay);
    bringToLife(slot, 400, -50);
}

sAlien* giveMeAnAlienOnTheScreen() {
    // The first pass skips locked aliens. The second takes any alien but excludes the right and
    // bottom edges. pathPos > 0 leaves out queued aliens.
    for (int l = 0; l < alienWave.getLayerCount(); l++)
        for (sAlien& a : alienWave.getLayerPtr(l)->aliens)
            if (a.type > alien::Spacer && a.alive == 1 && a.pathPos > 0 && a.locked != 1 &&
                a.x >= 0 && a.x <= 800 && a.y >= 0 && a.y <= 600)
                return &a;
    for (int l = 0; l < alienWave.getLayerCount(); l++)
        for (sAlien& a : alienWave.getLayerPtr(l)->aliens)
            if (a.type > alien::Spacer && a.alive == 1 && a.pathPos > 0 && a.x >= 0 && a.x < 800 &&
                a.y >= 0 && a.y < 600)
                return &a;
    return nullptr;
}

namespace {
void bombOne(sAlien& a) {
    // Each bomb takes 20 life, and the explosion comes only with the kill.
    a.life -= 20;
    if (a.life > 0) return;
    a.alive = 0;
    mainShip->generateExplosion(&a);
}
} // namespace

void smartBombEveryOne() {
    for (int l = 0; l < alienWave.getLayerCount(); l++)
        for (sAlien& a : alienWave.getLayerPtr(l)->aliens)
            if (a.type > alien::Spacer && a.alive == 1 && a.pathPos > 1) bombOne(a);
    for (sAlien& a : transfereredAliens.aliens)
        if (a.type > alien::Spacer && a.alive == 1) bombOne(a);
}

void resetWaveScheduler() {
    // Every layer index up to kMaxLayers is cleared, not only the current count, and this happens
    // before wipe.
    for (int l = 0; l < kMaxLayers; l++) alienWave.clearRenderedSpline(l);
    alienWave.wipe();
    alienWave.setHeader(480, "", 0);
    levelState = sLevelState{};
    clearRemainingAliens();
    gCurrentAliensAlive = 0;
    gKamikazeInAction = 0;
    razorLaserVolume = 0;
    eggCounter = 0;
    stragglerTimer = 0;
}
