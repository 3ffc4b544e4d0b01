// The energy bar: the low-energy alert, weapon choice and the ship's death, up to the game-over
// screen (which lives with the other screens, in game/GameOver.cpp).
#include "engine/KGraphic.h"
#include "engine/KInput.h"
#include "engine/KSound.h"
#include "game/Game.h"
#include "game/SoundRegistry.h"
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
