// The player ship: construction, reset, steering by keyboard, mouse and gamepad, drawing with its
// shield, and the ship's side of capture and rescue.
#include "ship/CShip.h"

#include "engine/KGraphic.h"
#include "engine/KInput.h"
#include "engine/KMiscTools.h"
#include "game/Game.h"
#include "game/Preferences.h"
#include "game/SoundRegistry.h"
#include "ship/CParticles.h"

#include <algorithm>
#include <cmath>

namespace {

// Frames are stacked vertically in the ship picture: row 0 is level, 70 is moving right and 140 is
// moving left.
constexpr float kShipFrameWidth = 46;
constexpr float kShipFrameHeight = 70;
constexpr float kDockOffset = 41; // the docked second ship flies this far to the right
constexpr float kLowestY = 486;   // the ship's lowest row, and tiger style's only one
// Every ship shadow, including the held and falling ship's, is offset by this amount.
constexpr float kShadowDx = -25;
constexpr float kShadowDy = 12;

// Steering values of the whole run, not of one ship.
int lastMouseX = -1, lastMouseY = -1;
// 2 for any frame on which the mouse moved, otherwise 1; it doubles the key speed limits in steer.
float speedFactor = 1.0f;
FireRepeat fireRepeat;
// The volume last given to the shield sound, with 0 meaning silent, so setVolume is only called
// when it changes.
int shieldSoundOn = 0;
float ringAngleA = 0, ringAngleB = 0;

// The caller owns the returned picture; the CShip destructor deletes the pictures it keeps.
KGraphic* loadShipPicture(const char* name) {
    KGraphic* picture = new KGraphic();
    picture->loadPicture(KMiscTools::makeFilePath(name), true, true);
    return picture;
}

// The whole table is filled with ThousandPoints first, and the six groups then overwrite entries 0
// to 29. That leaves entries 30 to 48 as ThousandPoints and entry 49 as MaxPower.
void fillBonusTable() {
    std::fill(bonustable, bonustable + 50, bonus::ThousandPoints);
    // Entries 0-4, 5-9, ..., 25-29.
    const int kinds[6] = {bonus::Shield,    bonus::PowerUp, bonus::SpeedUp,
                          bonus::SmartBomb, bonus::Electro, bonus::AutoFire};
    for (int group = 0; group < 6; group++)
        std::fill(bonustable + group * 5, bonustable + group * 5 + 5, kinds[group]);
    bonustable[49] = bonus::MaxPower;
}

// Shift is also the modifier for doInput's energy keys, so using them raises the shield too.
bool shieldKeyHeld() {
    if (KInput::isPressed(KEY_SHIFT) || KInput::isPressed(KEY_X) || KInput::isPressed(KEY_B))
        return true;
    return isGamePad && (KInput::joyButtonN(0, 2) || KInput::joyButtonN(0, 3));
}

// Steps without overshooting: (3, 0, 1) gives 2, while (0.5, 0, 1) gives 0. When the value already
// equals the target, the target is returned.
float moveToward(float value, float target, float step) {
    if (value < target) return std::min(value + step, target);
    return std::max(value - step, target);
}

} // namespace

// Traced without autofire: the first held frame fires, frames 2 to 20 do not, frame 21 clears the
// press without firing, and frame 22 fires again. Releasing clears everything, so the next press
// fires at once.
bool FireRepeat::update(bool fireHeld, bool autoFire) {
    if (!fireHeld) {
        heldFrames_ = 0;
        lastFire_ = false;
        return false;
    }
    bool fires = !lastFire_;
    lastFire_ = true;
    if (++heldFrames_ > (autoFire ? 10 : 20)) {
        heldFrames_ = 0;
        lastFire_ = false;
    }
    return fires;
}

// Clears this file's run-wide values, then those of the weapons, the energy bar and the
// background.
void resetShipGlobals() {
    lastMouseX = lastMouseY = -1;
    speedFactor = 1.0f;
    fireRepeat.reset();
    shieldSoundOn = 0;
    ringAngleA = ringAngleB = 0;
    resetWeaponGlobals();
    resetBarGlobals();
    resetBackgroundGlobals();
}

