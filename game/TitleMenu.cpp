// The title menu (logo zoom, three items, fades) and the game-style screen with its high scores.
#include "game/TitleMenu.h"

#include "engine/KGraphic.h"
#include "engine/KInput.h"
#include "engine/KMiscTools.h"
#include "engine/KText.h"
#include "engine/KWindow.h"
#include "game/Fonts.h"
#include "game/Game.h"
#include "game/HeldPress.h"
#include "game/Options.h"
#include "game/Preferences.h"
#include "game/SoundRegistry.h"

#include <algorithm>
#include <cmath>

bool gFullScreenRequest = false;

namespace {

// Sounds stay null when the registry was not loaded (tests of the screens alone).
void setVolume(KSound* sound, long volume) {
    if (sound) sound->setVolume(volume);
}

KGraphic* loadImage(const char* name, bool trueColour) {
    KGraphic* image = new KGraphic();
    image->loadPicture(KMiscTools::makeFilePath(name), true, trueColour);
    return image;
}

// One clear-screen frame per step; each frame shows the clear colour the previous one set, so
// the screen steps from `from` by `step` (25 frames between black and white).
void fadeScreen(float from, float step) {
    for (int i = 0; i < 25 && !KWindow::isQuit(); i++) {
        KGraphic::setWorldView(0, 0, 0, 1, true);
        float b = from + step * static_cast<float>(i);
        KGraphic::setClearColor(b, b, b, 1);
        KWindow::flipBackBuffer(true);
    }
}

bool padButton() {
    return isGamePad && (KInput::joyButtonN(0, 0) || KInput::joyButtonN(0, 1));
}

// --- Title menu ---

struct MenuImages {
    KGraphic* items;
    KGraphic* logo;
    KGraphic* maker;
    KGraphic* engineLogo;
};

struct MenuState {
    float blend = 0; // the logo's zoom and opacity, 0 to 1
    bool leaving = false;
    bool downHeld = false;
    bool upHeld = false;
    int lastX = -1;
    int lastY = -1;
    HeldPress select; // a press carried over from the screen before (the ending, options)
};

MenuImages loadMenuImages() {
    return {loadImage("data\\gfx\\tamsu.bmp", false), loadImage("data\\gfx\\logo1.bmp", true),
            loadImage("data\\gfx\\orvasto.bmp", false), loadImage("data\\gfx\\zun.bmp", false)};
}

void deleteMenuImages(MenuImages& images) {
    delete images.items;
    delete images.logo;
    delete images.maker;
    delete images.engineLogo;
    images = {};
}

void handleFullScreenKey() {
    if (!KInput::isPressed(KEY_F)) return;
    gFullScreenRequest = !gFullScreenRequest;
    KWindow::toggleFullScreen(gFullScreenRequest);
    KInput::waitForKeyRelease(KEY_F);
}

// One item step per press of a direction; holding it does not repeat.
void stepOnPress(bool down, bool& held, int step) {
    if (down && !held) {
        gCurrentMenu = (gCurrentMenu - 1 + step + 3) % 3 + 1;
        play(snd_gotbonus);
    }
    held = down;
}

void moveSelection(MenuState& state) {
    bool down = KInput::isPressed(KEY_DOWN) || (isGamePad && KInput::joyDown(0));
    bool up = KInput::isPressed(KEY_UP) || (isGamePad && KInput::joyUp(0));
    stepOnPress(down, state.downHeld, 1);
    stepOnPress(up, state.upHeld, -1);
}

void drawLogo(KGraphic* logo, float blend) {
    int w = static_cast<int>(logo->getWidth());
    int h = static_cast<int>(logo->getHeight());
    logo->blitAlphaRectFx(
        1, 1, static_cast<float>(w), static_cast<float>(h), static_cast<short>((800 - w) / 2 + 20),
        static_cast<short>((600 - h) / 2 - 50), 0, 2 * (1 - blend) + 1, blend, false, false);
}

// The unselected play item is fainter than the other two.
void drawItems(const MenuImages& images) {
    auto blend = [](int item, float faint) { return gCurrentMenu == item ? 1.0f : faint; };
    images.items->blitAlphaRectFx(0, 0, 112, 37, 344, 450, 0, 1, blend(1, 0.1f), false, false);
    images.items->blitAlphaRectFx(0, 38, 112, 65, 344, 488, 0, 1, blend(2, 0.25f), false, false);
    images.items->blitAlphaRectFx(0, 66, 112, 96, 344, 516, 0, 1, blend(3, 0.25f), false, false);
    float mw = images.maker->getWidth(), mh = images.maker->getHeight();
    images.maker->blitRect(0, 0, mw, mh, static_cast<short>(800 - mw), static_cast<short>(600 - mh),
                           false, false);
    float ew = images.engineLogo->getWidth(), eh = images.engineLogo->getHeight();
    images.engineLogo->blitAlphaRectFx(0, 0, ew, eh, 0, static_cast<short>(600 - eh), 0, 1, 0.2f,
                                       false, false);
}

// Select keys, pad buttons, or a click in the box around the three items (the pointer's y is
// taken 20 pixels higher in every test of the menu); nothing while a press held from the screen
// before is still down.
bool menuSelectPressed(HeldPress& held) {
    if (!held.fresh(anyButtonPressed())) return false;
    bool keys = KInput::isPressed(KEY_SPACE) || KInput::isPressed(KEY_RETURN) ||
                KInput::isPressed(KEY_Z) || KInput::isPressed(KEY_CONTROL) || padButton();
    int x = KInput::getMouseX(), y = KInput::getMouseY() - 20;
    bool click = KInput::getLeftButtonState() && x > 332 && x < 460 && y > 435 && y < 530;
    return keys || click;
}

void onSelect(MenuState& state) {
    if (gCurrentMenu == 2) {
        doOptions();
        state.blend = 0; // the logo zooms in again
        state.select.arm(anyButtonPressed());
        return;
    }
    state.leaving = true;
    if (state.blend == 1) {
        setVolume(snd_gotbonus, 80);
        play(snd_gotbonus);
        play(snd_razor2);
    }
}

// Only a moving pointer selects, so a pointer resting over an item does not fight the keys.
void hoverItems(MenuState& state) {
    int x = KInput::getMouseX(), y = KInput::getMouseY();
    if (x == state.lastX && y == state.lastY) return;
    state.lastX = x;
    state.lastY = y;
    y -= 20;
    if (x <= 345 || x >= 460) return;
    if (y > 437 && y < 464)
        gCurrentMenu = 1;
    else if (y >= 464 && y < 493)
        gCurrentMenu = 2;
    else if (y >= 493 && y < 525)
        gCurrentMenu = 3;
}

// One frame of the menu; false once the logo has faded out after a choice.
bool menuFrame(MenuState& state, const MenuImages& images) {
    KGraphic::setClearColor(1, 1, 1, 1);
    handleFullScreenKey();
    KGraphic::setWorldView(0, 0, 0, 1, true);
    if (!state.leaving) {
        state.blend = std::min(1.0f, state.blend + 0.1f);
    } else {
        if (state.blend < 0) return false;
        state.blend -= 0.1f;
    }
    if (KInput::isPressed(KEY_K)) play(snd_shot);
    moveSelection(state);
    drawLogo(images.logo, state.blend);
    if (!state.leaving && state.blend == 1) drawItems(images);
    if (menuSelectPressed(state.select)) onSelect(state);
    displayMouse();
    hoverItems(state);
    KWindow::flipBackBuffer(false); // the menu keeps running behind other windows
    return true;
}

// --- Game-style screen ---

struct StyleImages {
    KText* scores;
    KGraphic* ways;
    KGraphic* waysDark;
};

struct StyleState {
    float blend = 0;
    bool leftHeld = false;
    bool rightHeld = false;
    int lastX = 0;
    HeldPress select; // the press that chose play
};

void deleteStyleImages(StyleImages& images) {
    delete images.scores;
    delete images.ways;
    delete images.waysDark;
    images = {};
}

void setStyle(int style) {
    if (style == preferences.gameStyle) return;
    preferences.gameStyle = static_cast<int16_t>(style);
    play(snd_gotbonus);
}

// Only horizontal moves count; x exactly 247 or 543 chooses nothing.
void styleFromPointer(StyleState& state) {
    int x = KInput::getMouseX();
    if (x == state.lastX) return;
    state.lastX = x;
    if (x < 247)
        setStyle(1);
    else if (x > 247 && x < 543)
        setStyle(2);
    else if (x > 543)
        setStyle(3);
}

// One step per press; past either end the style stays, silently.
void styleFromKeys(StyleState& state) {
    bool left = KInput::isPressed(KEY_LEFT) || (isGamePad && KInput::joyLeft(0));
    bool right = KInput::isPressed(KEY_RIGHT) || (isGamePad && KInput::joyRight(0));
    if (left && !state.leftHeld) setStyle(std::max(1, preferences.gameStyle - 1));
    if (right && !state.rightHeld) setStyle(std::min(3, preferences.gameStyle + 1));
    state.leftHeld = left;
    state.rightHeld = right;
}

void drawDarkPicture(KGraphic* dark, float blend) {
    dark->blitAlphaRectFx(0, 0, 800, 600, 0, 0, 1, 1 + (1 - blend), blend, false, false);
}

// The scene and difficulty come from the preferences file as they were stored; out-of-range
// values read the nearest row of the table instead of memory beyond it.
int bestScore(int style) {
    int scene = std::clamp<int>(preferences.scene, 1, 2);
    int level = std::clamp<int>(preferences.difficultyLevel, 1, 3);
    return preferences.highScores[scene - 1][style - 1][level - 1];
}

void drawStylePicture(const StyleImages& images) {
    images.ways->blitRect(0, 0, 800, 600, 0, 0, false, false);
    const long scoreX[3] = {117, 366, 663};
    for (int style = 1; style <= 3; style++)
        images.scores->drawStringFromLeft(static_cast<long>(bestScore(style)), scoreX[style - 1], 3,
                                          0);
    // Only the chosen style's label shows.
    const float boxes[3][4] = {{27, 494, 212, 588}, {323, 495, 498, 573}, {563, 493, 790, 573}};
    for (int style = 1; style <= 3; style++) {
        if (style == preferences.gameStyle) continue;
        const float* b = boxes[style - 1];
        KGraphic::drawRect(b[0], b[1], b[2], b[3], 0, 0, 0, 1);
    }
}

void drawStyleFrame(StyleState& state, const StyleImages& images) {
    KGraphic::setDefaultWorldView();
    state.blend += 0.1f;
    if (state.blend < 1) {
        drawDarkPicture(images.waysDark, state.blend);
    } else {
        state.blend = 1;
        drawStylePicture(images);
    }
}

// The dark picture zooms out over 10 frames, then both buffers are made black.
void closeStyleScreen(KGraphic* dark) {
    for (int i = 0; i < 10; i++) {
        float blend = 1 - 0.1f * static_cast<float>(i);
        KGraphic::setClearColor(0, 0, 0, 1);
        KGraphic::setWorldView(0, 0, 0, 1, true);
        drawDarkPicture(dark, blend);
        KWindow::flipBackBuffer(true);
    }
    KGraphic::setClearColor(0, 0, 0, 1);
    for (int i = 0; i < 2; i++) {
        KGraphic::setWorldView(0, 0, 0, 1, true);
        KWindow::flipBackBuffer(true);
    }
    KGraphic::setClearColor(1, 1, 1, 1);
}

// The press that chose the style, still held, would fire from the first frame of play, and
// play does not start under it: until it is let go a notice says so, fading in over 10 frames
// and pulsing, so that the wait never looks like a hang.
void showLetGoNotice() {
    if (!anyButtonPressed()) return;
    KGraphic* notice = loadImage("data\\gfx\\letgo.tga", true);
    float w = notice->getWidth(), h = notice->getHeight();
    KGraphic::setClearColor(0, 0, 0, 1);
    for (int frame = 0; anyButtonPressed() && !KWindow::isQuit(); frame++) {
        KGraphic::setWorldView(0, 0, 0, 1, true);
        float pulse = 0.8f + 0.2f * std::cos(static_cast<float>(frame) * 0.12f);
        float alpha = std::min(1.0f, static_cast<float>(frame) / 10) * pulse;
        notice->blitAlphaRectFx(0, 0, w, h, static_cast<short>((800 - w) / 2),
                                static_cast<short>((600 - h) / 2), 0, 1, alpha, false, false);
        KWindow::flipBackBuffer(true);
    }
    delete notice;
}

} // namespace

