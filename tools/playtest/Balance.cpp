// Running many playtests, printing their outcomes, and the balance table of all six lists.
#include "tools/playtest/Balance.h"

#include "aliens/AlienWave.h"
#include "engine/KIniReader.h"
#include "engine/KMiscTools.h"
#include "engine/platform/Files.h"
#include "game/Levels.h"

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <memory>
#include <sstream>

namespace playtest {
namespace {

// At this rate seconds(160) gives 2.0.
constexpr float kFramesPerSecond = 80;

// levelKey('L', 3) gives "L3", the form of key used in the list file.
std::string levelKey(char letter, int n) {
    return std::string(1, letter) + std::to_string(n);
}

std::string waveTitle(const std::string& wave) {
    std::vector<uint8_t> bytes;
    auto loaded = std::make_unique<CAlienWave>();
    // Reads at most kWaveFileSize + 1 bytes; a file that cannot be read or loaded gives the title
    // "?".
    if (!platform::readWholeFile(KMiscTools::makeFilePath(wave.c_str()), bytes,
                                 kWaveFileSize + 1) ||
        !loaded->loadFromMemory(bytes.data(), bytes.size()))
        return "?";
    return loaded->getTitle();
}

// Writes one line per level, prefixed with the run index so lines from a worker's file can be
// sorted back to their runs; readOutcomes must read these eleven fields in the same order.
void writeOutcomes(FILE* out, size_t run, const std::vector<LevelOutcome>& outcomes) {
    for (const LevelOutcome& o : outcomes)
        std::fprintf(out, "%zu %d %d %d %d %d %d %.3f %.3f %d %d\n", run, o.level, o.ended,
                     o.cleared, o.died, o.timedOut, o.frames, double(o.arrivalEnergy),
                     double(o.energyLost), o.aliens, o.enemyShots);
}

void readOutcomes(FILE* in, std::vector<std::vector<LevelOutcome>>& out) {
    // The worker wrote through its own copy of the stream, so reading has to start again from the
    // beginning of the shared file.
    std::rewind(in);
    size_t run;
    int ended, cleared, died, timedOut;
    double arrival, lost;
    LevelOutcome o;
    // Stops at the first line that does not give all eleven fields; the flags travel as ints and
    // the energies as doubles.
    while (std::fscanf(in, "%zu %d %d %d %d %d %d %lf %lf %d %d", &run, &o.level, &ended, &cleared,
                       &died, &timedOut, &o.frames, &arrival, &lost, &o.aliens,
                       &o.enemyShots) == 11) {
        o.ended = ended, o.cleared = cleared, o.died = died, o.timedOut = timedOut;
        o.arrivalEnergy = float(arrival), o.energyLost = float(lost);
        // A run index outside the results is dropped.
        if (run < out.size()) out[run].push_back(o);
    }
}

// The (scene, style) pairs chosen: one list, the three of a scene, or all six.
std::vector<std::pair<int, int>> chosenLists(const Options& o) {
    std::vector<std::pair<int, int>> lists;
    // A scene or style of 0 means all of them: scene 2 with style 0 gives (2,1), (2,2) and (2,3).
    for (int scene = 1; scene <= 2; scene++)
        for (int style = 1; style <= 3; style++)
            if ((!o.scene || o.scene == scene) && (!o.style || o.style == style))
                lists.push_back({scene, style});
    return lists;
}

float seconds(int frames) {
    return float(frames) / kFramesPerSecond;
}

// Sorts a copy; for an even count it returns the upper of the two middle values, so {3, 1, 2, 4}
// gives 3, and an empty list gives T{}.
template <typename T> T median(std::vector<T> values) {
    if (values.empty()) return T{};
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

} // namespace

std::vector<LevelEntry> readList(int scene, int style) {
    // File lookup is set up on each call, before the list path is resolved.
    KMiscTools::initMiscTools();
    KMiscTools::setFileSource(true);
    char name[260], value[260];
    levelListPath(style, scene, name, sizeof(name));
    KIniReader list;
    std::vector<LevelEntry> levels;
    // A list file that cannot be opened gives no levels, which report treats as a missing data
    // folder.
    if (!list.setIni(KMiscTools::makeFilePath(name))) return levels;
    // Levels are read as L1, L2 and so on until the first missing L key; M is optional, and D, K,
    // B and S are read as numbers.
    for (int n = 1;; n++) {
        if (!list.getString("DATA", levelKey('L', n).c_str(), value, sizeof(value))) break;
        LevelEntry e;
        e.wave = value;
        e.title = waveTitle(e.wave);
        if (list.getString("DATA", levelKey('M', n).c_str(), value, sizeof(value))) e.music = value;
        e.rarity = int(list.getValue("DATA", levelKey('D', n).c_str()));
        e.dives = int(list.getValue("DATA", levelKey('K', n).c_str()));
        e.world = int(list.getValue("DATA", levelKey('B', n).c_str()));
        e.scroll = int(list.getValue("DATA", levelKey('S', n).c_str()));
        levels.push_back(e);
    }
    return levels;
}

namespace {
constexpr uint64_t kFirstClock = 1000000, kClockStep = 7777777;
}

uint64_t seedClock(int seed) {
    // Seed 2 gives 1000000 + 2 × 7777777 = 16555554, and seedOf maps that clock back to 2.
    return kFirstClock + uint64_t(seed) * kClockStep;
}

int seedOf(uint64_t clock) {
    return int((clock - kFirstClock) / kClockStep);
}

std::vector<std::vector<LevelOutcome>> playAll(const std::vector<LevelRun>& runs, int jobs) {
    std::vector<std::vector<LevelOutcome>> outcomes(runs.size());
    // Jobs are held to 1..number of runs; with no runs this still gives 1, and the loop plays
    // nothing.
    jobs = std::max(1, std::min(jobs, int(runs.size())));
    if (jobs == 1) {
        for (size_t i = 0; i < runs.size(); i++) outcomes[i] = play(runs[i]);
        return outcomes;
    }
    // The game's state is process-wide, so each worker is a process of its own.
    std::vector<FILE*> files;
    std::vector<pid_t> workers;
    for (int j = 0; j < jobs; j++) {
        FILE* file = std::tmpfile();
        // If a temporary file cannot be made, fewer workers start, and the runs meant for the
        // missing ones keep no outcomes.
        if (!file) break;
        // stdout is flushed before fork so that text still in its buffer is not printed a second
        // time by the child.
        std::fflush(stdout);
        pid_t pid = fork();
        if (pid == 0) {
            // Worker j plays runs j, j + jobs and so on: with 3 jobs and 8 runs, worker 0 plays
            // runs 0, 3 and 6.
            for (size_t i = size_t(j); i < runs.size(); i += size_t(jobs))
                writeOutcomes(file, i, play(runs[i]));
            std::fflush(file);
            // _exit leaves without running exit handlers or flushing the buffers copied from the
            // parent; the file was flushed just above.
            _exit(0);
        }
        files.push_back(file);
        if (pid > 0) workers.push_back(pid);
    }
    // Every worker must finish before any file is read, or its outcomes could be partial.
    for (pid_t pid : workers) waitpid(pid, nullptr, 0);
    for (FILE* file : files) {
        readOutcomes(file, outcomes);
        std::fclose(file);
    }
    return outcomes;
}

std::vector<LevelRun> chosenRuns(const Options& o) {
    std::vector<LevelRun> runs;
    for (auto [scene, style] : chosenLists(o))
        for (int seed = 0; seed < o.seeds; seed++) {
            LevelRun r;
            // Level 0 means the whole list starting from level 1; otherwise only the given level
            // is played.
            r.scene = scene, r.style = style, r.level = o.level ? o.level : 1;
            r.difficulty = o.difficulty, r.pilot = o.pilot, r.clock = seedClock(seed);
            r.wholeList = !o.level;
            r.startEnergy = o.startEnergy;
            r.rarity = o.rarity;
            runs.push_back(r);
        }
    return runs;
}

const char* fate(const LevelOutcome& l) {
    // Cleared outranks died, and died outranks a time-out ("held"); a level with none of these is
    // "stuck".
    return l.cleared ? "cleared" : l.died ? "died" : l.timedOut ? "held" : "stuck";
}

int report(const Options& o, bool check) {
    std::vector<LevelRun> runs = chosenRuns(o);
    auto outcomes = playAll(runs, o.jobs);
    int failed = 0;
    for (size_t i = 0; i < runs.size(); i++) {
        const LevelRun& r = runs[i];
        // One level is expected when a level was chosen, otherwise the list's length; zero means
        // the list could not be read.
        int expected = o.level ? 1 : int(readList(r.scene, r.style).size());
        if (expected == 0) {
            std::fprintf(stderr, "playtest: no level list (is the data folder built?)\n");
            return 1;
        }
        for (const LevelOutcome& l : outcomes[i]) {
            std::printf("scene %d %-6s seed %d level %2d  %-10s %-7s %6.1f s  arrived with %5.1f  "
                        "lost %5.1f  aliens %3d  shots %4d\n",
                        r.scene, styleName(r.style), seedOf(r.clock), l.level, pilotName(r.pilot),
                        fate(l), double(seconds(l.frames)), double(l.arrivalEnergy),
                        double(l.energyLost), l.aliens, l.enemyShots);
            // Each level that did not end counts as one failure.
            failed += !l.ended;
        }
        int played = int(outcomes[i].size());
        if (played < expected) {
            std::printf("scene %d %-6s seed %d: the run stopped after %d of %d levels\n", r.scene,
                        styleName(r.style), seedOf(r.clock), played, expected);
            // A run that stopped early adds one more failure only when it played nothing or its
            // last level ended, since a last level that did not end was already counted.
            failed += played == 0 || outcomes[i].back().ended;
        }
    }
    if (check && failed) std::printf("playtest: %d level(s) did not end\n", failed);
    // Failures change the exit code only in check mode.
    return check && failed ? 1 : 0;
}

} // namespace playtest
