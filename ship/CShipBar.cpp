// The energy bar: the low-energy alert, weapon choice, the ship's death, the game-over screen with
// its countdown, and the high-score table.
#include "aliens/WaveScheduler.h"
#include "engine/KGraphic.h"
#include "engine/KInput.h"
#include "engine/KMiscTools.h"
#include "engine/KText.h"
#include "engine/KWindow.h"
#include "game/Game.h"
#include "game/Levels.h"
#include "game/Preferences.h"
#include "game/SoundRegistry.h"
#include "ship/CParticles.h"
#include "ship/CShip.h"
#include "ship/WeaponTable.h"

#include <cstdint>

namespace {

constexpr float kShortBar = 141;      // below this the alert sounds
constexpr int32_t kAlertPause = 130;  // frames between alerts, less one
constexpr int32_t kDyingFrames = 100; // frames of explosions before the game-over screen

// Counters of the whole run, kept across games.
int32_t alertCounter = 0;
int32_t deathCounter = 0;
int deathExplosions = 0;

void setMusicVolume(long volume) {
    if (snd_music) snd_music->setVolume(volume);
}

void showFrozen(KGraphic* frozen) {
    KGraphic::setDefaultWorldView();
    frozen->blitRect(0, 0, 800, 600, 0, 0, false, false);
}

} // namespace

void resetBarGlobals() {
    alertCounter = 0;
    deathCounter = 0;
    deathExplosions = 0;
}

int deathFrameCount() {
    return deathCounter;
}

int deathExplosionCount() {
    return deathExplosions;
}

bool CShip::anyButtonPressed() {
    if (KInput::getLeftButtonState() || KInput::isPressed(KEY_SPACE) || KInput::isPressed(KEY_Z) ||
        KInput::isPressed(KEY_CONTROL))
        return true;
    return isGamePad && (KInput::joyButtonN(0, 0) || KInput::joyButtonN(0, 1));
}

// The truxton laser is reached only at the top row but kept far down the bar.
void CShip::selectWeapon(float bar) {
    if (bar <= kTruxtonKeptTo) truxtonOn = false;
    int row = weaponRowFor(bar);
    if (row < 0) return;
    weaponKind = weaponTable[row].kind;
    weaponLevel = weaponTable[row].level;
    shotBudget = weaponTable[row].budget;
    if (weaponKind == weapon::Truxton) truxtonOn = true;
}

// One frame of a dead ship: six explosions over the first 26 frames.
void CShip::dyingFrame() {
    if (deathCounter % 5 == 0 && deathCounter < 30) {
        explosionShip(false);
        deathExplosions++;
    }
    deathCounter++;
}

bool CShip::displayBar() {
    if (energy > 100) energy = 100;
    float bar = 8 * energy;
    if (bar <= 1) bar = 1;
    if (bar >= 799) bar = 799;

    if (bar < kShortBar) alertCounter++;
    bool alertPlaying = snd_alert && snd_alert->isPlaying();
    if (!alertPlaying && alertCounter > kAlertPause) {
        alertCounter = 0;
        if (snd_alert) snd_alert->playSample();
    }

    selectWeapon(bar);

    // The fill stops short of the frame's right end, although the weapon goes by the whole bar.
    float fill = 8 * energy;
    if (fill <= 1) fill = 1;
    if (fill >= 790) fill = 790;
    KGraphic::setDefaultWorldView();
    barImage->blitAlphaRect(0, 60, 800, 120, 0, 540, false, false);
    barImage->blitAlphaRect(4, 20, static_cast<float>(static_cast<int>(fill)), 60, 4, 560, false,
                            false);

    if (energy <= 0) {
        dyingFrame();
        if (deathCounter > kDyingFrames) return showGameOver();
    } else {
        deathCounter = 0;
        deathExplosions = 0;
    }
    if (truxtonOn) energy -= 0.01f;
    return false;
}

// The game-over picture fades in while shrinking to its size and the music fades out; then the
// countdown runs from 9, 200 frames a number. True when a button asks to continue, false at the
// end of the countdown, on Escape or when the window closes.
bool CShip::countdownToGameOver(KGraphic* frozen, KGraphic* picture) {
    int frame = 0;
    int count = 9;
    float blend = 0;
    while (!KWindow::isQuit() && count > 0) {
        showFrozen(frozen);
        blend += 0.05f;
        if (blend > 1) {
            blend = 1;
            setMusicVolume(0);
            if (++frame == 200) {
                frame = 0;
                count--;
            }
        } else {
            setMusicVolume(static_cast<long>(100 - 100 * blend));
        }
        picture->blitAlphaRectFx(0, 0, 800, 600, 0, 0, 0, 2 - blend, blend, false, false);
        if (blend >= 1 && text_score) {
            KGraphic::setColor(0, 0, 0, 0.6f);
            text_score->drawStringFromLeft(count, 786, 586, 0);
            KGraphic::setColor(1, 1, 1, 1);
        }
        if (KInput::isPressed(KEY_ESCAPE)) return false;
        if (anyButtonPressed()) return true;
        KWindow::flipBackBuffer(true);
    }
    return false;
}

bool CShip::showGameOver() {
    transferHighscores();
    KGraphic* frozen = new KGraphic();
    frozen->grabBackBuffer();
    KGraphic* picture = new KGraphic();
    picture->loadPicture(KMiscTools::makeFilePath("data\\gfx\\gameover.bmp"), true, true);
    // The looping effects fall silent; one-shots such as the razor keep their volume, since
    // nothing would give it back to them.
    for (KSound* loop : {snd_shield, snd_truxton, snd_beaming, snd_pump})
        if (loop) loop->setVolume(0);

    // A fire button still held from play must be let go first, or it would continue at once. The
    // frozen frame stays on screen meanwhile, paced like every other frame.
    while (!KWindow::isQuit() && anyButtonPressed()) {
        showFrozen(frozen);
        KWindow::flipBackBuffer(true);
    }
    if (snd_gameover) snd_gameover->playSample();
    bool continued = countdownToGameOver(frozen, picture);
    delete frozen;
    delete picture;
    if (snd_gameover) snd_gameover->stopSample();

    if (continued) {
        setMusicVolume(100);
        resetShip(preferences.gameStyle);
        freeLevel(true);
        clearRemainingAliens();
        cparticles->reset();
        loadLevel(gCurrentLevel);
        return false;
    }
    delete snd_music;
    snd_music = nullptr;
    return true;
}

// Only a better score replaces the entry of the scene, game style and difficulty being played.
void CShip::transferHighscores() {
    int scene = preferences.scene;
    int level = preferences.difficultyLevel;
    if (gameStyle < 1 || gameStyle > 3) return;
    if (scene < 1 || scene > 2 || level < 1 || level > 3) return;
    int32_t& best = preferences.highScores[scene - 1][gameStyle - 1][level - 1];
    if (score > best) best = score;
}