// cparticles must already exist: it receives weaponsImage as its drawing surface before its reset.
// backgroundId starts at -1, a value no background::Kind has, before the first setBackGround.
CShip::CShip() {
    fillBonusTable();
    barImage = loadShipPicture("data\\gfx\\bar1.tga");
    shipImage = loadShipPicture("data\\gfx\\shippy.tga");
    weaponsImage = loadShipPicture("data\\gfx\\weapons.tga");
    weaponsImage->setAlphaMode(false);
    cparticles->setSurface(weaponsImage);
    backgroundId = -1;
    backgroundFade = background::FadingOut;
    backgroundBrightness = 0;
    spin = 0;
    setBackGround(background::Jungle, scroll::Slow);
    cparticles->reset();
    resetShip(preferences.gameStyle);
}

// All five pictures are deleted, including the background ones loaded elsewhere; deleting a null
// pointer does nothing.
CShip::~CShip() {
    KGraphic** owned[5] = {&barImage, &backgroundOverlay, &shipImage, &backgroundImage,
                           &weaponsImage};
    for (KGraphic** image : owned) {
        delete *image;
        *image = nullptr;
    }
}

void CShip::resetShip(short style) {
    scrollSpeed = 0.4f;
    backgroundBrightness = 0;
    backgroundFade = background::FadingIn;
    rescuing = beamed = false;
    score = 0;
    redTint = 1.0f;
    redTintSpeed = 0;
    // Difficulty level 1 starts with 30 energy; every other level starts with 20.
    energy = preferences.difficultyLevel == 1 ? 30.0f : 20.0f;
    gameStyle = style;
    x = 400;
    y = kLowestY;
    speedX = speedY = 0;
    maxSpeedX = maxSpeedY = 3.0f;
    spin = 0;
    shotCount = 0;
    shield = 0;
    truxtonOn = shipHeld = doubleShip = false;
    shipCount = 1;
    autoFire = false;
    weaponKind = weaponLevel = 0;
    shotBudget = 4;
    // Style 2 keeps the lowest row, y 486; the other styles start higher, at y 430.
    if (style != 2) y = 430;
    KInput::mousePointerTo(400, 300);
    resetBullets();
}

void CShip::doInput() {
    // There is no steering or firing while dead, spinning, or held by the beam during a rescue.
    if (energy <= 0 || spin != 0 || (rescuing && beamed)) return;
    int mouseX = KInput::getMouseX();
    int mouseY = KInput::getMouseY();

    if (KInput::isPressed(KEY_SHIFT)) {
        // Shift with keypad plus or minus changes energy by 0.5 per frame, with no clamp here.
        if (KInput::isPressed(KEY_PAD_PLUS)) energy += 0.5f;
        if (KInput::isPressed(KEY_PAD_MINUS)) energy -= 0.5f;
    }

    bool pad = isGamePad;
    bool left = KInput::isPressed(KEY_LEFT) || (pad && KInput::joyLeft(0));
    bool right = KInput::isPressed(KEY_RIGHT) || (pad && KInput::joyRight(0));
    bool up = KInput::isPressed(KEY_UP) || (pad && KInput::joyUp(0));
    bool down = KInput::isPressed(KEY_DOWN) || (pad && KInput::joyDown(0));
    bool fire = anyButtonPressed();

    // A moving mouse steers directly and lets the keys go twice as fast for this frame.
    speedFactor = 1.0f;
    // lastMouseX and lastMouseY start at -1 after a reset, so the first reading always counts as a
    // move.
    if (mouseX != lastMouseX || mouseY != lastMouseY) {
        speedFactor = 2.0f;
        // Hold the pointer on the screen, both axes at once so a corner keeps it inside too.
        int heldX = std::clamp(mouseX, 0, 799);
        int heldY = std::clamp(mouseY, 0, 599);
        if (heldX != mouseX || heldY != mouseY) KInput::mousePointerTo(heldX, heldY);
        // The pointer is read again after any warp so that the stored position is the held one.
        // Otherwise the next frame would see a change: a pointer at 820 is moved to 799 and then
        // stored as 799.
        mouseX = KInput::getMouseX();
        mouseY = KInput::getMouseY();
        x = static_cast<float>(mouseX);
        if (gameStyle != 2) y = static_cast<float>(mouseY);
    }
    lastMouseX = mouseX;
    lastMouseY = mouseY;

    // Firing happens before the key movement below, so shots leave from the position after any
    // mouse snap.
    if (fireRepeat.update(fire, autoFire)) fireBullet();

    steer(left, right, up, down, speedFactor);
    x += speedX;
    if (gameStyle != 2) {
        y += speedY;
        // Style 2 never changes y here, so its ship stays on its fixed row.
        y = std::clamp(y, 0.0f, kLowestY);
    }
    // With the second ship docked, the limit also leaves room for the copy drawn 41 px to the
    // right.
    float rightmost = 800 - shipImage->getWidth() - (doubleShip ? kDockOffset : 0);
    x = std::max(0.0f, std::min(x, rightmost));
}

