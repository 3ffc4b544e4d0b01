// The options screen: one picture holding every label, grey markers drawn over it, hit areas read
// with the mouse, and a focus mark that the keys and the pad move between the controls.
#include "game/Options.h"

#include "engine/KGraphic.h"
#include "engine/KInput.h"
#include "engine/KMiscTools.h"
#include "engine/KSound.h"
#include "engine/KWindow.h"
#include "game/Game.h"
#include "game/HeldPress.h"
#include "game/Preferences.h"
#include "game/SoundRegistry.h"
#include "game/TitleMenu.h"

#include <algorithm>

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

// The controls in the order the focus moves through them.
enum Control { kOnMusic, kOnEffects, kOnDifficulty, kOnScene, kOnBack, kControlCount };
// The focus mark's frame around each control; a moving pointer inside one takes the focus there.
constexpr Area kFocusFrames[kControlCount] = {{234, 158, 584, 200},
                                              {234, 220, 584, 262},
                                              {334, 306, 592, 428},
                                              {338, 432, 576, 532},
                                              {677, 513, 795, 587}};
constexpr int kPadBackButton = 4; // a game controller's Back
constexpr int kVolumeStep = 5;
// A held arrow on a slider steps again after this many frames, then every few frames.
constexpr int kRepeatDelay = 24, kRepeatEvery = 4;

struct OptionsState {
    int focus = kOnMusic;
    HeldPress buttons; // held from the menu: no button nor click counts until it is let go
    HeldPress leaving; // Escape or the pad's back button
    bool activateHeld = false;
    bool upHeld = false, downHeld = false;
    int sideFrames = 0; // frames left or right has been held
    int lastX = 0, lastY = 0;
};

bool padButtons(long first, long second) {
    return isGamePad && (KInput::joyButtonN(0, first) || KInput::joyButtonN(0, second));
}

// Return or fire activates the focused control.
bool activateKeysDown() {
    return KInput::isPressed(KEY_RETURN) || KInput::isPressed(KEY_SPACE) ||
           KInput::isPressed(KEY_Z) || KInput::isPressed(KEY_CONTROL) || padButtons(0, 1);
}

bool anyButtonDown() {
    return KInput::getLeftButtonState() || activateKeysDown();
}

bool leaveKeysDown() {
    return KInput::isPressed(KEY_ESCAPE) || (isGamePad && KInput::joyButtonN(0, kPadBackButton));
}

// What the player holds as the screen opens is noted, so that only new presses act; the pointer
// resting where the menu left it does not take the focus either.
OptionsState openState() {
    OptionsState state;
    state.buttons.arm(anyButtonDown());
    state.leaving.arm(leaveKeysDown());
    state.activateHeld = activateKeysDown();
    state.lastX = KInput::getMouseX();
    state.lastY = KInput::getMouseY();
    return state;
}

// While the picture zooms in nothing acts, but presses and releases are still followed.
void watchInput(OptionsState& state) {
    state.buttons.fresh(anyButtonDown());
    state.leaving.fresh(leaveKeysDown());
    state.activateHeld = activateKeysDown();
}

void drawPicture(KGraphic* picture, float blend) {
    KGraphic::setDefaultWorldView();
    picture->blitAlphaRectFx(0, 0, 800, 600, 0, 0, 0, 1 + (1 - blend), blend, false, false);
}

void drawMarker(float x, float y) {
    KGraphic::drawRect(x, y, x + 10, y + 10, 0.5f, 0.5f, 0.5f, 1);
}

void drawFrame(const Area& a, float width, float r, float g, float b) {
    float x1 = static_cast<float>(a.x1), y1 = static_cast<float>(a.y1);
    float x2 = static_cast<float>(a.x2), y2 = static_cast<float>(a.y2);
    KGraphic::drawRect(x1, y1, x2, y1 + width, r, g, b, 1);
    KGraphic::drawRect(x1, y2 - width, x2, y2, r, g, b, 1);
    KGraphic::drawRect(x1, y1 + width, x1 + width, y2 - width, r, g, b, 1);
    KGraphic::drawRect(x2 - width, y1 + width, x2, y2 - width, r, g, b, 1);
}

// Gold, the screen's accent (its stars and back button), inside a dark edge so that it shows on
// the panel and on the background alike.
void drawFocus(int focus) {
    const Area& frame = kFocusFrames[focus];
    drawFrame(frame, 4, 0.01f, 0.02f, 0.05f);
    drawFrame({frame.x1 + 1, frame.y1 + 1, frame.x2 - 1, frame.y2 - 1}, 2, 1.0f, 0.78f, 0.25f);
}

void setDifficulty(int level) {
    if (preferences.difficultyLevel == level) return;
    preferences.difficultyLevel = static_cast<int16_t>(level);
    play(snd_gotbonus);
}

void pressDifficulty(int x, int y) {
    for (int level = 1; level <= 3; level++)
        if (kDifficultyAreas[level - 1].contains(x, y)) setDifficulty(level);
}

void applyVolumes() {
    KSound::setGlobalVolumes(preferences.musicVolume, preferences.effectsVolume);
}

