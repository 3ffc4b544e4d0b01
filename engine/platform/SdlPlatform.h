// The real platform: SDL2 for window, GL context, input and audio; POSIX for time and processes.
#pragma once

#include "engine/platform/Platform.h"

namespace platform {

// Each Platform call is answered through the class's private State. This header includes only
// Platform.h, so the SDL and POSIX headers stay with the implementation.
class SdlPlatform final : public Platform {
  public:
    SdlPlatform();
    ~SdlPlatform() override;

    uint64_t microseconds() override;
    void sleepMicroseconds(uint64_t us) override;

    bool createWindow(const WindowSpec& spec) override;
    void destroyWindow() override;
    bool hasWindow() override;
    bool setFullScreen(bool fullScreen) override;
    // The size comes back through the two references. The drawable size in pixels and the window
    // size are asked for separately, since a display may scale one against the other.
    void windowPixelSize(int& width, int& height) override;
    void windowSize(int& width, int& height) override;
    bool usableDesktopSize(int& width, int& height) override;
    void swapBuffers() override;
    bool takePictureLost() override;
    void setSwapInterval(int interval) override;
    bool setGammaRamp(const uint16_t* red, const uint16_t* green, const uint16_t* blue) override;
    bool getGammaRamp(uint16_t* red, uint16_t* green, uint16_t* blue) override;
    void setWindowTitle(const char* title) override;
    void* glProcAddress(const char* name) override;
    bool hasFocus() override;

    void pumpEvents() override;
    bool pollEvent(Event& event) override;
    void waitForEvents(uint64_t maxMicroseconds) override;
    // Idling is a plain sleepMicroseconds of the same length. Waiting on input is the separate
    // call waitForEvents.
    void idle(uint64_t us) override { sleepMicroseconds(us); }

    bool keyDown(int physicalKey) override;
    MouseState mouse() override;
    void warpMouse(int x, int y) override;
    void showCursor(bool visible) override;

    bool joystickInit() override;
    int joystickCount() override;
    bool joystickInfo(int deviceIndex, JoystickInfo& info) override;
    // Opening takes a device index, the position in the current device list. Closing and reading
    // values take an instance id, so the two numbers must not be mixed up.
    bool openJoystick(int deviceIndex) override;
    void closeJoystick(int instanceId) override;
    void setJoystickListener(JoystickListener listener, void* user) override;
    bool joystickValue(int instanceId, EventKind kind, int index, int& value) override;

    void messageBox(const char* first, const char* second) override;
    int openWithDesktop(const char* fileOrUrl) override;
    DialogToolkit* dialogToolkit() override;

    bool openAudio(int wantedRate, AudioCallback callback, void* user, int& rate) override;
    void closeAudio() override;
    void lockAudio() override;
    void unlockAudio() override;

    struct State; // public so the audio thread's entry point can reach it

  private:
    // Opaque pointer: the class's data lives in State, which is declared here but defined with the
    // implementation.
    State* state_;
};

} // namespace platform
