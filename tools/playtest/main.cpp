// playtest: plays the shipped levels headless with a chosen pilot, checks that every level can
// be finished, writes the balance table, or shows a whole list in a real window.
#include "tools/playtest/Balance.h"
#include "tools/playtest/Playtest.h"
#include "tools/playtest/Watch.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

int usage() {
    std::fprintf(stderr,
                 "usage: playtest [--pilot invincible|naive|dodger] [--scene 1|2]\n"
                 "                [--style eagle|tiger|dragon] [--level N] [--seeds N] [--jobs N]\n"
                 "                [--difficulty 1|2|3] [--energy E] [--rarity D]\n"
                 "       playtest --check [--scene S --style NAME]  every level must end\n"
                 "       playtest --table FILE [--seeds N] [--jobs N]  the balance table\n"
                 "       playtest --watch DIR --scene S --style NAME [--pilot P]\n"
                 "                [--invincible-from N] [--every SECONDS]  a whole list in a\n"
                 "                window, with screenshots into DIR\n");
    return 2;
}

// Matches the name against styleName for styles 1 to 3. An unknown name gives 0, which the caller
// rejects.
int styleNumber(const char* name) {
    for (int s = 1; s <= 3; s++)
        if (!std::strcmp(name, playtest::styleName(s))) return s;
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    playtest::Options o;
    std::string table, watchDir;
    bool check = false;
    for (int i = 1; i < argc; i++) {
        std::string a = argv[i];
        // v is the following argument, or null when this is the last one.
        const char* v = i + 1 < argc ? argv[i + 1] : nullptr;
        // Consumes v, parses it with atoi and accepts only a positive number. Text that isn't a
        // number parses as 0 and fails.
        auto number = [&](int& out) { return v && (out = std::atoi(v), ++i, out > 0); };
        bool ok = true;
        if (a == "--check") {
            check = true;
        } else if (a == "--pilot") {
            // ++i consumes the name, and its value is at least 2, so it counts as true.
            ok = v && playtest::pilotFromName(v, o.pilot) && ++i;
        } else if (a == "--style") {
            ok = v && (o.style = styleNumber(v)) > 0 && ++i;
        } else if (a == "--table") {
            // The comma expression stores the path, then ++i yields a nonzero value, which is
            // true.
            ok = v && (table = v, ++i);
        } else if (a == "--watch") {
            ok = v && (watchDir = v, ++i);
        } else if (a == "--scene") {
            ok = number(o.scene) && o.scene <= 2;
        } else if (a == "--level") {
            ok = number(o.level);
        } else if (a == "--seeds") {
            ok = number(o.seeds);
        } else if (a == "--jobs") {
            ok = number(o.jobs);
        } else if (a == "--difficulty") {
            ok = number(o.difficulty) && o.difficulty <= 3;
        } else if (a == "--invincible-from") {
            ok = number(o.invincibleFrom);
        } else if (a == "--energy") {
            int energy = 0;
            ok = number(energy) && energy <= 100;
            // The energy must be in 1..100 before it becomes the starting energy.
            o.startEnergy = float(energy);
        } else if (a == "--rarity") {
            ok = number(o.rarity) && o.rarity <= 2000;
        } else if (a == "--every") {
            ok = number(o.screenshotSeconds);
        } else {
            ok = false;
        }
        if (!ok) return usage();
    }
    // Modes are tried in order: --watch wins over --table, which wins over the plain report.
    // --check forces the invincible pilot.
    if (!watchDir.empty()) return playtest::watchList(o, watchDir);
    if (!table.empty()) return playtest::writeBalanceTable(o, table);
    if (check) o.pilot = playtest::Pilot::Invincible;
    return playtest::report(o, check);
}
