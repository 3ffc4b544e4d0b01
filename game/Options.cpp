// The options screen: one picture holding every label, grey markers drawn over it, and hit areas
// read with the mouse. It has no keyboard control.
#include "game/Options.h"

#include "engine/KGraphic.h"
#include "engine/KInput.h"
#include "engine/KMiscTools.h"
#include "engine/KSound.h"
#include "engine/KWindow.h"
#include "game/Game.h"
#include "game/Preferences.h"
#include "game/SoundRegistry.h"
#include "game/TitleMenu.h"

namespace {

// Every bound is exclusive.
struct Area {
    int x1, y1, x2, y2;
    bool contains(int x, int y) const { return x > x1 && x < x2 && y > y1 && y < y2; }
};

constexpr Area kMusicSlider{350, 166, 553, 191};
constexpr Area kEffectsSlider{350, 227, 553, 254};
constexpr Area kBack{674, 500, 800, 600};
constexpr Area kDifficultyAreas[3] = {
    {344, 350, 384, 413}, {434, 350, 480, 413}, {531, 350, 574, 413}};
constexpr Area kSceneAreas[2] = {{342, 471, 444, 520}, {466, 471, 574, 520}};
constexpr float kDifficultyMarkerX[3] = {359, 452, 548};
constexpr float kSceneMarkerX[2] = {390, 510};
constexpr float kMusicMarkerY = 172, kEffectsMarkerY = 234;
constexpr float kDifficultyMarkerY = 406, kSceneMarkerY = 515;
constexpr int kZoomFrames = 10; // the picture zooms in and no input counts

// The buttons that may still be held from the menu (Return is not among them).
bool optionsButtonDown() {
    return KInput::getLeftButtonState() || KInput::isPressed(KEY_SPACE) ||
           KInput::isPressed(KEY_Z) || KInput::isPressed(KEY_CONTROL) ||
           (isGamePad && (KInput::joyButtonN(0, 0) || KInput::joyButtonN(0, 1)));
}

// Black frames (rather than a bare event loop) keep the window alive while the player lets go.
void waitForOptionsButtonsUp() {
    KGraphic::setClearColor(0, 0, 0, 1);
    while (optionsButtonDown() && !KWindow::isQuit()) {
        KGraphic::setWorldView(0, 0, 0, 1, true);
        KWindow::flipBackBuffer(true);
    }
}

void drawPicture(KGraphic* picture, float blend) {
    KGraphic::setDefaultWorldView();
    picture->blitAlphaRectFx(0, 0, 800, 600, 0, 0, 0, 1 + (1 - blend), blend, false, false);
}

void drawMarker(float x, float y) {
    KGraphic::drawRect(x, y, x + 10, y + 10, 0.5f, 0.5f, 0.5f, 1);
}

void pressDifficulty(int x, int y) {
    for (int level = 1; level <= 3; level++) {
        if (!kDifficultyAreas[level - 1].contains(x, y) || preferences.difficultyLevel == level)
            continue;
        preferences.difficultyLevel = static_cast<int16_t>(level);
        play(snd_gotbonus);
    }
}

// 0 to 99 across the slider; the marker's stop turns the top values into 100.
void pressSlider(const Area& slider, int x, int y, int16_t& volume) {
    if (!slider.contains(x, y)) return;
    volume = static_cast<int16_t>(((x - 350) * 100) / 203);
    KSound::setGlobalVolumes(preferences.musicVolume, preferences.effectsVolume);
}

// A stored 97, 98 or 99 would put the marker past the slider's end: it stops there and the
// volume becomes 100.
void drawSlider(int16_t& volume, float y) {
    float p = 2.03f * static_cast<float>(volume) + 350;
    if (p > 545) {
        p = 545;
        volume = 100;
    }
    drawMarker(p, y);
}

// Any scene other than 1 is stored as 2.
void pressAndDrawScene(bool down, int x, int y) {
    for (int scene = 1; scene <= 2; scene++)
        if (down && kSceneAreas[scene - 1].contains(x, y))
            preferences.scene = static_cast<int16_t>(scene);
    if (preferences.scene != 1) preferences.scene = 2;
    drawMarker(kSceneMarkerX[preferences.scene - 1], kSceneMarkerY);
}

void drawDifficulty() {
    int level = preferences.difficultyLevel;
    if (level >= 1 && level <= 3) drawMarker(kDifficultyMarkerX[level - 1], kDifficultyMarkerY);
}

// One frame of the settled screen; false when back is clicked (the frame is not shown then).
bool optionsFrame(KGraphic* picture) {
    drawPicture(picture, 1);
    bool down = KInput::getLeftButtonState();
    int x = KInput::getMouseX(), y = KInput::getMouseY();
    if (down) {
        pressDifficulty(x, y);
        if (kBack.contains(x, y)) return false;
        pressSlider(kMusicSlider, x, y, preferences.musicVolume);
        pressSlider(kEffectsSlider, x, y, preferences.effectsVolume);
    }
    drawSlider(preferences.musicVolume, kMusicMarkerY);
    drawSlider(preferences.effectsVolume, kEffectsMarkerY);
    pressAndDrawScene(down, x, y);
    drawDifficulty();
    displayMouse();
    KWindow::flipBackBuffer(true);
    return true;
}

} // namespace

void doOptions() {
    play(snd_gotbonus);
    KGraphic* picture = new KGraphic();
    picture->loadPicture(KMiscTools::makeFilePath("data\\gfx\\options.bmp"), true, false);
    waitForOptionsButtonsUp();

    for (int i = 0; i < kZoomFrames && !KWindow::isQuit(); i++) {
        drawPicture(picture, 0.1f * static_cast<float>(i));
        KWindow::flipBackBuffer(true);
    }
    while (!KWindow::isQuit() && optionsFrame(picture)) {}

    delete picture;
    play(snd_gotbonus);
    // The click on back must not act on the menu.
    waitForOptionsButtonsUp();
}
