// Polled player input: the key table, keyboard, mouse, pointer visibility, and the gamepad layer.
#pragma once

#include <cstdint>

// One value per physical key, whatever the keyboard's language.
enum EKeyboardLayout {
    KEY_LEFT = 0,
    KEY_UP,
    KEY_DOWN,
    KEY_RIGHT,
    KEY_SPACE,
    KEY_SHIFT,
    KEY_RIGHT_SHIFT,
    KEY_RETURN,
    KEY_RIGHT_CONTROL,
    KEY_CONTROL,
    KEY_F1,
    KEY_F2,
    KEY_F3,
    KEY_F4,
    KEY_F5,
    KEY_F6,
    KEY_F7,
    KEY_F8,
    KEY_F9,
    KEY_F10,
    KEY_F11,
    KEY_F12,
    KEY_DELETE,
    KEY_TAB,
    KEY_ESCAPE,
    KEY_A,
    KEY_B,
    KEY_C,
    KEY_D,
    KEY_E,
    KEY_F,
    KEY_G,
    KEY_H,
    KEY_I,
    KEY_J,
    KEY_K,
    KEY_L,
    KEY_M,
    KEY_N,
    KEY_O,
    KEY_P,
    KEY_Q,
    KEY_R,
    KEY_S,
    KEY_T,
    KEY_U,
    KEY_V,
    KEY_W,
    KEY_X,
    KEY_Y,
    KEY_Z,
    KEY_0,
    KEY_1,
    KEY_2,
    KEY_3,
    KEY_4,
    KEY_5,
    KEY_6,
    KEY_7,
    KEY_8,
    KEY_9,
    KEY_PAD_0,
    KEY_PAD_1,
    KEY_PAD_2,
    KEY_PAD_3,
    KEY_PAD_4,
    KEY_PAD_5,
    KEY_PAD_6,
    KEY_PAD_7,
    KEY_PAD_8,
    KEY_PAD_9,
    KEY_PAD_MULTIPLY,
    KEY_PAD_PLUS,
    KEY_PAD_MINUS,
    KEY_PAD_DECIMAL,
    KEY_PAD_DIVIDE,
    KEY_PAD_CLEAR,
    KEY_COMMAND,
    KEY_OPTION,
    KEY_RIGHT_OPTION,
    KEY_CAPS_LOCK,
    KEY_F14,
    KEY_SEMICOLON,
    KEY_EQUAL,
    KEY_COMMA,
    KEY_MINUS,
    KEY_PERIOD,
    KEY_SLASH,
    KEY_GRAVE,
    KEY_LEFT_BRACKET,
    KEY_BACKSLASH,
    KEY_RIGHT_BRACKET,
    KEY_QUOTE,
};

constexpr int kKeyboardLayoutCount = 93;

// A key and the platform's code for it (a USB HID keyboard usage, as SDL numbers scancodes).
struct KKeyCode {
    EKeyboardLayout key;
    uint16_t code;
};

// Indexed by EKeyboardLayout.
extern const KKeyCode kKeyCodes[kKeyboardLayoutCount];

// All state is static; the class is never instantiated.
class KInput {
  public:
    // Records the window (null in full screen), resets the pointer count, discovers the gamepads
    // and disables both.
    static void initInput(void* window);

    // Pointer position in logical 800x600 pixels; outside the screen it goes below 0 or past
    // 799/599.
    static short getMouseX();
    static short getMouseY();
    static bool getLeftButtonState();
    static void showPointer();
    static void hidePointer();
    // Moves the pointer to a logical position.
    static void mousePointerTo(long x, long y);

    // The key is held now (pending events are taken into account first).
    static bool isPressed(EKeyboardLayout key);
    // Returns once the key is up, or the window is closing; draws nothing.
    static void waitForKeyRelease(EKeyboardLayout key);

    static bool joyEnable(char pad);
    static void joyDisable(char pad);
    static bool joyLeft(char pad);
    static bool joyRight(char pad);
    static bool joyUp(char pad);
    static bool joyDown(char pad);
    // Reads an attached pad's button even while the pad is disabled.
    static bool joyButtonN(char pad, long button);

    static void* _hwnd;
    static int32_t _cursorVis; // 0 shown, -1 hidden
    static bool joystick[2];   // pad enabled
};

// --- Gamepad layer: the first two joysticks, each with its own event queue. ---

constexpr int kGamepadCount = 2;
constexpr int kGamepadQueueDepth = 8;
constexpr int kGamepadMaxButtons = 32;

// Discovers the joysticks; 0, or -1 when there is none or the joystick service cannot start.
long initHID();
// The pads stay open until the process ends.
void closeHID();
// Copies the pad's product name (at most 256 characters with the terminator) when name is not
// null; true when a joystick was found for the pad.
bool checkGPSetup(long pad, char* name);
// -1 left, +1 right, 0 neither.
long checkGPXAxis(long pad);
// +1 up, -1 down, 0 neither.
long checkGPYAxis(long pad);
// 1 pressed, 0 released, -1 when the pad has no device.
long checkGPButtonN(long pad, long button);

// The low and high thresholds of an axis reporting min..max: a quarter and three quarters of the
// way, halving by arithmetic shift (rounding toward minus infinity).
void axisThresholds(int32_t min, int32_t max, int32_t& low, int32_t& high);

// A pad's queue of value changes, filled as the platform receives them.
struct HidQueue;
// Applies every event waiting in the queue to the pad's state.
void RunOneQueueTest(HidQueue* queue, long pad);
// The pad's queue, or null without a device.
HidQueue* gamepadQueue(long pad);
