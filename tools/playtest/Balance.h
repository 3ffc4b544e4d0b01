// Many playtests at once (in worker processes), the per-level report, and the balance table.
#pragma once

#include "tools/playtest/Playtest.h"

#include <string>
#include <vector>

namespace playtest {

struct Options {
    Pilot pilot = Pilot::Dodger;
    int scene = 0; // 0: both
    int style = 0; // 0: all three
    int level = 0; // 0: every level of the list
    int seeds = 1;
    int jobs = 1;
    int difficulty = 2;
    int invincibleFrom = 0;
    int screenshotSeconds = 20;
    float startEnergy = 0;
    int rarity = 0;
};

// Without a level, one whole-list run per list and seed; with one, that level alone.
std::vector<LevelRun> chosenRuns(const Options& o);

// One level of a list as its entries name it.
struct LevelEntry {
    std::string wave, title, music;
    int rarity = 0, dives = 0, world = 0, scroll = 0;
};

std::vector<LevelEntry> readList(int scene, int style);

// Plays every run, spread over `jobs` worker processes; the outcomes in the order of the runs.
std::vector<std::vector<LevelOutcome>> playAll(const std::vector<LevelRun>& runs, int jobs);

// The clock that seeds run number `seed`, and the other way round.
uint64_t seedClock(int seed);
int seedOf(uint64_t clock);

// Plays the chosen runs and prints a line for each level. With `check`, the status is 1 when a
// level did not end.
int report(const Options& o, bool check);

// Plays all six lists with every pilot and writes the table as Markdown.
int writeBalanceTable(const Options& o, const std::string& path);

} // namespace playtest
