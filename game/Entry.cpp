// Start-up and shut-down of a run, and the replay options around it.
#include "game/Entry.h"

#include "engine/KGraphic.h"
#include "engine/KInput.h"
#include "engine/KMiscTools.h"
#include "engine/KText.h"
#include "engine/KWindow.h"
#include "engine/platform/Replay.h"
#include "engine/platform/Signals.h"
#include "game/CommandLine.h"
#include "game/Game.h"
#include "game/Launcher.h"
#include "game/Preferences.h"
#include "game/Replays.h"
#include "game/SoundRegistry.h"

#include <cinttypes>
#include <cstdio>

// Set by --frame-report.
static bool reportFrames = false;

bool runGame(bool usePreferencesFile) {
    gameWindow = new KWindow();
    // The window is 800 by 600 at 16 bits, and windowed or full screen follows isWindowed. On
    // failure nothing else is set up yet, so only the window object is undone.
    if (!gameWindow->createGameWindow(800, 600, 16, isWindowed, "Velunor")) {
        // Nothing to play in: no display, or none that gives an OpenGL context.
        std::fprintf(stderr, "velunor: the game window could not be opened\n");
        delete gameWindow;
        gameWindow = nullptr;
        return false;
    }
    KWindow::setEventHook(muteKeyEvent);
    KGraphic::setGraphicQuality(true);
    KWindow::setMaxFrameRate(80);
    // Frame timing starts only once the window exists. It is printed after the window is deleted,
    // so it covers the whole run.
    if (reportFrames) KWindow::startFrameReport();
    KInput::hidePointer();
    KGraphic::setGraphicQuality(true);
    initSound();
    if (usePreferencesFile)
        loadPrefs();
    else
        preferences = defaultPreferences();
    // Pad 0 is enabled just around the menu and the game, and it is disabled again before sound is
    // freed.
    if (isGamePad) KInput::joyEnable(0);
    doMenu();
    if (usePreferencesFile) savePrefs(); // the one write, also when the window was closed
    if (isGamePad) KInput::joyDisable(0);
    freeSound();
    delete text_score; // kept from the first menu to the end of the run
    text_score = nullptr;
    KInput::showPointer();
    // The event hook is cleared before the window it was set on is deleted.
    KWindow::setEventHook(nullptr);
    delete gameWindow;
    gameWindow = nullptr;
    if (reportFrames) std::fprintf(stderr, "velunor: %s\n", KWindow::frameReport().c_str());
    return true;
}

static int recordRun(const char* path) {
    // The recorder is built around the platform in use and installed in its place for this run.
    // install(nullptr) switches back.
    platform::RecordingPlatform recorder(platform::current());
    platform::install(&recorder);
    beginReplayRecording(recorder);
    bool ran = runGame(false);
    // Recording is ended and finished even when the window failed, so the platform is restored
    // before 1 is returned. No file is written in that case.
    endReplay();
    recorder.finish();
    platform::install(nullptr);
    if (!ran) return 1;
    if (!platform::saveReplay(path, recorder.replay())) {
        std::fprintf(stderr, "velunor: could not write the replay %s\n", path);
        return 1;
    }
    // The frame count, and the state hash taken at hashFrame, are the values a later --replay
    // compares against.
    std::printf("velunor: recorded %zu frames into %s (state %016" PRIx64 " at frame %u)\n",
                recorder.replay().frames.size(), path, recorder.replay().stateHash,
                recorder.replay().hashFrame);
    return 0;
}

static int playRun(const char* path) {
    platform::Replay replay;
    if (!platform::loadReplay(path, replay)) {
        std::fprintf(stderr, "velunor: %s is not a readable replay\n", path);
        return 1;
    }
    platform::ReplayPlatform player(replay, &platform::current());
    platform::install(&player);
    beginReplayCheck(player, replay.hashFrame);
    bool ran = runGame(false);
    endReplay();
    platform::install(nullptr);
    if (!ran) return 1;
    // The replay matches only when the run reached the recorded frame and the hash there equals
    // the recorded one. A run that ended earlier counts as having gone another way.
    bool same = replayCheckReached() && replayCheckHash() == replay.stateHash;
    std::printf("velunor: replay %s: state %016" PRIx64 " at frame %u, recorded %016" PRIx64
                " (%s)\n",
                path, replayCheckHash(), replay.hashFrame, replay.stateHash,
                same ? "same game" : "the game went another way");
    return same ? 0 : 1;
}

int velunorMain(int argc, char** argv) {
    // End signals are caught before the options are parsed or any window opens, so a request
    // during start-up is still counted.
    platform::catchEndSignals();
    KMiscTools::initMiscTools();
    KMiscTools::setFileSource(true);
    CommandLine line = parseCommandLine(argc, argv);
    // This is set before the switch, so recorded and replayed runs honour --frame-report too.
    reportFrames = line.frameReport;
    switch (line.action) {
    case CommandLine::Action::Wrong:
        std::fprintf(stderr, "velunor: %s\n", line.error.c_str());
        return 2;
    case CommandLine::Action::Help:
        std::fputs(helpText(KMiscTools::makeFilePath("data")).c_str(), stdout);
        return 0;
    case CommandLine::Action::Version:
        std::fputs(versionText().c_str(), stdout);
        return 0;
    // Recorded and replayed runs never show the launcher: they play in a window of the
    // automatic size and read the pads, so that a replay reads the pad events it holds.
    case CommandLine::Action::Record:
        isGamePad = true;
        return recordRun(line.file.c_str());
    case CommandLine::Action::Replay:
        isGamePad = true;
        return playRun(line.file.c_str());
    case CommandLine::Action::Play:
        break;
    }
    // --play-now skips the launcher and uses its stored settings. Otherwise, closing the launcher
    // without choosing to play exits with status 0.
    if (line.playNow)
        useStoredDlgPreferences();
    else if (!ShowWelcomeDialog())
        return 0;
    // The status is 1 only when the game window could not be opened.
    return runGame() ? 0 : 1;
}
