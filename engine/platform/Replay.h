// Replayable runs: a recorder that latches what a run reads from the platform frame by frame
// (keys, mouse, events, clock readings), the small file that holds it, and a player that feeds
// the same readings back so the same game unfolds.
#pragma once

#include "engine/platform/Platform.h"
#include "engine/platform/ScriptedPlatform.h"

#include <bitset>
#include <cstdint>
#include <memory>
#include <vector>

namespace platform {

struct ReplayFrame {
    std::bitset<kKeyCount> keys; // held during the frame
    MouseState mouse;            // at the start of the frame
    std::vector<Event> events;   // non-key events delivered in the frame (quit, focus, pads)
    std::vector<uint64_t> clock; // every clock reading of the frame, in order
};

struct Replay {
    std::vector<JoystickInfo> joysticks; // devices present when the run started
    std::vector<ReplayFrame> frames;
    uint32_t hashFrame = 0; // frames swapped when stateHash was taken (0: none)
    uint64_t stateHash = 0;
};

// File image of a replay; decoding rejects anything truncated, oversized or inconsistent.
std::vector<uint8_t> encodeReplay(const Replay& replay);
bool decodeReplay(const uint8_t* data, size_t size, Replay& out);
bool saveReplay(const char* path, const Replay& replay);
bool loadReplay(const char* path, Replay& out);

// Passes everything to the source platform, but holds keys and mouse still for a whole frame
// (latched at each swap) and records each frame as it ends.
class RecordingPlatform final : public Platform {
  public:
    explicit RecordingPlatform(Platform& source);

    const Replay& replay() const { return replay_; }
    Replay& replay() { return replay_; }
    int frameIndex() const { return static_cast<int>(replay_.frames.size()); }
    // Ends the frame in progress (at exit) so that the last readings are kept.
    void finish();

    uint64_t microseconds() override;
    void sleepMicroseconds(uint64_t us) override { source_.sleepMicroseconds(us); }
    bool createWindow(const WindowSpec& spec) override { return source_.createWindow(spec); }
    void destroyWindow() override { source_.destroyWindow(); }
    bool hasWindow() override { return source_.hasWindow(); }
    bool setFullScreen(bool fullScreen) override { return source_.setFullScreen(fullScreen); }
    void windowPixelSize(int& w, int& h) override { source_.windowPixelSize(w, h); }
    void windowSize(int& w, int& h) override { source_.windowSize(w, h); }
    bool usableDesktopSize(int& w, int& h) override { return source_.usableDesktopSize(w, h); }
    void swapBuffers() override;
    void keepFrame() override;
    bool takePictureLost() override { return source_.takePictureLost(); }
    void setSwapInterval(int interval) override { source_.setSwapInterval(interval); }
    bool setGammaRamp(const uint16_t* r, const uint16_t* g, const uint16_t* b) override {
        return source_.setGammaRamp(r, g, b);
    }
    bool getGammaRamp(uint16_t* r, uint16_t* g, uint16_t* b) override {
        return source_.getGammaRamp(r, g, b);
    }
    void setWindowTitle(const char* title) override { source_.setWindowTitle(title); }
    void* glProcAddress(const char* name) override { return source_.glProcAddress(name); }
    bool hasFocus() override { return focused_; }
    void pumpEvents() override;
    void waitForEvents(uint64_t maxMicroseconds) override;
    void idle(uint64_t us) override;
    bool pollEvent(Event& event) override;
    bool keyDown(int physicalKey) override;
    MouseState mouse() override { return current_.mouse; }
    void warpMouse(int x, int y) override;
    void showCursor(bool visible) override { source_.showCursor(visible); }
    bool joystickInit() override { return source_.joystickInit(); }
    int joystickCount() override;
    bool joystickInfo(int deviceIndex, JoystickInfo& info) override;
    bool openJoystick(int deviceIndex) override { return source_.openJoystick(deviceIndex); }
    void closeJoystick(int instanceId) override { source_.closeJoystick(instanceId); }
    void setJoystickListener(JoystickListener listener, void* user) override {
        joystickListener_ = listener;
        joystickUser_ = user;
    }
    void messageBox(const char* a, const char* b) override { source_.messageBox(a, b); }
    int openWithDesktop(const char* what) override { return source_.openWithDesktop(what); }
    bool openAudio(int wanted, AudioCallback callback, void* user, int& rate) override {
        return source_.openAudio(wanted, callback, user, rate);
    }
    void closeAudio() override { source_.closeAudio(); }
    void lockAudio() override { source_.lockAudio(); }
    void unlockAudio() override { source_.unlockAudio(); }

