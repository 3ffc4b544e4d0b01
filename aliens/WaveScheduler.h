// The wave scheduler: runs a loaded level frame by frame and carries aliens between levels.
#pragma once

#include "aliens/AlienWave.h"

#include <cstdint>

struct sLevelState {
    float position = 0;     // the wave clock, counting down to -1
    int32_t layerCount = 0; // layers of the current wave
};

extern CAlienWave alienWave;
extern sLevelState levelState;
extern sWaveLayer transfereredAliens; // carried-over aliens: only the 32 alien slots are used
extern int32_t gCurrentAliensAlive;   // aliens alive this frame (bosses count 50)
extern int32_t gKamikazeInAction;     // aliens diving this frame
extern float razorLaserVolume;        // boss laser volume for this frame

// Loads the wave file at path (a full path) and sets the level up. On failure the level is left
// without aliens.
bool initAlienLevel(const char* path);
// Renders the layer paths and queues every alien on its path.
void preRenderSplines();
// Empties the rendered paths; with wipe also the aliens.
void freeLevel(bool wipe);
// One frame of the level; the wave clock runs only while titleX (the level title's x) is 100 or
// less.
void doLevel(long titleX);
void doLayerAction(long layer);
bool isLevelFinished();
void calculateBonusForSpline(long layer, sAlien* alien);
void storeRemainingAliens();
void clearRemainingAliens();
sAlien* findStoredAlien(long type);
sAlien* findAlien(long type);
bool hatchAlien(float x, float y);
void addMouse();
sAlien* giveMeAnAlienOnTheScreen();
void smartBombEveryOne();

// True once the layer's trigger has been reached by the wave clock.
bool layerStarted(long layer);
// The animation step run once per frame for every live alien.
void animateAlien(sAlien* alien);
// Heading in degrees from the ship to an alien: the rotation of aliens that face the ship.
float headingToShip(const sAlien* alien);
// Every value of the scheduler back to its start-of-run state (tests).
void resetWaveScheduler();
