// Keyboard by physical key, the mouse in logical pixels, pointer visibility and the joystick
// questions.
#include "engine/KInput.h"

#include "engine/KWindow.h"
#include "engine/ScreenMapping.h"
#include "engine/platform/Platform.h"

#include <algorithm>

// USB HID keyboard usages (SDL scancodes) of the 93 keys. KEY_COMMAND is the Super key, the
// option keys are Alt, KEY_DELETE is Backspace, and KEY_PAD_CLEAR is the key that is Clear on
// keypads that have one and Num Lock on the others.
const KKeyCode kKeyCodes[kKeyboardLayoutCount] = {
    {KEY_LEFT, 80},
    {KEY_UP, 82},
    {KEY_DOWN, 81},
    {KEY_RIGHT, 79},
    {KEY_SPACE, 44},
    {KEY_SHIFT, 225},
    {KEY_RIGHT_SHIFT, 229},
    {KEY_RETURN, 40},
    {KEY_RIGHT_CONTROL, 228},
    {KEY_CONTROL, 224},
    {KEY_F1, 58},
    {KEY_F2, 59},
    {KEY_F3, 60},
    {KEY_F4, 61},
    {KEY_F5, 62},
    {KEY_F6, 63},
    {KEY_F7, 64},
    {KEY_F8, 65},
    {KEY_F9, 66},
    {KEY_F10, 67},
    {KEY_F11, 68},
    {KEY_F12, 69},
    {KEY_DELETE, 42},
    {KEY_TAB, 43},
    {KEY_ESCAPE, 41},
    {KEY_A, 4},
    {KEY_B, 5},
    {KEY_C, 6},
    {KEY_D, 7},
    {KEY_E, 8},
    {KEY_F, 9},
    {KEY_G, 10},
    {KEY_H, 11},
    {KEY_I, 12},
    {KEY_J, 13},
    {KEY_K, 14},
    {KEY_L, 15},
    {KEY_M, 16},
    {KEY_N, 17},
    {KEY_O, 18},
    {KEY_P, 19},
    {KEY_Q, 20},
    {KEY_R, 21},
    {KEY_S, 22},
    {KEY_T, 23},
    {KEY_U, 24},
    {KEY_V, 25},
    {KEY_W, 26},
    {KEY_X, 27},
    {KEY_Y, 28},
    {KEY_Z, 29},
    {KEY_0, 39},
    {KEY_1, 30},
    {KEY_2, 31},
    {KEY_3, 32},
    {KEY_4, 33},
    {KEY_5, 34},
    {KEY_6, 35},
    {KEY_7, 36},
    {KEY_8, 37},
    {KEY_9, 38},
    {KEY_PAD_0, 98},
    {KEY_PAD_1, 89},
    {KEY_PAD_2, 90},
    {KEY_PAD_3, 91},
    {KEY_PAD_4, 92},
    {KEY_PAD_5, 93},
    {KEY_PAD_6, 94},
    {KEY_PAD_7, 95},
    {KEY_PAD_8, 96},
    {KEY_PAD_9, 97},
    {KEY_PAD_MULTIPLY, 85},
    {KEY_PAD_PLUS, 87},
    {KEY_PAD_MINUS, 86},
    {KEY_PAD_DECIMAL, 99},
    {KEY_PAD_DIVIDE, 84},
    {KEY_PAD_CLEAR, 83},
    {KEY_COMMAND, 227},
    {KEY_OPTION, 226},
    {KEY_RIGHT_OPTION, 230},
    {KEY_CAPS_LOCK, 57},
    {KEY_F14, 105},
    {KEY_SEMICOLON, 51},
    {KEY_EQUAL, 46},
    {KEY_COMMA, 54},
    {KEY_MINUS, 45},
    {KEY_PERIOD, 55},
    {KEY_SLASH, 56},
    {KEY_GRAVE, 53},
    {KEY_LEFT_BRACKET, 47},
    {KEY_BACKSLASH, 49},
    {KEY_RIGHT_BRACKET, 48},
    {KEY_QUOTE, 52},
};

void* KInput::_hwnd = nullptr;
int32_t KInput::_cursorVis = 0;
bool KInput::joystick[2] = {false, false};

