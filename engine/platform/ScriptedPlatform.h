// The scripted twin of the platform: plays input frame by frame against a fake clock, records
// message boxes and launches instead of showing them, and never blocks.
#pragma once

#include "engine/platform/Platform.h"
#include "engine/platform/ScriptedDialog.h"

#include <bitset>
#include <functional>
#include <map>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

namespace platform {

struct InputFrame {
    std::bitset<kKeyCount> keys; // physical keys held during the frame
    MouseState mouse;
    std::vector<Event>
        events; // extra events delivered at the start of the frame (quit, focus, pads)
};

class ScriptedPlatform final : public Platform {
  public:
    // With a video platform, window and GL calls go to it (real rendering under Xvfb); its own
    // events are drained and dropped so that only the script drives the game.
    explicit ScriptedPlatform(Platform* video = nullptr);

    // --- script and clock ---
    void setScript(std::vector<InputFrame> frames);
    void appendFrame(const InputFrame& frame);
    void setClock(uint64_t microseconds) { now_ = microseconds; }
    void setFrameStep(uint64_t microseconds) { frameStep_ = microseconds; }
    // Moves to the next scripted frame and advances the clock by one frame step. swapBuffers
    // calls it; loops without a window may call it directly.
    void advanceFrame();
    int frameIndex() const { return frame_; }
    bool scriptFinished() const { return frame_ >= static_cast<int>(script_.size()); }
    // When the script runs out, a Quit event is posted (so a game loop ends by itself).
    void setQuitWhenScriptEnds(bool quit) { quitAtEnd_ = quit; }

    // --- what the program asked of the desktop ---
    std::vector<std::pair<std::string, std::string>> messageBoxes; // (first, second)
    std::vector<std::string> launches;
    ScriptedDialog dialog; // the launcher dialog, played from its own list of actions
    int launchResult = 0;
    bool cursorVisible = true;
    int swapCount = 0; // frames ended, shown or kept
    int keptCount = 0; // frames ended that showed nothing new
    std::string windowTitle;

    // --- devices ---
    void addJoystick(const JoystickInfo& info) { joysticks_.push_back(info); }
    void removeJoystick(int instanceId);
    // As a device arriving or leaving while the program runs: the list changes and the event
    // is queued.
    void plugJoystick(const JoystickInfo& info);
    void unplugJoystick(int instanceId);
    // Called at every pumpEvents, e.g. to change the script while a loop waits on live state.
    std::function<void()> onPump;
    bool joystickSubsystemWorks = true;
    bool audioDeviceWorks = false;
    int audioRate = 44100;
    // Runs the audio callback as the device would, on the calling thread.
    bool renderAudio(int16_t* stereoOut, int frames);

    uint64_t microseconds() override { return now_; }
    void sleepMicroseconds(uint64_t us) override { now_ += us; }

    bool createWindow(const WindowSpec& spec) override;
    void destroyWindow() override;
    bool hasWindow() override { return video_ ? video_->hasWindow() : windowOpen_; }
    bool setFullScreen(bool fullScreen) override;
    void windowPixelSize(int& width, int& height) override;
    void windowSize(int& width, int& height) override;
    bool usableDesktopSize(int& width, int& height) override;
    void swapBuffers() override;
    void keepFrame() override;
    bool takePictureLost() override { return video_ && video_->takePictureLost(); }
    void setSwapInterval(int interval) override;
    bool setGammaRamp(const uint16_t* red, const uint16_t* green, const uint16_t* blue) override;
    bool getGammaRamp(uint16_t* red, uint16_t* green, uint16_t* blue) override;
    void setWindowTitle(const char* title) override;
    void* glProcAddress(const char* name) override;
    bool hasFocus() override { return focused_; }

    void pumpEvents() override;
    bool pollEvent(Event& event) override;
    // Moves on to the next input frame unless events are still pending (the clock advances by
    // the frame step, not by the wait).
    void waitForEvents(uint64_t maxMicroseconds) override;
    void idle(uint64_t) override { advanceFrame(); }

    bool keyDown(int physicalKey) override;
    MouseState mouse() override { return mouse_; }
    void warpMouse(int x, int y) override;
    void showCursor(bool visible) override { cursorVisible = visible; }

    bool joystickInit() override { return joystickSubsystemWorks; }
    int joystickCount() override;
    bool joystickInfo(int deviceIndex, JoystickInfo& info) override;
    bool openJoystick(int deviceIndex) override;
    void closeJoystick(int instanceId) override;
    void setJoystickListener(JoystickListener listener, void* user) override;
    bool joystickValue(int instanceId, EventKind kind, int index, int& value) override;

    void messageBox(const char* first, const char* second) override;
    int openWithDesktop(const char* fileOrUrl) override;
    DialogToolkit* dialogToolkit() override { return &dialog; }

    bool openAudio(int wantedRate, AudioCallback callback, void* user, int& rate) override;
    void closeAudio() override;
    void lockAudio() override {}
    void unlockAudio() override {}

    // Window size the scripted window pretends to have when there is no video platform.
    int fakeWidth = 800;
    int fakeHeight = 600;
    int fakeDesktopWidth = 1920;
    int fakeDesktopHeight = 1080;

  private:
    void enterFrame();
    void queueEvent(const Event& event);

    Platform* video_;
    std::vector<InputFrame> script_;
    std::vector<Event> pending_;
    size_t pendingRead_ = 0;
    std::bitset<kKeyCount> keys_;
    MouseState mouse_;
    std::vector<JoystickInfo> joysticks_;
    std::vector<Event> joystickPending_; // not yet handed to the listener
    // Latest value of each (device, kind, index) that has arrived.
    std::map<std::tuple<int, EventKind, int>, int> joystickValues_;
    JoystickListener joystickListener_ = nullptr;
    void* joystickUser_ = nullptr;
    uint64_t now_ = 1000000;
    uint64_t frameStep_ = 12500;
    int frame_ = -1;
    bool quitAtEnd_ = true;
    bool quitPosted_ = false;
    bool focused_ = true;
    bool windowOpen_ = false;
    bool fullScreen_ = false;
    int windowedWidth_ = 800;
    int windowedHeight_ = 600;
    AudioCallback audioCallback_ = nullptr;
    void* audioUser_ = nullptr;
};

} // namespace platform
