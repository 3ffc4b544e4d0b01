// The weapon that each length of the energy bar gives the ship.
#pragma once

namespace weapon {

enum Kind : int {
    Bullets = 0,
    StrongBullets = 1,
    FireBalls = 2,
    Razor = 3,
    Lasers = 4,
    Truxton = 5, // homing beams that fire by themselves while a button is held
};

} // namespace weapon

// One row: from a bar of `threshold` pixels on, the weapon `kind` at `level` (extra side shots),
// with at most `budget` shots in flight per ship.
struct sWeaponRow {
    float threshold;
    int kind;
    int level;
    int budget;
};

constexpr int kWeaponRows = 50;
// Once the truxton laser is on, it stays until the bar is this short.
constexpr float kTruxtonKeptTo = 663;
extern sWeaponRow weaponTable[kWeaponRows];

// Index of the row a bar of the given length selects: the first row i with threshold(i) <= bar
// <= threshold(i + 1), so a bar exactly on a threshold keeps the earlier row; -1 when none does.
int weaponRowFor(float bar);
