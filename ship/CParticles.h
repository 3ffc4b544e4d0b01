// The effects engine: owner of enemy bullets, sparks, explosions, flames, snakes, bonus items and
// messages, in fixed pools whose slots are free while their life is 0 or below. Every sprite
// comes from one surface, the ship's weapons sheet.
#pragma once

#include "ship/ParticleKinds.h"

class KGraphic;
class KText;
struct sAlien;

// One enemy bullet or egg. `angle` is a rotation in degrees, or a phase in radians for kinds 8
// and 9. A slot is free while `life` is 0 or below.
struct sennemyBullet {
    float x, y; // top-left corner
    float dx, dy;
    float life;
    float angle;
    long kind;
    float timer;
    float damage; // energy taken from the ship per hit
};

struct sSpark {
    float x, y, dx, dy, life;
};

struct sExplosion {
    float x, y, rate, dx, dy, life, angle, zoom, decay;
    long kind;
};

struct sFlame {
    float x, y, life, angle;
    long kind;
};

// One snake: a body of sprites spread along a swaying quadratic curve between `tailT` and
// `headT` (curve parameters), sliding toward the curve's end below the screen.
struct sSnake {
    bool active;
    float headCounter; // frames x 4 since birth; below 200 the head is open and may spit
    float length, tailT, headT;
    float wavePhase, waveStep;
    float startX, startY, ctrlX, ctrlY, endX, endY;
    float lastSegment; // index of the last segment written this frame, -1 for none
    float segX[150], segY[150], segAngle[150];
};

// A rectangle of the particle sprite sheet, or a hit box relative to a bullet's corner.
struct SheetRect {
    float left, top, right, bottom;
};

// An item dropped by the mouse alien: it falls until the ship collects it or it leaves the
// screen. A slot is free while `alive` is 0 or below.
struct sMouseBonus {
    float alive;
    long kind;  // index into bonusImages
    float x, y; // top-left corner
};

// A word of praise for a line shot down to the last alien: it pays out points and energy while
// `life` is above 0, and shows, fading, once `life` has fallen to 0.9.
struct sCoolMessage {
    float x, y;
    float spare[2]; // cleared, never used
    float life;
    long message; // index into bonusMessages
};

// Bonus kinds of a dropped item, drawn by entry rand() % 50; filled by the ship's constructor.
extern int bonustable[50];
// The words of praise, chosen by rand() % 14.
extern const char* const bonusMessages[14];
// The picture of each bonus kind, as a data-file name.
extern const char* const bonusPictures[8];

class CParticles {
  public:
    CParticles();
    ~CParticles();
    CParticles(const CParticles&) = delete;
    CParticles& operator=(const CParticles&) = delete;

    // Stores the sprite sheet of every particle (not owned), then empties the pools.
    void setSurface(KGraphic* sheet);
    // Frees every slot of every pool.
    void reset();
    // True when no explosion is alive.
    bool waitForExplosions();

    // Snakes: one frame of snake `index`; a new snake in the first free record.
    void doSnake(long index);
    void addSnake();

    // The level's frame: bullets, flames and sparks under the aliens, egg shadows, explosions
    // and snakes over them.
    void animate();
    void shadowBullets();
    void animateTop();
    // Bonus items: an item dropped where the alien died, and the items' shadows, drawn before
    // the aliens.
    void addMouseBonus(sAlien* alien);
    void doMouseBonusShadow();
    // Praise messages: one started at (x, y); aged, paid out and drawn after animateTop.
    void addBonus(float x, float y);
    void animateCoolMessages();
    void add(float x, float y, float dx, float dy, long kind);
    void addExplo(float x, float y, long kind);
    void addFlame(float x, float y, float angle, long kind);
    void addEBullet(float x, float y, float dx, float dy, long kind);
    // One glint drawn at once, not pooled: white, or red for the charging lasers.
    void spark(float x, float y, float size);
    void sparkRed(float x, float y, float size);
    // Bonus items: moved, drawn and collected first thing in animateTop.
    void doMouseBonus();
    // Hostile beams: one frame of a carrier's capture beam, of a vertical laser whose top-left
    // corner is (x, y), of a boss's red charge-and-burst emitter `which` (0 or 1), and of the
    // elephant's two laser lines.
    void animateBeam(sAlien* carrier);
    void megaLaser(float x, float y);
    void megaLaserRed(sAlien* boss, float x, float y, float which);
    void elephantLaser1(sAlien* boss);

    // Ship test of one enemy bullet against the ship and the docked second ship; the hit
    // rectangle is relative to the bullet's top-left corner.
    void hitShip(sennemyBullet& b, float left, float top, float right, float bottom);

    KGraphic* surface = nullptr;
    KText* bonusText = nullptr; // font of the floating messages; owned
    // Live explosions, cool messages and snakes counted by the last update; a background change
    // waits while it is above 0.
    int explosionCount = 0;
    sennemyBullet bullets[300]{};
    sCoolMessage coolMessages[10]{};
    sMouseBonus mouseBonuses[10]{};
    KGraphic* bonusImages[10]{}; // bonus item pictures, 8 used; owned
    sSpark sparks[400]{};
    sExplosion explosions[400]{};
    sFlame flames[400]{};
    sSnake snakes[5]{};

  private:
    // Snake frame steps: false when the snake has left the screen.
    bool sampleSnake(sSnake& s);
    void layEggs(const sSnake& s);
    void drawSnakeBody(const sSnake& s, bool shadow, bool openHead);
    void spit(const sSnake& s);
    void animateFlames();
    void animateSparks();
    void animateBullet(sennemyBullet& b);
    // Kinds 8 and 9: the egg and the drifter after their ship test; false once it is gone.
    bool ageEgg(sennemyBullet& b);
    bool ageDrifter(sennemyBullet& b);
    void popBullet(const sennemyBullet& b);
    // One falling item moved, drawn and, when it touches the ship, collected.
    void animateMouseBonus(sMouseBonus& item);
    void applyBonus(long kind);
    void smartBomb();
    void electroShock();
    void killEnemyBullets();
    // The picture of a bonus kind, or null for a kind without one.
    KGraphic* bonusImage(long kind) const;
    void animateExplosion(sExplosion& e);
    void glint(float x, float y, float size, bool red);
    // The sheet's rectangle drawn at (x, y), plain or turned, zoomed and faded.
    void draw(const SheetRect& r, float x, float y);
    void drawFx(const SheetRect& r, float x, float y, float angle, float zoom, float alpha,
                float clearRadius = 0);
    // A screen position as a blit takes it, held within 16 bits.
    static short screenCoord(float v);
};
