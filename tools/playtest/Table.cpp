// The balance table: every level of the six lists played by the three pilots, as Markdown.
#include "tools/playtest/Balance.h"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <map>
#include <sstream>

namespace playtest {
namespace {

// Frames of play per second, used to turn frame counts into seconds. For example, 5760 frames is
// 72 s.
constexpr float kFramesPerSecond = 80;
// These names are indexed by a level's world and scroll numbers. writeList clamps the index to
// 0..3 or 0..2, so an out-of-range number prints as the nearest end.
const char* const kWorlds[] = {"jungle", "sea", "lava", "planets"};
const char* const kScrolls[] = {"slow", "cruise", "fast"};

// What the runs of one pilot made of one level.
struct Tally {
    // runs counts every recorded outcome, while cleared and died add up the outcomes' own flags.
    // Because of that, cleared plus died need not equal runs.
    int runs = 0, cleared = 0, died = 0;
    // Each vector gets one entry per run, except shotRate. shotRate skips runs of zero seconds, so
    // it can be shorter than seconds.
    std::vector<float> seconds, lost, shotRate;
    std::vector<int> aliens;
};

// Orders by scene first and then by style, so the table prints every scene 1 list before any scene
// 2 list.
struct ListKey {
    int scene, style;
    bool operator<(const ListKey& o) const {
        return scene != o.scene ? scene < o.scene : style < o.style;
    }
};

using Tallies = std::map<ListKey, std::map<Pilot, std::vector<Tally>>>;

// The vector is taken by copy, so sorting leaves the tally untouched. An even count gives the
// upper middle value: {10, 20, 30, 40} gives index 2, which is 30. An empty vector gives T{}.
template <typename T> T median(std::vector<T> values) {
    if (values.empty()) return T{};
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// Strips the folder, a leading "level_" and everything from the first dot. For example,
// "music/level_sea.ogg" becomes "sea".
std::string musicName(const std::string& path) {
    size_t slash = path.find_last_of("\\/");
    std::string name = path.substr(slash == std::string::npos ? 0 : slash + 1);
    if (name.rfind("level_", 0) == 0) name = name.substr(6);
    size_t dot = name.find('.');
    return dot == std::string::npos ? name : name.substr(0, dot);
}

// "3/3 72 s −4": runs cleared, median seconds flown (to the clear or the death), median energy
// lost; a death shows as "died".
std::string cell(const Tally& t) {
    // Levels padded in by writeList have no runs, so they show as not reached.
    if (!t.runs) return "not reached";
    char text[96];
    // "mixed" covers any split, including runs that neither cleared nor died.
    const char* verdict = t.cleared == t.runs ? "cleared" : t.died == t.runs ? "died" : "mixed";
    std::snprintf(text, sizeof(text), "%s %d/%d, %.0f s, −%.0f", verdict, t.cleared, t.runs,
                  double(median(t.seconds)), double(median(t.lost)));
    return text;
}

// The level where the pilot first lost a run, for the summary of a list.
std::string firstLoss(const std::vector<Tally>& levels) {
    // Levels with zero runs never count as a loss, because 0 < 0 is false.
    for (size_t i = 0; i < levels.size(); i++)
        if (levels[i].cleared < levels[i].runs)
            return "first loss at level " + std::to_string(i + 1) + " (" +
                   std::to_string(levels[i].runs - levels[i].cleared) + " of " +
                   std::to_string(levels[i].runs) + " runs)";
    return "clears every level in every run";
}

// outcomes[i] holds the levels played by runs[i], so both vectors must be the same length. The
// result groups tallies by list, then pilot, then level index.
Tallies tally(const std::vector<LevelRun>& runs,
              const std::vector<std::vector<LevelOutcome>>& outcomes) {
    Tallies all;
    for (size_t i = 0; i < runs.size(); i++) {
        const LevelRun& r = runs[i];
        auto& levels = all[{r.scene, r.style}][r.pilot];
        for (const LevelOutcome& l : outcomes[i]) {
            // Levels are numbered from 1. An outcome at 0 or below is dropped.
            if (l.level < 1) continue;
            // Grows on demand, so the vector's length is the highest level seen, with untouched
            // tallies left empty in between.
            if (levels.size() < size_t(l.level)) levels.resize(size_t(l.level));
            Tally& t = levels[size_t(l.level - 1)];
            float seconds = float(l.frames) / kFramesPerSecond;
            t.runs++;
            t.cleared += l.cleared;
            t.died += l.died;
            t.seconds.push_back(seconds);
            t.lost.push_back(l.energyLost);
            t.aliens.push_back(l.aliens);
            // The guard avoids dividing by zero for a run that lasted no frames.
            if (seconds > 0) t.shotRate.push_back(float(l.enemyShots) / seconds);
        }
    }
    return all;
}

// pilots is non-const because operator[] may insert a missing pilot and resize changes the length.
void writeList(std::ostream& out, ListKey key, std::map<Pilot, std::vector<Tally>>& pilots) {
    std::vector<LevelEntry> levels = readList(key.scene, key.style);
    out << "\n## Scene " << key.scene << ", " << styleName(key.style) << "\n\n";
    out << "| # | title | world, scroll | music | D | K | aliens | shots/s | clear s | naive | "
           "dodger |\n|---|---|---|---|---|---|---|---|---|---|---|\n";
    // Fits every pilot's tallies to the list length. Missing levels become empty tallies, and
    // outcomes past the end are dropped.
    for (Pilot p : {Pilot::Invincible, Pilot::Naive, Pilot::Dodger})
        pilots[p].resize(levels.size());
    for (size_t i = 0; i < levels.size(); i++) {
        const LevelEntry& e = levels[i];
        const Tally& hunter = pilots[Pilot::Invincible][i];
        const Tally& dodger = pilots[Pilot::Dodger][i];
        char figures[96];
        // D and K come from the list. The aliens figure is the invincible pilot's median, and
        // shots/s is the dodger's median.
        std::snprintf(figures, sizeof(figures), "%d | %d | %d | %.1f | ", e.rarity, e.dives,
                      median(hunter.aliens), double(median(dodger.shotRate)));
        // The column reads "never" when the invincible pilot cleared the level in none of its
        // runs.
        std::string clear = hunter.cleared ? std::to_string(int(median(hunter.seconds))) : "never";
        out << "| " << i + 1 << " | " << e.title << " | " << kWorlds[std::clamp(e.world, 0, 3)]
            << ", " << kScrolls[std::clamp(e.scroll, 0, 2)] << " | " << musicName(e.music) << " | "
            << figures << clear << " | " << cell(pilots[Pilot::Naive][i]) << " | " << cell(dodger)
            << " |\n";
    }
    out << "\nNaive: " << firstLoss(pilots[Pilot::Naive])
        << ". Dodger: " << firstLoss(pilots[Pilot::Dodger]) << ".\n";
}

} // namespace

// Each pilot gets its own copy of the options, with level reset to 0 and one seed for the
// invincible pilot or o.seeds for the others. Returns 1 if the file can't be written and 0
// otherwise.
int writeBalanceTable(const Options& o, const std::string& path) {
    std::vector<LevelRun> runs;
    for (Pilot pilot : {Pilot::Invincible, Pilot::Naive, Pilot::Dodger}) {
        Options each = o;
        each.pilot = pilot;
        each.level = 0;
        each.seeds = pilot == Pilot::Invincible ? 1 : o.seeds;
        for (const LevelRun& r : chosenRuns(each)) runs.push_back(r);
    }
    // outcomes runs parallel to runs, which tally relies on.
    auto outcomes = playAll(runs, o.jobs);
    Tallies all = tally(runs, outcomes);
    std::ostringstream out;
    out << "# Balance of the level lists\n\n"
        << "Written by `playtest --table` (`cmake --build build --target balance_table`): every "
           "list played\nfrom its first level to its last on normal difficulty, once by the "
           "invincible pilot and in\n"
        << o.seeds
        << " runs by the naive and the dodging pilots (each run with other random numbers). A "
           "pilot that\nloses a level has it finished for it and starts the next one with the "
           "energy it brought into\nthe lost one.\n\n"
           "D is the fire rarity and K the most divers, from the list; aliens, those of the "
           "wave; shots/s,\nthe enemy bullets and eggs launched per second while the dodger "
           "flew; clear s, the seconds\nthe invincible pilot needed. For the naive and the "
           "dodger: cleared in every run, died in every\nrun, or mixed; then the runs cleared, "
           "the median seconds flown (to the clear or to the death)\nand the median energy "
           "lost.\n";
    // The map's ListKey order sets the order of the sections.
    for (auto& [key, pilots] : all) writeList(out, key, pilots);
    std::ofstream file(path, std::ios::trunc);
    file << out.str();
    // Checked after writing, so this catches a failed open as well as a failed write.
    if (!file) {
        std::fprintf(stderr, "playtest: cannot write %s\n", path.c_str());
        return 1;
    }
    std::printf("playtest: wrote %s\n", path.c_str());
    return 0;
}

} // namespace playtest
