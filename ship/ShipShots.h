// Records of the ship's shots and homing beams, kept in fixed pools inside the ship.
#pragma once

struct sAlien;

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
