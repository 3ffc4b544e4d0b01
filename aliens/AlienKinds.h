// Alien types and the states of an alien's life cycle by name. The values are the numbers that
// wave files store in each alien record, so they never change.
#pragma once

#include <cstdint>

namespace alien {

enum Type : int32_t {
    Empty = 0,   // a slot without an alien
    Spacer = 1,  // widens the gap before the next alien of a line; never alive in play
    Carrier = 2, // beams the player's ship up and carries it off
    Watcher = 3, // turns to face the ship
    Drone = 4,
    Mouse = 5, // drops a bonus item when shot
    Beetle = 6,
    EggLayer = 7,
    TurretBoss = 8,
    LaserBoss = 9,
    FlameDiver = 10,
    Flapper = 11,
    Jet = 12,
    Jelly = 13,
    Hatchling = 14,
    Sprat = 15,
    LaserAlien = 16,
    Gunner = 17,
    Ghost = 18,      // until it turns into a faded ghost in free flight
    FadedGhost = 19, // pulsing, nearly transparent, without a shadow
    BroodMother = 20,
    Rocket = 21,
    ElephantBoss = 22,
    Ray = 23,
    Sentinel = 24,
    SharkBoss = 25,
};

// The bosses: while one lives the level goes on, and each counts as 50 aliens.
constexpr Type kBosses[] = {LaserBoss, ElephantBoss, TurretBoss, SharkBoss};

enum State : int32_t {
    ToFormation = 0, // flying to its formation slot
    InFormation = 1, // hovering at its slot, counting down to a dive
    Diving = 2,      // along a kamikaze path
    Special = 3,     // its type's own behaviour
    OnPath = 4,      // moved along its layer's path by the wave scheduler
};

// The steps of the elephant boss's fight, kept in its `phase`. It only ever moves on to a smaller
// number, and the last one repeats between visits to the formation.
enum ElephantPhase : int32_t {
    Walk = 1000,      // entry from above, then walking along the top
    FirstLaser = 900, // rising with its laser on, then dropping through the bottom
    Bounce = 800,     // spinning and bouncing, until it calls in a turret
    Faded = 700,      // waiting in the formation cycle until it has faded in again
    Recentre = 600,
    Hop = 599,
    Rampage = 590, // bouncing round the box, spinning its gun
    Retreat = 500,
    Laser = 300,
};

} // namespace alien