// 0 to 99 across the slider; the marker's stop turns the top values into 100.
void pressSlider(const Area& slider, int x, int y, int16_t& volume) {
    if (!slider.contains(x, y)) return;
    volume = static_cast<int16_t>(((x - 350) * 100) / 203);
    applyVolumes();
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

void pressScene(int x, int y) {
    for (int scene = 1; scene <= 2; scene++)
        if (kSceneAreas[scene - 1].contains(x, y)) preferences.scene = static_cast<int16_t>(scene);
}

// Any scene other than 1 is stored as 2.
void drawScene() {
    if (preferences.scene != 1) preferences.scene = 2;
    drawMarker(kSceneMarkerX[preferences.scene - 1], kSceneMarkerY);
}

void drawDifficulty() {
    int level = preferences.difficultyLevel;
    if (level >= 1 && level <= 3) drawMarker(kDifficultyMarkerX[level - 1], kDifficultyMarkerY);
}

void stepVolume(int16_t& volume, int direction) {
    volume = static_cast<int16_t>(std::clamp(volume + kVolumeStep * direction, 0, 100));
    applyVolumes();
}

// Left or right on the focused control: a slider by 5, a choice to its neighbour.
void stepControl(int focus, int direction) {
    if (focus == kOnMusic) stepVolume(preferences.musicVolume, direction);
    if (focus == kOnEffects) stepVolume(preferences.effectsVolume, direction);
    if (focus == kOnDifficulty)
        setDifficulty(std::clamp(preferences.difficultyLevel + direction, 1, 3));
    if (focus == kOnScene) preferences.scene = static_cast<int16_t>(direction < 0 ? 1 : 2);
}

// Return or fire on a choice takes the next one, round.
void activateControl(int focus) {
    if (focus == kOnDifficulty)
        setDifficulty(preferences.difficultyLevel >= 1 && preferences.difficultyLevel < 3
                          ? preferences.difficultyLevel + 1
                          : 1);
    if (focus == kOnScene) preferences.scene = static_cast<int16_t>(preferences.scene == 1 ? 2 : 1);
}

// One step per press of up or down, round from Back to the music.
void moveFocus(OptionsState& state) {
    bool up = KInput::isPressed(KEY_UP) || (isGamePad && KInput::joyUp(0));
    bool down = KInput::isPressed(KEY_DOWN) || (isGamePad && KInput::joyDown(0));
    int step = (down && !state.downHeld ? 1 : 0) - (up && !state.upHeld ? 1 : 0);
    state.upHeld = up;
    state.downHeld = down;
    if (step == 0) return;
    state.focus = (state.focus + step + kControlCount) % kControlCount;
    play(snd_gotbonus);
}

// One step per press of left or right; a held arrow keeps moving a slider.
void stepSide(OptionsState& state) {
    bool left = KInput::isPressed(KEY_LEFT) || (isGamePad && KInput::joyLeft(0));
    bool right = KInput::isPressed(KEY_RIGHT) || (isGamePad && KInput::joyRight(0));
    int direction = (right ? 1 : 0) - (left ? 1 : 0);
    if (direction == 0) {
        state.sideFrames = 0;
        return;
    }
    int held = state.sideFrames++;
    bool slider = state.focus == kOnMusic || state.focus == kOnEffects;
    bool repeat = slider && held >= kRepeatDelay && (held - kRepeatDelay) % kRepeatEvery == 0;
    if (held == 0 || repeat) stepControl(state.focus, direction);
}

// Keys and pad; false when they leave the screen.
bool keysAct(OptionsState& state, bool buttonsUsable) {
    bool activate = activateKeysDown();
    bool pressed = buttonsUsable && activate && !state.activateHeld;
    state.activateHeld = activate;
    if (state.leaving.fresh(leaveKeysDown())) return false;
    moveFocus(state);
    stepSide(state);
    if (pressed && state.focus == kOnBack) return false;
    if (pressed) activateControl(state.focus);
    return true;
}

// A moving pointer over a control takes the focus there; a resting one does not fight the keys.
void focusFromPointer(OptionsState& state, int x, int y) {
    if (x == state.lastX && y == state.lastY) return;
    state.lastX = x;
    state.lastY = y;
    for (int control = 0; control < kControlCount; control++)
        if (kFocusFrames[control].contains(x, y)) state.focus = control;
}

// The mouse acts while its button is down; false when back is clicked.
bool mouseActs(OptionsState& state, bool buttonsUsable) {
    int x = KInput::getMouseX(), y = KInput::getMouseY();
    focusFromPointer(state, x, y);
    if (!buttonsUsable || !KInput::getLeftButtonState()) return true;
    pressDifficulty(x, y);
    if (kBack.contains(x, y)) return false;
    pressSlider(kMusicSlider, x, y, preferences.musicVolume);
    pressSlider(kEffectsSlider, x, y, preferences.effectsVolume);
    pressScene(x, y);
    return true;
}

// One frame of the settled screen; false when it is left (the frame is not shown then).
bool optionsFrame(KGraphic* picture, OptionsState& state) {
    drawPicture(picture, 1);
    bool usable = state.buttons.fresh(anyButtonDown());
    if (!keysAct(state, usable) || !mouseActs(state, usable)) return false;
    drawSlider(preferences.musicVolume, kMusicMarkerY);
    drawSlider(preferences.effectsVolume, kEffectsMarkerY);
    drawScene();
    drawDifficulty();
    drawFocus(state.focus);
    displayMouse();
    KWindow::flipBackBuffer(true);
    return true;
}

} // namespace

void doOptions() {
    play(snd_gotbonus);
    KGraphic* picture = new KGraphic();
    picture->loadPicture(KMiscTools::makeFilePath("data\\gfx\\options.bmp"), true, false);
    OptionsState state = openState();

    for (int i = 0; i < kZoomFrames && !KWindow::isQuit(); i++) {
        drawPicture(picture, 0.1f * static_cast<float>(i));
        watchInput(state);
        KWindow::flipBackBuffer(true);
    }
    while (!KWindow::isQuit() && optionsFrame(picture, state)) {}

    // A button still held as the screen closes is left to the menu, which ignores it until it is
    // let go.
    delete picture;
    play(snd_gotbonus);
}
