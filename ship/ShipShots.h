// Records of the ship's shots and homing beams, kept in fixed pools inside the ship.
#pragma once

struct sAlien;

// The kinds of shot: constant fields, with the sprite rectangle in the weapons image.
struct ShotKind {
    float left, top, right, bottom;
    float width, height;
    float hits, damage;
};

constexpr ShotKind kBullet{5, 33, 11, 43, 6, 10, 1, 1};
constexpr ShotKind kStrongBullet{23, 31, 31, 50, 8, 18, 2, 2};
constexpr ShotKind kRazor{88, 7, 119, 77, 31, 70, 100, 0.5f};
constexpr ShotKind kFireBall{60, 156, 76, 187, 16, 31, 1, 15};
constexpr ShotKind kLaser{166, 4, 176, 175, 10, 171, 100, 0.32f};
constexpr ShotKind kMiniLaser{189, 17, 196, 76, 7, 59, 100, 0.25f};

struct sShipShot {
    bool active;
    float x, y;   // top-left corner
    float dx, dy; // movement per frame; negative dy is upward
    float hits;   // alien hits the shot survives
    float damage; // life taken from an alien per hit
    float height, width;
    float srcLeft, srcTop, srcRight, srcBottom; // sprite rectangle in the weapons image
    float minSpeedY;                            // fire balls only
    bool attached;                              // lasers only: still fastened to the ship
};

struct sTruxtonBeam {
    bool active;
    double fromX, fromY;   // free end when the beam has no target
    double curveX, curveY; // centre of the moving control point
    double phase;          // radians
    double length;         // drawn fraction of the curve, 0..1
    double phaseSpeed;     // radians per frame
    sAlien* target;        // locked alien or null
};