  private:
    void endFrame();
    void latchFrame();

    Platform& source_;
    Replay replay_;
    ReplayFrame current_;
    std::bitset<kKeyCount> previousKeys_;
    std::vector<Event> pending_;
    size_t pendingRead_ = 0;
    std::vector<Event> joystickPending_; // reach the listener at the next pump
    JoystickListener joystickListener_ = nullptr;
    void* joystickUser_ = nullptr;
    bool focused_ = true;
    bool finished_ = false;
};

// Plays a replay: the scripted platform with the recorded frames, and the clock answering with
// the recorded readings in order. Window and GL calls go to the video platform when given.
class ReplayPlatform final : public Platform {
  public:
    ReplayPlatform(const Replay& replay, Platform* video = nullptr);

    ScriptedPlatform& scripted() { return inner_; }
    int frameIndex() const { return inner_.frameIndex(); }
    bool finished() const { return inner_.scriptFinished(); }

    uint64_t microseconds() override;
    void sleepMicroseconds(uint64_t us) override { now_ += us; }
    bool createWindow(const WindowSpec& spec) override { return inner_.createWindow(spec); }
    void destroyWindow() override { inner_.destroyWindow(); }
    bool hasWindow() override { return inner_.hasWindow(); }
    bool setFullScreen(bool fullScreen) override { return inner_.setFullScreen(fullScreen); }
    void windowPixelSize(int& w, int& h) override { inner_.windowPixelSize(w, h); }
    void windowSize(int& w, int& h) override { inner_.windowSize(w, h); }
    bool usableDesktopSize(int& w, int& h) override { return inner_.usableDesktopSize(w, h); }
    void swapBuffers() override { inner_.swapBuffers(); }
    void keepFrame() override { inner_.keepFrame(); }
    bool takePictureLost() override { return inner_.takePictureLost(); }
    void setSwapInterval(int interval) override { inner_.setSwapInterval(interval); }
    bool setGammaRamp(const uint16_t* r, const uint16_t* g, const uint16_t* b) override {
        return inner_.setGammaRamp(r, g, b);
    }
    bool getGammaRamp(uint16_t* r, uint16_t* g, uint16_t* b) override {
        return inner_.getGammaRamp(r, g, b);
    }
    void setWindowTitle(const char* title) override { inner_.setWindowTitle(title); }
    void* glProcAddress(const char* name) override { return inner_.glProcAddress(name); }
    bool hasFocus() override { return inner_.hasFocus(); }
    void pumpEvents() override { inner_.pumpEvents(); }
    void waitForEvents(uint64_t maxMicroseconds) override { inner_.waitForEvents(maxMicroseconds); }
    void idle(uint64_t us) override { inner_.idle(us); }
    bool pollEvent(Event& event) override;
    bool keyDown(int physicalKey) override { return inner_.keyDown(physicalKey); }
    MouseState mouse() override { return inner_.mouse(); }
    void warpMouse(int x, int y) override { inner_.warpMouse(x, y); }
    void showCursor(bool visible) override { inner_.showCursor(visible); }
    bool joystickInit() override { return inner_.joystickInit(); }
    int joystickCount() override { return inner_.joystickCount(); }
    bool joystickInfo(int deviceIndex, JoystickInfo& info) override {
        return inner_.joystickInfo(deviceIndex, info);
    }
    bool openJoystick(int deviceIndex) override { return inner_.openJoystick(deviceIndex); }
    void closeJoystick(int instanceId) override { inner_.closeJoystick(instanceId); }
    void setJoystickListener(JoystickListener listener, void* user) override {
        inner_.setJoystickListener(listener, user);
    }
    void messageBox(const char* a, const char* b) override { inner_.messageBox(a, b); }
    int openWithDesktop(const char* what) override { return inner_.openWithDesktop(what); }
    // A replay is heard through the video platform when there is one: sound changes nothing in
    // the game, so it may play or not.
    bool openAudio(int wanted, AudioCallback callback, void* user, int& rate) override {
        return audio().openAudio(wanted, callback, user, rate);
    }
    void closeAudio() override { audio().closeAudio(); }
    void lockAudio() override { audio().lockAudio(); }
    void unlockAudio() override { audio().unlockAudio(); }

  private:
    Platform& audio() { return video_ ? *video_ : static_cast<Platform&>(inner_); }

    std::vector<std::vector<uint64_t>> clock_; // per frame
    Platform* video_;
    ScriptedPlatform inner_;
    int clockFrame_ = -1;
    size_t clockRead_ = 0;
    uint64_t now_ = 0;
    unsigned endRequestsSeen_ = 0;
};

} // namespace platform
