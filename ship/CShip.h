// The player's ship and per-game player state: steering, drawing, shield, capture and rescue,
// and the scrolling background behind the play.
#pragma once

#include "ship/ShipShots.h"

#include <cstdint>

class KGraphic;
struct sAlien;
struct sennemyBullet;

namespace background {

// The B value of a level list.
enum Kind : int32_t {
    Jungle = 0,
    Sea = 1,     // water over the sea floor, with water snakes
    Lava = 2,    // a pulsing lava layer under the volcano tiles
    Planets = 3, // three layers of planets in parallax
};

// Where the change from one kind to another stands.
enum Fade : int {
    FadingOut = 0, // to black, then the next kind is loaded
    FadingIn = 1,
    Shown = 2, // the level title may slide in
};

} // namespace background

// The S value of a level list: the speed the background eases to. Plain numbers rather than an
// enumeration, since the ship keeps its mode as a float.
namespace scroll {

constexpr int32_t Slow = 0;   // 0.4 pixels a frame
constexpr int32_t Cruise = 1; // 4
constexpr int32_t Fast = 2;   // 8

} // namespace scroll

// Fire edge and hold: a new press fires; held fire fires again every 21 frames (11 with
// autofire) by forgetting the press.
class FireRepeat {
  public:
    // True when this frame fires a volley.
    bool update(bool fireHeld, bool autoFire);
    void reset() { *this = FireRepeat(); }

  private:
    bool lastFire_ = false;
    short heldFrames_ = 0;
};

class CShip {
  public:
    CShip();
    ~CShip();
    CShip(const CShip&) = delete;
    CShip& operator=(const CShip&) = delete;

    void resetShip(short style);
    void doInput();
    void displayShip();
    void displayShield();
    void displayFallingShip();
    void displayCapturedShip(float alienX, float alienY, float alienAngle, sAlien* carrier);
    void displayCapturedShipShadow(float alienX, float alienY, float alienAngle, sAlien* carrier);

    // Scrolling background.
    void setBackGround(long kind, long mode);
    void displayBackGround();
    void displaylava();
    void waterBackGround();
    void planetBackground();

    // Weapons.
    void fireBullet();
    void addBullet(float x, float y, float dx, float dy);
    void addStrongBullet(float x, float y, float dx, float dy);
    void addRazor(float x, float y, float dx, float dy);
    void addFireBall(float x, float y, float dx, float dy);
    void addMiniLaser(float x, float y, float dx, float dy);
    void addLaser(float x, float y, float dx, float dy);
    long getLaserEmptySlotCount();
    void doTheAmmo();
    void doTruxton();
    void displayTruxtonLaser(bool firing);
    void resetBullets();
    // The steps of doTheAmmo.
    void animateSimpleBullets();
    void animateFireBalls();
    void animateLasers();
    void displaySimpleBullets();
    void displayFireBalls();
    void displayLasers();

    // Energy bar; true when the game is over without a continue.
    bool displayBar();
    // The game-over screen (a screen loop, so it lives in game/GameOver.cpp); true when the game
    // is over, false after a continue.
    bool showGameOver();
    // The score into the high-score table at the end of a game (also in game/GameOver.cpp).
    void transferHighscores();
    // Fire held on any device; Return does not count.
    bool anyButtonPressed();

    // Touching edges count as overlap.
    static bool RectOverlap(float l1, float t1, float r1, float b1, float l2, float t2, float r2,
                            float b2);
    // Collisions of the ship and its shots with one alien, of the shots with one enemy bullet,
    // the capture beam's hold on the ship, and the explosions of a destroyed alien or ship.
    void collide(sAlien* alien);
    void collideWithBullet(sennemyBullet* bullet);
    float beingBeamed(sAlien* carrier);
    void generateExplosion(sAlien* alien);
    void explosionShip(bool second);
    // The docked second ship is gone: one ship again, nothing held or being rescued.
    void loseSecondShip();

    float scrollSpeed{};
    sTruxtonBeam truxtonBeams[10]{};
    KGraphic* shipImage{};
    KGraphic* backgroundImage{};
    KGraphic* backgroundOverlay{};
    KGraphic* weaponsImage{};
    KGraphic* barImage{};
    float backgroundBrightness{};
    int backgroundFade{}; // background::Fade
    int backgroundId{};
    bool rescuing{};
    bool beamed{};
    float heldShipX{}, heldShipY{};
    float heldShipAngle{};
    int score{};
    float redTint{};
    float redTintSpeed{};
    float energy{};
    float scrollMode{};
    short gameStyle{};
    float x{}, y{};
    float speedX{}, speedY{};
    float maxSpeedX{}, maxSpeedY{};
    float spin{};
    int shotCount{};
    float shield{};
    bool truxtonOn{};
    bool shipHeld{};
    bool doubleShip{};
    int shipCount{};
    bool waterOn{}, lavaOn{};
    bool autoFire{};
    int weaponKind{}, weaponLevel{}, shotBudget{};
    sShipShot shots[60]{};
    sShipShot fireBalls[11]{};
    sShipShot lasers[4]{};
    sShipShot miniLasers[8]{};

  private:
    void destroyAlien(sAlien* alien);
    bool carrierRescue(sAlien* alien, sShipShot& shot);
    void collideBody(sAlien* alien);
    void collideShots(sAlien* alien);
    void rewardKill(float energyGain, int points);
    void lastActOf(sAlien* alien);
    void steer(bool left, bool right, bool up, bool down, float factor);
    void drawShipFrame(float atX, float atY, float srcTop, bool shadow);
    void tile(KGraphic* image, int firstRow, bool blended);
    void changeBackgroundKind(long kind);

    using AddShot = void (CShip::*)(float x, float y, float dx, float dy);
    bool overBudget() const;
    void fireFromBoth(AddShot add, float dx0, float dy0, float dx, float dy);
    void fireBullets(AddShot add);
    void fireLasers();
    void fireFireBalls();
    void drawShot(const sShipShot& shot, float srcBottom);
    void aimBeam(sTruxtonBeam& beam, int spanX, int spanY);
    void retractBeams(int count);
    void extendBeams(int count);
    void burnTarget(sAlien* target);
    void beamEnd(sTruxtonBeam& beam, double& endX, double& endY);
    void drawBeams(int count);
    void selectWeapon(float bar);
    void dyingFrame();
};

// The ship's, its weapons', the energy bar's and the background's process-wide values back to
// their start-of-run state (tests).
void resetShipGlobals();
void resetWeaponGlobals();
void resetBarGlobals();
void resetBackgroundGlobals();

// Frames since the energy ran out (0 while the ship lives), and the ship explosions that the
// death has set off so far (tests).
int deathFrameCount();
int deathExplosionCount();

// Background scroll offsets, for tests and the state hash.
struct BackgroundOffsets {
    float tile, water, lava, lavaPhase, planetSlow, planetMiddle, planetFast;
};
BackgroundOffsets backgroundOffsets();
