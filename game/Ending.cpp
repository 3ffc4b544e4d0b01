// The ending: the last frame fades out, then the style's picture and the congratulations text
// stay until the player presses a button.
#include "game/Ending.h"

#include "engine/KGraphic.h"
#include "engine/KMiscTools.h"
#include "engine/KWindow.h"
#include "game/Game.h"
#include "game/HeldPress.h"
#include "game/Preferences.h"
#include "game/SoundRegistry.h"
#include "ship/CShip.h"

namespace {

bool fireDown() {
    return mainShip && mainShip->anyButtonPressed();
}

KGraphic* loadImage(const char* name) {
    KGraphic* image = new KGraphic();
    image->loadPicture(KMiscTools::makeFilePath(name), true, false);
    return image;
}

// The frame just drawn, faded to black at blends 0.99 down to 0.01.
void fadeOutLastFrame() {
    KGraphic* capture = new KGraphic();
    capture->grabBackBuffer();
    for (int step = 99; step > 0; step--) {
        KGraphic::setClearColor(0, 0, 0, 1);
        KGraphic::setWorldView(0, 0, 0, 1, true);
        capture->blitAlphaRectFx(0, 0, 800, 600, 0, 0, 0, 1, 0.01f * static_cast<float>(step),
                                 false, false);
        KWindow::flipBackBuffer(true);
        if (KWindow::isQuit()) break;
    }
    delete capture;
}

// Null for a style outside 1 to 3: the background then stays undrawn.
KGraphic* loadStylePicture() {
    const char* const pictures[3] = {"data\\gfx\\eagle.bmp", "data\\gfx\\tiger.bmp",
                                     "data\\gfx\\dragon.bmp"};
    int style = preferences.gameStyle;
    return style >= 1 && style <= 3 ? loadImage(pictures[style - 1]) : nullptr;
}

void drawEnding(KGraphic* picture, KGraphic* text) {
    KGraphic::setDefaultWorldView();
    if (picture) picture->blitRect(0, 0, 800, 600, 0, 0, false, false);
    short x = preferences.gameStyle == 1 ? 280 : 20;
    text->blitAlphaRect(0, 0, text->getWidth(), text->getHeight(), x, 10, false, false);
}

} // namespace

void showEnd() {
    fadeOutLastFrame();
    gGameFinished = true;
    playMusic(KMiscTools::makeFilePath("data\\audio\\congrats.ogg"));
    KGraphic* picture = loadStylePicture();
    KGraphic* text = loadImage("data\\gfx\\congratext.tga");

    // Fire still held from the last level is let go before it may end the ending; the press that
    // ends it is left to the title menu, which ignores it until it is released.
    HeldPress fire;
    fire.arm(fireDown());
    do {
        drawEnding(picture, text);
        KWindow::flipBackBuffer(true);
    } while (!fire.fresh(fireDown()) && !KWindow::isQuit());

    delete snd_music;
    snd_music = nullptr;
    delete picture;
    delete text;
}
