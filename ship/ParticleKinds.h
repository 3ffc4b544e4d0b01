// Enemy bullet, explosion, bonus item and flame kinds by name. The values are the kind numbers of
// the game's tables, and the weapons sheet names each sprite after them.
#pragma once

namespace bullet {

// Enemy bullets and eggs.
enum Kind : long {
    Pellet = 2,       // small shot, fired at random
    Orb = 4,          // the flame diver's straight shot
    Shuriken = 5,     // spinning; flies twice as fast as it is thrown
    Missile = 6,      // leaves a trail of sparks
    GreenPellet = 7,  // aimed at the ship
    Egg = 8,          // hatches into an alien unless shot
    Drifter = 9,      // sways towards the ship and bursts by itself
    Rock = 10,        // thrown up, then falls ever faster
    RedSpark = 12,    // a dying boss's last shots
    ChargeFlash = 13, // the laser boss's trail: fades and never hits
    Seed = 14,
    SawBlade = 15,
    RedOrb = 16,
};

} // namespace bullet

namespace explosion {

enum Kind : long {
    SmokeWisp = 0,
    ShockRing = 1,
    Debris = 3,
    FirePuff = 4,
    HitSpark = 5,
    Glow = 8,
    SmokyFire = 9,
    Ember = 10,
    BeamSpark = 11, // where a truxton beam burns its target
    FireColumn = 12,
    Shard = 13,
    FireBall = 14,
    Speck = 15,
    BlueStarburst = 16,
    RedStarburst = 17,
    ShockWave = 18,
    RisingFire = 19,
    RisingEmber = 20,
    SlowSmokyFire = 21,
    BigFirePuff = 22,
    BigSmokyFire = 23,
};

// The shock wave's sprite is a ring with nothing within this many pixels of its middle, which is
// then left out of drawing (the weapons sheet's data test holds the sprite to it).
constexpr float kShockWaveClearRadius = 36;

} // namespace explosion

namespace bonus {

// The items the mouse alien drops, by the index of their picture.
enum Kind : long {
    Shield = 0,
    SpeedUp = 1,
    PowerUp = 2,
    ThousandPoints = 3,
    MaxPower = 4,
    SmartBomb = 5,
    AutoFire = 6,
    Electro = 7, // clears every enemy bullet
};

} // namespace bonus

namespace flame {

// Short flame puffs; the first four turn with the alien and sit around its middle.
enum Kind : long {
    Jet = 10,
    Exhaust = 12,
    Flicker = 16,
    FireBall = 25,
    Puff = 26, // stays where it is put
};

} // namespace flame
