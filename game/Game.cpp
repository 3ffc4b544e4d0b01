// The screen loops of a run: title menu, start of a game, the per-frame game loop and the pause.
#include "game/Game.h"

#include "aliens/AlienGraphics.h"
#include "aliens/Kamikaze.h"
#include "aliens/WaveScheduler.h"
#include "engine/KGraphic.h"
#include "engine/KInput.h"
#include "engine/KMiscTools.h"
#include "engine/KText.h"
#include "engine/KWindow.h"
#include "game/Ending.h"
#include "game/Fonts.h"
#include "game/Levels.h"
#include "game/Preferences.h"
#include "game/TitleMenu.h"
#include "ship/CParticles.h"
#include "ship/CShip.h"

#include <cstdlib>

void doMenu() {
    surf_mouse = new KGraphic();
    surf_mouse->loadPicture(KMiscTools::makeFilePath("data\\gfx\\mouse.tga"), true, false);
    if (!text_score)
        text_score = new KText(KMiscTools::makeFilePath("data\\gfx\\trebuchet.tga"), theTextFont);
    do {
        displayMenu();
        if (gCurrentMenu == 1 && !KWindow::isQuit()) playGame();
    } while (!KWindow::isQuit() && gCurrentMenu != 3);
    delete surf_mouse;
    surf_mouse = nullptr;
}

void playGame() {
    gGameFinished = false;
    gGameAbandoned = false;
    gCurrentLevel = 1;
    clearRemainingAliens();
    if (chooseGameStyle()) return;
    if (KWindow::isQuit()) return;
    initKamikazes();
    doGame(preferences.gameStyle);
}

// Shakes the background alone: a world view shifted by -4..3 in each direction (two separate
// draws of rand, so the order of evaluation is fixed).
static void applyEarthquake() {
    if (gEarthQuakeIntensity > 0) {
        gEarthQuakeIntensity -= 1;
        int dx = std::rand() % 8 - 4;
        int dy = std::rand() % 8 - 4;
        KGraphic::setWorldView(static_cast<float>(dx), static_cast<float>(dy), 0, 1, false);
    } else {
        KGraphic::setDefaultWorldView();
    }
}

// The opacity of the score read-out, 0 at the start of every game.
static float scoreOpacity = 0;

float scoreReadoutOpacity() {
    return scoreOpacity;
}

void doGame(short gameStyle) {
    initAlienGraphics();
    cparticles = new CParticles();
    mainShip = new CShip();
    messageX = 800;
    mainShip->resetShip(gameStyle);
    clearRemainingAliens();
    loadLevel(1);
    scoreOpacity = 0;

    // One frame, in this order; the background is drawn first and alone under the shake.
    while (!gGameAbandoned) {
        if (KInput::isPressed(KEY_P)) thepause();
        if (KInput::isPressed(KEY_ESCAPE)) mainShip->energy = 0;
        mainShip->setBackGround(gbackground, gscrpeed);
        mainShip->doInput();
        applyEarthquake();
        mainShip->displayBackGround();
        KGraphic::setDefaultWorldView();
        mainShip->displayShip();
        if (gGameFinished && cparticles->waitForExplosions()) {
            showEnd();
            break;
        }
        doLevel(static_cast<long>(messageX));
        mainShip->doTheAmmo();
        mainShip->doTruxton();
        displayScore(scoreOpacity);
        if (mainShip->displayBar()) break;
        displayWelcomeMessage();
        KWindow::flipBackBuffer(true);
        if (gGameFrameHook) gGameFrameHook();
        if (KWindow::isQuit()) break;
    }

    freeLevel(true);
    freeAlienGraphics();
    delete mainShip;
    mainShip = nullptr;
    delete cparticles;
    cparticles = nullptr;
}

// The frozen frame dimmed, and the notice blinking over it (hidden 50 frames, shown 51), for one
// frame.
static void drawPauseFrame(KGraphic* frozen, KGraphic* notice, int& blink) {
    KGraphic::setDefaultWorldView();
    frozen->blitRect(0, 0, 800, 600, 0, 0, false, false);
    KGraphic::drawRect(0, 0, 800, 600, 0, 0, 0, 0.5f);
    blink++;
    if (blink > 50) {
        float w = notice->getWidth(), h = notice->getHeight();
        notice->blitAlphaRect(0, 0, w, h, static_cast<short>((800 - w) / 2),
                              static_cast<short>((600 - h) / 2), false, false);
    }
    if (blink > 100) blink = 0;
}

// The pause keeps showing frames while it waits for P to be released, both after the press that
// opened it and after the one that closes it, so the window stays responsive and one press acts
// once however long it is held.
void thepause() {
    KGraphic* frozen = new KGraphic();
    frozen->grabBackBuffer();
    KGraphic* notice = new KGraphic();
    notice->loadPicture(KMiscTools::makeFilePath("data\\gfx\\paused.tga"), true, true);
    int blink = 0;
    bool released = false;
    while (!KWindow::isQuit()) {
        drawPauseFrame(frozen, notice, blink);
        bool held = KInput::isPressed(KEY_P);
        if (!held) released = true;
        if (held && released) break;
        KWindow::flipBackBuffer(true);
    }
    while (!KWindow::isQuit() && KInput::isPressed(KEY_P)) {
        drawPauseFrame(frozen, notice, blink);
        KWindow::flipBackBuffer(true);
    }
    delete notice;
    delete frozen;
}

void nextLevel() {
    gCurrentLevel += 1;
    loadLevel(gCurrentLevel);
}
