// Headless play of the shipped levels: the real game loop on a scripted platform, steered frame
// by frame by a pilot, with what happened measured.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace playtest {

// How the ship is flown. Invincible: energy held full, hunts the aliens, so every level must
// end. Naive: weaves from wall to wall holding fire, never shields. Dodger: keeps away from
// what would hit it, taps fire under the aliens, shields when a hit cannot be avoided.
enum class Pilot { Invincible, Naive, Dodger };

const char* pilotName(Pilot pilot);
bool pilotFromName(const std::string& name, Pilot& out);

struct LevelRun {
    int scene = 1;
    int style = 1; // 1 eagle, 2 tiger, 3 dragon
    int level = 1;
    int difficulty = 2;
    Pilot pilot = Pilot::Invincible;
    uint64_t clock = 1000000;     // the scripted clock at the start, which seeds each level
    int frameLimit = 4 * 60 * 80; // frames of play allowed to each level
    float startEnergy = 0;        // the ship's energy at the first level; 0: the game's own
    int rarity = 0; // the first level's fire rarity instead of the list's (0: the list's)
    // Play on into the following levels until the game ends. A level the pilot loses (death or
    // time up) is then finished for it with the energy held full, and the next one starts with
    // the energy the ship brought into the lost one, or what a continue gives if that is more.
    bool wholeList = false;
    int invincibleFrom = 0; // with wholeList: energy held full from this level on (0 never)
    std::string dataRoot;   // the folder that holds data/; empty: beside the program
};

struct LevelOutcome {
    int level = 0;
    bool ended = false;   // the next level was loaded, or the game finished
    bool cleared = false; // ended, by the pilot alone
    bool died = false;
    bool timedOut = false; // the pilot lived through the time allowed without clearing it
    int frames = 0;        // from the level's start to its end, the ship's death or the limit
    float arrivalEnergy = 0;
    float energyLost = 0; // by the pilot alone
    int aliens = 0;       // aliens of the wave when the level starts
    int enemyShots = 0;   // enemy bullets and eggs launched while it ran
};

// Called once per game frame after the frame is shown, with the level being played and the
// frames played in it (screenshots, progress).
using FrameWatch = std::function<void(int level, int frame)>;

// Plays one level (or, with wholeList, the list from that level on) from a fresh game. The
// game's data folder must be found beside the program. With `video` the window is real.
std::vector<LevelOutcome> play(const LevelRun& run, bool video = false,
                               const FrameWatch& watch = nullptr);

// Number of levels of a list (its L keys without a gap from L1).
int levelCount(int scene, int style);

const char* styleName(int style);

} // namespace playtest