bool anyButtonPressed() {
    return KInput::isPressed(KEY_SPACE) || KInput::isPressed(KEY_RETURN) ||
           KInput::isPressed(KEY_Z) || KInput::isPressed(KEY_CONTROL) ||
           KInput::getLeftButtonState() || padButton();
}

void displayMouse() {
    if (!surf_mouse) return;
    int x = KInput::getMouseX(), y = KInput::getMouseY();
    if (x < 0 || y < 0 || x > 800 || y > 600) {
        KInput::showPointer();
        return;
    }
    KInput::hidePointer();
    surf_mouse->blitAlphaRect(0, 0, surf_mouse->getWidth(), surf_mouse->getHeight(),
                              static_cast<short>(x), static_cast<short>(y), false, false);
}

void displayMenu() {
    for (KSound* looping : {snd_shield, snd_truxton, snd_beaming, snd_pump}) setVolume(looping, 0);
    playMusic(KMiscTools::makeFilePath("data\\audio\\intro.ogg"));
    MenuImages images = loadMenuImages();
    play(snd_razor2);
    fadeScreen(0, 0.04f);

    MenuState state;
    state.select.arm(anyButtonPressed());
    while (!KWindow::isQuit() && menuFrame(state, images)) {}

    KGraphic::setColor(1, 1, 1, 1);
    KGraphic::setClearColor(0, 0, 0, 1);
    deleteMenuImages(images);
    fadeScreen(1, -0.04f);
    setVolume(snd_gotbonus, 80);
    setVolume(snd_music, 100);
}

bool chooseGameStyle() {
    StyleState state;
    KInput::mousePointerTo(50, 50);
    StyleImages images{new KText(KMiscTools::makeFilePath("data\\gfx\\rotw.tga"), theHighFont),
                       loadImage("data\\gfx\\ways.bmp", false),
                       loadImage("data\\gfx\\waysblack.bmp", false)};
    state.lastX = KInput::getMouseX();
    state.select.arm(anyButtonPressed());

    while (!KWindow::isQuit()) {
        if (KInput::isPressed(KEY_ESCAPE)) {
            deleteStyleImages(images);
            return true;
        }
        bool select = state.select.fresh(anyButtonPressed());
        // While the menu's press is still held the screen shows but takes no other input either:
        // a choice made before the player has let go would be one they did not see.
        if (!state.select.holding()) {
            styleFromPointer(state);
            styleFromKeys(state);
        }
        if (select) break;
        drawStyleFrame(state, images);
        displayMouse();
        KWindow::flipBackBuffer(true);
    }

    closeStyleScreen(images.waysDark);
    deleteStyleImages(images);
    showLetGoNotice();
    return false;
}
