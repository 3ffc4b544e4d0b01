// The spine of the program: the process-wide game globals and the screen loops of a run.
#pragma once

#include <cstdint>

class KWindow;
class KText;
class KGraphic;
class KIniReader;
class CShip;
class CParticles;

extern KWindow* gameWindow;
extern CShip* mainShip;        // exists only while doGame runs
extern CParticles* cparticles; // exists only while doGame runs; made before mainShip
extern int32_t gCurrentLevel;
extern bool gGameFinished;
// Set when the game cannot go on (its level list cannot be read): back to the menu, no bonus
// and no high score.
extern bool gGameAbandoned;
extern float gEarthQuakeIntensity; // frames of background shake still to run
extern int32_t gbackground;        // background kind of the current level
extern int32_t gscrpeed;           // scroll mode of the current level
extern float messageX;             // level title: x position
extern float messageSpeed;         // level title: slide angle while in, speed while leaving
extern int32_t messageTimer;       // level title: 0 while sliding in, then frames shown
extern char coolMessage[512];      // level title text
extern int32_t gDifficulty;        // fire rarity of the level
extern int32_t gDifficultyReal;    // fire rarity in force this frame
extern int32_t difficulty[4];      // kamikaze limit and alien tuning values
// rand() % range, where a range below 1 (a small fire rarity divided down to 0) is taken as 1,
// so the draw is always 0.
int roll(int32_t range);
extern int32_t gCurrentMenu; // 1 play, 2 options, 3 quit
extern bool isWindowed;
extern bool isGamePad;
extern KText* text_score;     // the game's text font, made once by doMenu
extern KGraphic* surf_mouse;  // the menus' pointer image
extern KIniReader kiniLevels; // reader of the level list

// Called after each game frame is shown (replay recording and checking); null in play.
using GameFrameHook = void (*)();
extern GameFrameHook gGameFrameHook;

// Every global above (and the preferences) back to its start-of-run value (tests).
void resetGameGlobals();
// The aliens', the window's and the sounds' process-wide counters back to where a freshly started
// program finds them: a run that follows another in one process (tests, the playtest) must not
// inherit them.
void resetProcessCounters();

void doMenu();
void playGame();
void doGame(short gameStyle);
void thepause();
void nextLevel();
void displayWelcomeMessage();
void drawYellowString(const char* text, float x, float y);

// One frame's score read-out; the opacity lives in the game loop and starts at 0 per game.
void displayScore(float& opacity);
float scoreReadoutOpacity();
