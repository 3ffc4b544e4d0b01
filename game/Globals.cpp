// The process-wide game globals and their start-of-run values.
#include "aliens/AlienLife.h"
#include "aliens/Specials.h"
#include "aliens/WaveScheduler.h"
#include "engine/KIniReader.h"
#include "engine/KSound.h"
#include "engine/KWindow.h"
#include "game/Game.h"
#include "game/Launcher.h"
#include "game/Preferences.h"
#include "game/SoundRegistry.h"
#include "game/TitleMenu.h"

#include <algorithm>
#include <cstdlib>

// These are the start-of-run values; resetGameGlobals assigns the same ones, so a changed
// initializer must be changed there too.
KWindow* gameWindow = nullptr;
CShip* mainShip = nullptr;
CParticles* cparticles = nullptr;
int32_t gCurrentLevel = 9;
bool gGameFinished = false;
bool gGameAbandoned = false;
float gEarthQuakeIntensity = 0;
int32_t gbackground = 0;
int32_t gscrpeed = 0;
float messageX = 800.0f;
float messageSpeed = 0;
int32_t messageTimer = 0;
char coolMessage[512] = "";
int32_t gDifficulty = 600;
int32_t gDifficultyReal = 600;
// loadLevel overwrites difficulty[0] with each level's dive count.
int32_t difficulty[4] = {2, 2, 20, 140};
int32_t gCurrentMenu = 1;
bool isWindowed = true;
bool isGamePad = false;
KText* text_score = nullptr;
KGraphic* surf_mouse = nullptr;
KIniReader kiniLevels;
GameFrameHook gGameFrameHook = nullptr;

// Pointers are set to null, not deleted, so whatever they held must be released first. It also
// restores the full-screen request and both preference records.
void resetGameGlobals() {
    gameWindow = nullptr;
    mainShip = nullptr;
    cparticles = nullptr;
    gCurrentLevel = 9;
    gGameFinished = false;
    gGameAbandoned = false;
    gEarthQuakeIntensity = 0;
    gbackground = 0;
    gscrpeed = 0;
    messageX = 800.0f;
    messageSpeed = 0;
    messageTimer = 0;
    coolMessage[0] = 0;
    gDifficulty = 600;
    gDifficultyReal = 600;
    difficulty[0] = 2;
    difficulty[1] = 2;
    difficulty[2] = 20;
    difficulty[3] = 140;
    gCurrentMenu = 1;
    gFullScreenRequest = false;
    isWindowed = true;
    isGamePad = false;
    text_score = nullptr;
    surf_mouse = nullptr;
    gGameFrameHook = nullptr;
    preferences = defaultPreferences();
    dlgPreferences = kDefaultDlgPreferences;
}

// Leaves the globals above alone; it resets the wave, alien and special state and the test state
// of the window, the sound and the sound registry.
void resetProcessCounters() {
    resetWaveScheduler();
    resetAlienLife();
    resetSpecials();
    KWindow::resetForTests();
    KSound::resetForTests();
    resetSoundRegistryForTests();
}

// Gives a value from 0 to range-1. A range of 0 or less is taken as 1, giving 0, so there is no
// division by zero. loadLevel seeds std::rand.
int roll(int32_t range) {
    return std::rand() % std::max<int32_t>(1, range);
}
