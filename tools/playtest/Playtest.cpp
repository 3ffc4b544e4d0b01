// The playtest runner: a fresh game on a scripted platform, level n loaded in its first frame,
// and a frame hook that measures the level and feeds the pilot's keys into the script.
#include "tools/playtest/Playtest.h"

#include "aliens/Kamikaze.h"
#include "aliens/Spline.h"
#include "aliens/WaveScheduler.h"
#include "engine/KIniReader.h"
#include "engine/KMiscTools.h"
#include "engine/KSound.h"
#include "engine/KText.h"
#include "engine/KWindow.h"
#include "engine/platform/ScriptedPlatform.h"
#include "engine/platform/SdlPlatform.h"
#include "game/Game.h"
#include "game/Levels.h"
#include "game/Preferences.h"
#include "game/SoundRegistry.h"
#include "ship/CParticles.h"
#include "ship/CShip.h"
#include "tools/playtest/Pilots.h"

#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>

namespace playtest {
namespace {

// USB HID usage codes of the keys a pilot presses.
constexpr int kKeySpace = 44, kKeyRight = 79, kKeyLeft = 80, kKeyDown = 81, kKeyUp = 82;
constexpr int kKeyLeftShift = 225;

// The mouse stays where the ship starts, so it never steers.
constexpr int kMouseX = 400, kMouseY = 430;

// A death is counted once the energy has stayed at 0 this long (a praise message still paying
// out can bring the ship back, as in the game); the game-over screen would open soon after.
constexpr int kDeathFrames = 90;

platform::InputFrame inputOf(const Controls& c) {
    platform::InputFrame frame;
    frame.keys[kKeyLeft] = c.left;
    frame.keys[kKeyRight] = c.right;
    frame.keys[kKeyUp] = c.up;
    frame.keys[kKeyDown] = c.down;
    frame.keys[kKeySpace] = c.fire;
    frame.keys[kKeyLeftShift] = c.shield;
    frame.mouse.x = kMouseX;
    frame.mouse.y = kMouseY;
    return frame;
}

int liveAliens() {
    int count = 0;
    for (int l = 0; l < alienWave.getLayerCount(); l++)
        for (int s = 0; s < kSlotsPerLayer; s++) {
            const sAlien* a = alienWave.getPtrAlien(l, s);
            count += a->type > 1 && a->alive == 1;
        }
    return count;
}

// The run in progress, reached from the frame hook (a plain function).
struct Session {
    LevelRun run;
    platform::ScriptedPlatform* os = nullptr;
    FrameWatch watch;
    Flight flight{Pilot::Invincible, 1};
    Flight helper{Pilot::Invincible, 1}; // finishes a level the pilot lost
    BulletWatch bullets;
    std::vector<LevelOutcome> outcomes;
    LevelOutcome current;
    int frame = 0;      // frames of the whole run
    int levelStart = 0; // run frame at which the current level was loaded
    int deadFrames = 0;
    float lastEnergy = 0;
    bool helped = false;       // the helper flies the rest of this level
    int helpStart = 0;         // level frame at which it took over
    float energyAfterHelp = 0; // the ship's energy when the next level starts
    float continueEnergy = 0;  // what the game gives the ship at the start and after a continue
};

Session* session = nullptr;

void startLevel(Session& s, int level) {
    if (s.helped) mainShip->energy = s.energyAfterHelp;
    s.helped = false;
    s.current = LevelOutcome{};
    s.current.level = level;
    s.current.aliens = liveAliens();
    s.current.arrivalEnergy = mainShip->energy;
    s.levelStart = s.frame;
    s.deadFrames = 0;
    s.lastEnergy = mainShip->energy;
}

bool invincible(const Session& s) {
    return s.run.pilot == Pilot::Invincible ||
           (s.run.invincibleFrom > 0 && s.current.level >= s.run.invincibleFrom);
}

// In a whole list, a level the pilot lost is finished for it with the energy held full, and the
// next level starts with the energy the ship brought into the lost one (as if that level had been
// played again from its start until it went well), and never with less than a continue gives, so
// that one loss does not spoil the figures of every later level. A time-out keeps the energy the
// ship had.
void help(Session& s, bool dead) {
    s.helped = true;
    s.helpStart = s.current.frames;
    float kept = dead ? s.current.arrivalEnergy : mainShip->energy;
    s.energyAfterHelp = std::max(kept, s.continueEnergy);
}

// The pilot's own fate in the level: death, or time up. True when the run is over.
bool judgePilot(Session& s, float energy) {
    s.deadFrames = energy <= 0 ? s.deadFrames + 1 : 0;
    bool dead = s.deadFrames >= kDeathFrames;
    if (!dead && s.current.frames < s.run.frameLimit) return false;
    s.current.died = dead;
    s.current.timedOut = !dead;
    s.current.frames -= dead ? kDeathFrames : 0;
    if (!s.run.wholeList || invincible(s)) {
        s.outcomes.push_back(s.current);
        return true;
    }
    help(s, dead);
    return false;
}

// One frame has been shown; true when the run is over.
bool measure(Session& s) {
    int frames = s.frame - s.levelStart;
    if (!s.helped) s.current.frames = frames;
    s.current.enemyShots += s.bullets.update(s.frame);
    float energy = mainShip->energy;
    if (energy < s.lastEnergy && !s.helped) s.current.energyLost += s.lastEnergy - energy;
    if (gGameFinished || gCurrentLevel != s.current.level) {
        s.current.ended = true;
        // A ship whose energy ran out as the level ended is still lost: the game goes on to
        // its game-over screen in the next level.
        if (!s.helped && energy <= 0) {
            s.current.died = true;
            s.current.frames -= s.deadFrames;
            help(s, true);
        }
        s.current.cleared = !s.helped;
        s.outcomes.push_back(s.current);
        if (gGameFinished || !s.run.wholeList) return true;
        startLevel(s, gCurrentLevel);
        return false;
    }
    if (!s.helped) return judgePilot(s, energy);
    if (frames - s.helpStart < s.run.frameLimit) return false;
    s.outcomes.push_back(s.current); // not even with help: the level cannot be finished
    return true;
}

void onFrame() {
    Session& s = *session;
    s.frame++;
    if (s.frame == 1) {
        // The game starts at level 1; the level to test replaces it before its wave moves.
        if (s.run.level != 1) {
            gCurrentLevel = s.run.level;
            loadLevel(s.run.level);
            clearRemainingAliens(); // level 1's aliens would otherwise be carried over
        }
        s.continueEnergy = mainShip->energy;
        if (s.run.startEnergy > 0) mainShip->energy = s.run.startEnergy;
        if (s.run.rarity > 0) gDifficulty = s.run.rarity;
        startLevel(s, s.run.level);
        s.bullets.reset();
        return s.os->appendFrame(inputOf(Controls{}));
    }
    if (measure(s)) return KWindow::terminate();
    if (invincible(s) || s.helped) mainShip->energy = 100;
    s.lastEnergy = mainShip->energy;
    if (s.watch) s.watch(s.current.level, s.frame - s.levelStart);
    Flight& pilot = s.helped ? s.helper : s.flight;
    s.os->appendFrame(inputOf(pilot.decide(s.frame, s.bullets)));
}

// Every process-wide value of the game back to where a fresh run starts.
void resetEverything() {
    delete mainShip;
    delete cparticles;
    delete text_score;
    resetGameGlobals();
    resetShipGlobals();
    KMiscTools::resetForTests();
    KMiscTools::initMiscTools();
    KMiscTools::setFileSource(true);
    resetProcessCounters();
}

} // namespace

const char* pilotName(Pilot pilot) {
    switch (pilot) {
    case Pilot::Invincible:
        return "invincible";
    case Pilot::Naive:
        return "naive";
    case Pilot::Dodger:
        return "dodger";
    }
    return "?";
}

bool pilotFromName(const std::string& name, Pilot& out) {
    for (Pilot p : {Pilot::Invincible, Pilot::Naive, Pilot::Dodger})
        if (name == pilotName(p)) return out = p, true;
    return false;
}

const char* styleName(int style) {
    return style == 1 ? "eagle" : style == 2 ? "tiger" : "dragon";
}

std::vector<LevelOutcome> play(const LevelRun& run, bool video, const FrameWatch& watch) {
    std::unique_ptr<platform::SdlPlatform> screen;
    if (video) screen = std::make_unique<platform::SdlPlatform>();
    auto os = std::make_unique<platform::ScriptedPlatform>(screen.get());
    platform::install(os.get());
    resetEverything();
    if (!run.dataRoot.empty())
        std::snprintf(KMiscTools::currentAppPath, sizeof(KMiscTools::currentAppPath), "%s",
                      run.dataRoot.c_str());
    os->setClock(run.clock);
    os->audioDeviceWorks = false;
    // Two frames ahead: the hook writes the keys of the frame after next, a reaction a human
    // would envy.
    os->setScript({inputOf(Controls{}), inputOf(Controls{})});

    Session s;
    s.run = run;
    s.os = os.get();
    s.watch = watch;
    s.flight = Flight(run.pilot, run.style);
    s.helper = Flight(Pilot::Invincible, run.style);
    session = &s;

    KWindow::createGameWindow(800, 600, 16, true, "Velunor");
    initSound();
    preferences = defaultPreferences();
    preferences.scene = static_cast<int16_t>(run.scene);
    preferences.gameStyle = static_cast<int16_t>(run.style);
    preferences.difficultyLevel = static_cast<int16_t>(run.difficulty);
    gCurrentLevel = 1;
    gGameFinished = false;
    clearRemainingAliens();
    initKamikazes();
    gGameFrameHook = onFrame;
    doGame(static_cast<short>(run.style));
    gGameFrameHook = nullptr;
    freeSound();
    session = nullptr;
    resetEverything();
    platform::install(nullptr);
    return s.outcomes;
}

int levelCount(int scene, int style) {
    KMiscTools::initMiscTools();
    KMiscTools::setFileSource(true);
    char name[260], value[260], key[16];
    levelListPath(style, scene, name, sizeof(name));
    KIniReader list;
    if (!list.setIni(KMiscTools::makeFilePath(name))) return 0;
    int n = 0;
    for (;; n++) {
        std::snprintf(key, sizeof(key), "L%d", n + 1);
        if (!list.getString("DATA", key, value, sizeof(value))) break;
    }
    return n;
}

} // namespace playtest