namespace {

// Sleep between two looks at a held key, so that waiting does not spin a core.
constexpr uint64_t kReleasePollMicroseconds = 1000;

short toShort(int value) {
    return static_cast<short>(std::clamp(value, -32768, 32767));
}

// The window position that reads back as the logical one. The pixel centre the mapping gives
// can fall into the neighbouring logical pixel at scales below 2, so it is nudged back.
int windowFor(int logical, int (ScreenMapping::*toWindow)(int) const,
              int (ScreenMapping::*toLogical)(int) const) {
    const ScreenMapping& mapping = screenMapping();
    int window = (mapping.*toWindow)(logical);
    for (int tries = 0; tries < 3; tries++) {
        int back = (mapping.*toLogical)(window);
        if (back == logical) break;
        window += back < logical ? 1 : -1;
    }
    return window;
}

bool validPad(char pad) {
    return pad >= 0 && pad < kGamepadCount;
}

// Pads asked for with joyEnable; one that was not there yet is enabled when it arrives.
bool gWanted[kGamepadCount] = {false, false};

bool enabled(char pad) {
    if (!validPad(pad)) return false;
    int index = static_cast<int>(pad);
    if (!KInput::joystick[index] && gWanted[index])
        KInput::joystick[index] = checkGPSetup(pad, nullptr);
    return KInput::joystick[index];
}

// The pointer as it is now: pending motion is taken in first.
platform::MouseState liveMouse() {
    platform::Platform& os = platform::current();
    os.pumpEvents();
    return os.mouse();
}

} // namespace

void KInput::initInput(void* window) {
    _hwnd = window;
    _cursorVis = 0;
    initHID();
    joystick[0] = joystick[1] = false;
    gWanted[0] = gWanted[1] = false;
}

short KInput::getMouseX() {
    return toShort(screenMapping().toLogicalX(liveMouse().x));
}

short KInput::getMouseY() {
    return toShort(screenMapping().toLogicalY(liveMouse().y));
}

bool KInput::getLeftButtonState() {
    return liveMouse().left;
}

void KInput::showPointer() {
    while (_cursorVis < 0) {
        platform::current().showCursor(true);
        _cursorVis++;
    }
}

void KInput::hidePointer() {
    while (_cursorVis >= 0) {
        platform::current().showCursor(false);
        _cursorVis--;
    }
}

void KInput::mousePointerTo(long x, long y) {
    // Logical positions far outside the screen are held to a range the mapping can carry.
    int logicalX = static_cast<int>(std::clamp(x, -100000L, 100000L));
    int logicalY = static_cast<int>(std::clamp(y, -100000L, 100000L));
    platform::current().warpMouse(
        windowFor(logicalX, &ScreenMapping::toWindowX, &ScreenMapping::toLogicalX),
        windowFor(logicalY, &ScreenMapping::toWindowY, &ScreenMapping::toLogicalY));
}

bool KInput::isPressed(EKeyboardLayout key) {
    int index = static_cast<int>(key);
    if (index < 0 || index >= kKeyboardLayoutCount) return false;
    platform::Platform& os = platform::current();
    os.pumpEvents();
    return os.keyDown(kKeyCodes[index].code);
}

// Events are taken meanwhile, so that closing the window or an end signal ends the wait too.
void KInput::waitForKeyRelease(EKeyboardLayout key) {
    while (isPressed(key)) {
        KWindow::processEvents();
        if (KWindow::isQuit()) return;
        platform::current().idle(kReleasePollMicroseconds);
    }
}

bool KInput::joyEnable(char pad) {
    if (!validPad(pad)) return false;
    bool present = checkGPSetup(pad, nullptr);
    joystick[static_cast<int>(pad)] = present;
    gWanted[static_cast<int>(pad)] = true;
    return present;
}

void KInput::joyDisable(char pad) {
    if (!validPad(pad)) return;
    joystick[static_cast<int>(pad)] = false;
    gWanted[static_cast<int>(pad)] = false;
}

bool KInput::joyLeft(char pad) {
    return enabled(pad) && checkGPXAxis(pad) == -1;
}

bool KInput::joyRight(char pad) {
    return enabled(pad) && checkGPXAxis(pad) == 1;
}

bool KInput::joyUp(char pad) {
    return enabled(pad) && checkGPYAxis(pad) == 1;
}

bool KInput::joyDown(char pad) {
    return enabled(pad) && checkGPYAxis(pad) == -1;
}

bool KInput::joyButtonN(char pad, long button) {
    return checkGPButtonN(pad, button) > 0;
}
