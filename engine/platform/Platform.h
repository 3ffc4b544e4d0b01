// The one seam between the engine and the operating system (SDL2 in the real game, a script in
// tests).
#pragma once

#include <cstdint>
#include <string>

namespace platform {

class DialogToolkit;

// Physical keys are USB HID keyboard usage codes (page 7), the same numbering SDL uses for its
// scancodes, so a key means a place on the keyboard whatever the layout.
constexpr int kKeyCount = 512;

struct MouseState {
    int x = 0; // window pixels, may be outside the window
    int y = 0;
    bool left = false;
    bool right = false;
    bool middle = false;
};

enum class EventKind {
    Quit, // the window's close button or the desktop asked the program to end
    FocusGained,
    FocusLost,
    KeyDown, // key = physical key, mods = kMod* bits
    KeyUp,
    JoyAdded,   // device = the joystick's index in the device list at the time of the event
    JoyRemoved, // device = joystick instance id
    JoyAxis,    // device = instance id, index = axis, value = -32768..32767
    JoyButton,  // device = instance id, index = button, value = 0 or 1
    JoyHat,     // device = instance id, index = hat, value = kHat* bits
    PadAxis,    // as JoyAxis, through the controller mapping: 0 left x, 1 left y, 2 right x, ...
    PadButton,  // as JoyButton, through the controller mapping: 0 A, 1 B, 2 X, 3 Y, ...
};

constexpr int kModCtrl = 1;
constexpr int kModShift = 2;
constexpr int kModAlt = 4;
constexpr int kModSuper = 8;

constexpr int kHatUp = 1;
constexpr int kHatRight = 2;
constexpr int kHatDown = 4;
constexpr int kHatLeft = 8;

struct Event {
    EventKind kind = EventKind::Quit;
    int key = 0;
    int mods = 0;
    int device = 0;
    int index = 0;
    int value = 0;
};

struct JoystickInfo {
    int instanceId = -1;
    char name[128] = {};
    bool gameController = false; // known to the controller database: read through the mapping
    int axes = 0;
    int buttons = 0;
    int hats = 0;
};

struct WindowSpec {
    const char* title = "";
    int width = 800; // window size in desktop coordinates; full screen takes the desktop's own size
    int height = 600;
    bool fullScreen = false;
};

// Receives joystick events (JoyAdded to PadButton) the moment the platform takes them from the
// system, whoever reads the event queue; pollEvent still delivers them as well.
using JoystickListener = void (*)(void* user, const Event& event);

// Stereo 16-bit frames at the rate openAudio reports. Runs on the audio thread.
using AudioCallback = void (*)(void* user, int16_t* stereoOut, int frames);

class Platform {
  public:
    virtual ~Platform() = default;

    // Time. microseconds() is monotonic; sleeping advances a scripted clock instead of waiting.
    virtual uint64_t microseconds() = 0;
    virtual void sleepMicroseconds(uint64_t us) = 0;

    // Window and OpenGL 2.1 compatibility context; the context is current after createWindow.
    virtual bool createWindow(const WindowSpec& spec) = 0;
    virtual void destroyWindow() = 0;
    virtual bool hasWindow() = 0;
    virtual bool setFullScreen(bool fullScreen) = 0;
    virtual void windowPixelSize(int& width, int& height) = 0; // drawable size in pixels
    virtual void windowSize(int& width, int& height) = 0;      // size in mouse coordinates
    virtual bool usableDesktopSize(int& width, int& height) = 0;
    virtual void swapBuffers() = 0;
    // Ends a frame whose picture is the one already shown: nothing new reaches the screen, but
    // the twins count it as a frame like a swap.
    virtual void keepFrame() {}
    // True once after the desktop lost the window's picture (shown again, uncovered, resized):
    // the next frame must reach the screen even if it is unchanged.
    virtual bool takePictureLost() { return false; }
    virtual void setSwapInterval(int interval) = 0;
    virtual bool setGammaRamp(const uint16_t* red, const uint16_t* green, const uint16_t* blue) = 0;
    // The window's display ramps as they are now (256 entries each); false where unsupported.
    virtual bool getGammaRamp(uint16_t* red, uint16_t* green, uint16_t* blue) = 0;
    virtual void setWindowTitle(const char* title) = 0;
    virtual void* glProcAddress(const char* name) = 0;
    virtual bool hasFocus() = 0;

    // Brings the live keyboard and mouse state up to date without taking events off the queue.
    virtual void pumpEvents() = 0;
    // Takes the next pending event; false when none is left. Never blocks.
    virtual bool pollEvent(Event& event) = 0;
    // Sleeps until an event is pending or the time is up, whichever comes first; leaves the
    // event on the queue. The scripted twin moves on to its next input frame instead.
    virtual void waitForEvents(uint64_t maxMicroseconds) = 0;
    // Lets time pass while the game waits for the player without drawing (a key to be let go).
    // The scripted twins move on to their next input frame, where the player's hands may have
    // moved; the real platform just sleeps.
    virtual void idle(uint64_t microseconds) = 0;

    // Keyboard and mouse, read live.
    virtual bool keyDown(int physicalKey) = 0;
    virtual MouseState mouse() = 0;
    virtual void warpMouse(int x, int y) = 0;
    virtual void showCursor(bool visible) = 0;

    // Joysticks. joystickInit is false when the subsystem cannot start.
    virtual bool joystickInit() = 0;
    virtual int joystickCount() = 0;
    virtual bool joystickInfo(int deviceIndex, JoystickInfo& info) = 0;
    virtual bool openJoystick(int deviceIndex) = 0;
    virtual void closeJoystick(int instanceId) = 0;
    // One listener at a time; nullptr removes it.
    virtual void setJoystickListener(JoystickListener listener, void* user) {
        (void)listener;
        (void)user;
    }
    // The live value of one element of an open joystick, numbered as its events are (kind is
    // JoyAxis, JoyButton, JoyHat, PadAxis or PadButton); false for an unknown one.
    virtual bool joystickValue(int instanceId, EventKind kind, int index, int& value) {
        (void)instanceId;
        (void)kind;
        (void)index;
        value = 0;
        return false;
    }

    // Desktop services.
    // A modal alert showing both texts; returns when dismissed.
    virtual void messageBox(const char* first, const char* second) = 0;
    virtual int openWithDesktop(const char* fileOrUrl) = 0; // 0 on success
    // The toolkit that shows the launcher dialog before the game window; null where there is
    // none (recorded and replayed runs never show it).
    virtual DialogToolkit* dialogToolkit() { return nullptr; }

    // Audio device: stereo signed 16-bit. openAudio reports the rate it obtained.
    virtual bool openAudio(int wantedRate, AudioCallback callback, void* user, int& rate) = 0;
    virtual void closeAudio() = 0;
    virtual void lockAudio() = 0;
    virtual void unlockAudio() = 0;
};

// The platform in use. Defaults to the SDL2 one; tests install a scripted one.
Platform& current();
void install(Platform* platform); // nullptr restores the default

} // namespace platform