// Each held direction pushes its axis by 1 per frame within the limit; a free axis slows by 1.
void CShip::steer(bool left, bool right, bool up, bool down, float factor) {
    // With factor 1, a speed of 2 with right held becomes 3 and stays there, then falls 2, 1, 0
    // after release. Holding both directions mostly cancels out. When the factor drops from 2 back
    // to 1, a speed above 3 persists until a held key clamps it or the free axis decays.
    float limitX = maxSpeedX * factor;
    float limitY = maxSpeedY * factor;
    if (left) speedX = std::clamp(speedX - 1, -limitX, limitX);
    if (right) speedX = std::clamp(speedX + 1, -limitX, limitX);
    if (!left && !right) speedX = moveToward(speedX, 0, 1);
    if (up) speedY = std::clamp(speedY - 1, -limitY, limitY);
    if (down) speedY = std::clamp(speedY + 1, -limitY, limitY);
    if (!up && !down) speedY = moveToward(speedY, 0, 1);
}

// The shadow is drawn 20% black at the shadow offset, and the colour is reset to white afterwards.
void CShip::drawShipFrame(float atX, float atY, float srcTop, bool shadow) {
    float srcBottom = srcTop + kShipFrameHeight;
    if (shadow) {
        KGraphic::setColor(0, 0, 0, 0.2f);
        shipImage->blitAlphaRect(0, srcTop, kShipFrameWidth, srcBottom,
                                 static_cast<short>(atX + kShadowDx),
                                 static_cast<short>(atY + kShadowDy), false, false);
        KGraphic::setColor(1, 1, 1, 1);
        return;
    }
    shipImage->blitAlphaRect(0, srcTop, kShipFrameWidth, srcBottom, static_cast<short>(atX),
                             static_cast<short>(atY), false, false);
}

void CShip::displayShip() {
    if (energy <= 0) return;
    displayFallingShip();
    // 0 when still, 70 when moving right and 140 when moving left.
    float srcTop = speedX == 0 ? 0 : (speedX > 0 ? kShipFrameHeight : 2 * kShipFrameHeight);
    // Both shadows are drawn before both ships so that no shadow covers the docked ship. A
    // spinning ship uses the level frame and drops the docked copy.
    if (spin == 0) {
        drawShipFrame(x, y, srcTop, true);
        if (doubleShip) drawShipFrame(x + kDockOffset, y, srcTop, true);
        drawShipFrame(x, y, srcTop, false);
        if (doubleShip) drawShipFrame(x + kDockOffset, y, srcTop, false);
    } else {
        KGraphic::setColor(0, 0, 0, 0.2f);
        shipImage->blitAlphaRectFx(0, 0, kShipFrameWidth, kShipFrameHeight,
                                   static_cast<short>(x + kShadowDx),
                                   static_cast<short>(y + kShadowDy), spin, 1, 1, false, false);
        KGraphic::setColor(1, 1, 1, 1);
        shipImage->blitAlphaRectFx(0, 0, kShipFrameWidth, kShipFrameHeight, static_cast<short>(x),
                                   static_cast<short>(y), spin, 1, 1, false, false);
    }
    // The shield rises 0.05 per frame to 1, full in 20 frames, and costs 0.005 energy per held
    // frame. It falls 0.1 per frame and only updates while displayShip runs.
    if (shieldKeyHeld()) {
        shield = std::min(shield + 0.05f, 1.0f);
        energy -= 0.005f;
    } else {
        shield = std::max(shield - 0.1f, 0.0f);
    }
    displayShield();
}

void CShip::displayShield() {
    if (shield <= 0) {
        if (shieldSoundOn) {
            if (snd_shield) snd_shield->setVolume(0);
            shieldSoundOn = 0;
        }
        return;
    }
    // Volume 70 while the shield is up and 0 when it drops, set only on a change. The two rings
    // turn at -6 and +8 per frame, at 0.2 and 0.8 of the shield's strength.
    if (!shieldSoundOn) {
        shieldSoundOn = 70;
        if (snd_shield) snd_shield->setVolume(70);
    }
    ringAngleA -= 6;
    if (ringAngleA <= 0) ringAngleA = 360;
    ringAngleB += 8;
    if (ringAngleB >= 360) ringAngleB = 0;
    weaponsImage->blitAlphaRectFx(313, 89, 381, 161, static_cast<short>(x - 10),
                                  static_cast<short>(y), ringAngleA, 1, 0.2f * shield, false,
                                  false);
    weaponsImage->blitAlphaRectFx(397, 20, 477, 101, static_cast<short>(x - 14),
                                  static_cast<short>(y - 5), ringAngleB, 1, 0.8f * shield, false,
                                  false);
}

void CShip::displayCapturedShip(float alienX, float alienY, float alienAngle, sAlien*) {
    // 57.295776 converts degrees to radians. The held ship sits 30 px from the carrier along its
    // angle, offset by (10, -10), and is drawn turned 180 degrees.
    float radians = alienAngle / 57.295776f;
    heldShipX = std::sin(radians) * 30 + alienX + 10;
    heldShipY = std::cos(radians) * 30 + alienY - 10;
    heldShipAngle = alienAngle;
    shipImage->blitAlphaRectFx(0, 0, kShipFrameWidth, kShipFrameHeight,
                               static_cast<short>(heldShipX), static_cast<short>(heldShipY),
                               alienAngle + 180, 1, 1, false, false);
}

// The held position is updated even when no ship is held, so it always tracks the carrier; the
// shadow is drawn only while a ship is held.
void CShip::displayCapturedShipShadow(float alienX, float alienY, float alienAngle, sAlien*) {
    float radians = alienAngle / 57.295776f;
    heldShipX = std::sin(radians) * 30 + alienX + 10;
    heldShipY = std::cos(radians) * 30 + alienY - 10;
    heldShipAngle = alienAngle;
    if (!shipHeld) return;
    KGraphic::setColor(0, 0, 0, 0.2f);
    shipImage->blitAlphaRectFx(
        0, 0, kShipFrameWidth, kShipFrameHeight, static_cast<short>(heldShipX + kShadowDx),
        static_cast<short>(heldShipY + kShadowDy), alienAngle + 180, 1, 1, false, false);
    KGraphic::setColor(1, 1, 1, 1);
}

// The freed ship falls to (395, 486) while the player's ship slides to x 354; then they dock.
void CShip::displayFallingShip() {
    // The held ship falls 2 per frame to 486, turns 4 per frame back to 0 and moves 1 per frame
    // toward x 395, while the player's ship slides 2 per frame. doInput ignores input meanwhile,
    // so nothing pulls the ship away.
    if (!rescuing || !beamed) return;
    if (snd_tchoo) snd_tchoo->setVolume(50);
    heldShipY = std::min(heldShipY + 2, kLowestY);
    if (heldShipAngle > 0) heldShipAngle = std::max(heldShipAngle - 4, 0.0f);
    heldShipX = moveToward(heldShipX, 395, 1);

    KGraphic::setColor(0, 0, 0, 0.2f);
    shipImage->blitAlphaRectFx(
        0, 0, kShipFrameWidth, kShipFrameHeight, static_cast<short>(heldShipX + kShadowDx),
        static_cast<short>(heldShipY + kShadowDy), heldShipAngle, 1, 1, false, false);
    KGraphic::setColor(1, 1, 1, 1);
    shipImage->blitAlphaRectFx(0, 0, kShipFrameWidth, kShipFrameHeight,
                               static_cast<short>(heldShipX), static_cast<short>(heldShipY),
                               heldShipAngle, 1, 1, false, false);

    x = moveToward(x, 354, 2);
    // The exact comparisons hold because moveToward stops on its target. 395 - 354 = 41, which is
    // kDockOffset, so the docked ship lands exactly at x + 41.
    if (heldShipX == 395 && heldShipY >= kLowestY && x == 354) {
        if (snd_tchoo) snd_tchoo->setVolume(0);
        if (snd_worm) snd_worm->playSample();
        doubleShip = true;
        rescuing = beamed = false;
        shipCount = 2;
        y = kLowestY;
    }
}
