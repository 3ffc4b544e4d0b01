// The scripted platform: deterministic input and time for tests and replays.
#include "engine/platform/ScriptedPlatform.h"

#include <algorithm>

namespace platform {

// video may be null; then window, gamma, GL and sizes are simulated here or refused.
ScriptedPlatform::ScriptedPlatform(Platform* video) : video_(video) {}

void ScriptedPlatform::setScript(std::vector<InputFrame> frames) {
    script_ = std::move(frames);
    // Starting at -1 makes enterFrame enter frame 0, and clearing quitPosted_ lets the new script
    // post its own end quit.
    frame_ = -1;
    quitPosted_ = false;
    enterFrame();
}

void ScriptedPlatform::appendFrame(const InputFrame& frame) {
    script_.push_back(frame);
    // Only a script with no frame entered yet enters the first appended frame at once; later
    // frames wait for a swap.
    if (frame_ < 0) enterFrame();
}

void ScriptedPlatform::advanceFrame() {
    // Each advance moves the clock by frameStep_ before the next frame's input becomes live.
    now_ += frameStep_;
    enterFrame();
}

// Makes the next frame current: its keys and mouse become the live state, and key changes and
// the frame's own events are queued.
void ScriptedPlatform::enterFrame() {
    frame_++;
    // The queue is emptied only once fully read, so events not yet polled carry over into the next
    // frame.
    if (pendingRead_ >= pending_.size()) {
        pending_.clear();
        pendingRead_ = 0;
    }
    // Past the end all keys drop without KeyUp events, the mouse stays put, and at most one Quit
    // is queued per script.
    if (frame_ >= static_cast<int>(script_.size())) {
        keys_.reset();
        if (quitAtEnd_ && !quitPosted_) {
            pending_.push_back(Event{EventKind::Quit});
            quitPosted_ = true;
        }
        return;
    }
    const InputFrame& next = script_[static_cast<size_t>(frame_)];
    for (int key = 0; key < kKeyCount; key++) {
        // Only changes queue events: a key held in frames 0 and 1 gives one KeyDown on entering
        // frame 0, and a KeyUp only when a frame releases it.
        if (next.keys[key] == keys_[key]) continue;
        Event change{next.keys[key] ? EventKind::KeyDown : EventKind::KeyUp, key};
        pending_.push_back(change);
    }
    keys_ = next.keys;
    mouse_ = next.mouse;
    for (const Event& event : next.events) {
        // Focus follows the event when the frame is entered, before the game polls that event.
        if (event.kind == EventKind::FocusGained) focused_ = true;
        if (event.kind == EventKind::FocusLost) focused_ = false;
        queueEvent(event);
    }
}

static bool isJoystickEvent(EventKind kind) {
    // Depends on the joystick kinds lying contiguously from JoyAdded to PadButton in the enum.
    return kind >= EventKind::JoyAdded && kind <= EventKind::PadButton;
}

void ScriptedPlatform::queueEvent(const Event& event) {
    pending_.push_back(event);
    if (isJoystickEvent(event.kind)) joystickPending_.push_back(event);
}

bool ScriptedPlatform::keyDown(int physicalKey) {
    // Keys outside the bitset read as up instead of indexing past it.
    return physicalKey >= 0 && physicalKey < kKeyCount && keys_[physicalKey];
}

void ScriptedPlatform::warpMouse(int x, int y) {
    mouse_.x = x;
    mouse_.y = y;
}

// Pumping is when joystick events reach the listener, as with a real device; without a
// listener they are gone.
void ScriptedPlatform::pumpEvents() {
    Event ignored;
    // The video platform's own events are drained so its window keeps running; they are discarded.
    if (video_)
        while (video_->pollEvent(ignored)) {}
    if (onPump) onPump();
    std::vector<Event> arrived;
    // Swapping out the list first means events queued while the listener runs wait for the next
    // pump.
    arrived.swap(joystickPending_);
    for (const Event& event : arrived) {
        // Kinds from JoyAxis on carry a value, kept per device, kind and index for joystickValue.
        if (event.kind >= EventKind::JoyAxis)
            joystickValues_[{event.device, event.kind, event.index}] = event.value;
        if (joystickListener_) joystickListener_(joystickUser_, event);
    }
}

bool ScriptedPlatform::pollEvent(Event& event) {
    // Every poll pumps, so joystick listeners are reached even by a game that only polls.
    pumpEvents();
    if (pendingRead_ >= pending_.size()) return false;
    event = pending_[pendingRead_++];
    // Modifier bits follow the scripted keys, as a real keyboard would report them.
    if (event.kind == EventKind::KeyDown || event.kind == EventKind::KeyUp) {
        // Mods come from the current frame's keys: left ctrl going down with another key in one
        // frame marks both KeyDown events with Ctrl.
        constexpr int lctrl = 224, lshift = 225, lalt = 226, lgui = 227;
        constexpr int rctrl = 228, rshift = 229, ralt = 230, rgui = 231;
        if (keys_[lctrl] || keys_[rctrl]) event.mods |= kModCtrl;
        if (keys_[lshift] || keys_[rshift]) event.mods |= kModShift;
        if (keys_[lalt] || keys_[ralt]) event.mods |= kModAlt;
        if (keys_[lgui] || keys_[rgui]) event.mods |= kModSuper;
    }
    return true;
}

bool ScriptedPlatform::createWindow(const WindowSpec& spec) {
    fullScreen_ = spec.fullScreen;
    if (video_) return video_->createWindow(spec);
    windowedWidth_ = spec.width;
    windowedHeight_ = spec.height;
    // Full screen shows the fake desktop size; the windowed size is kept for leaving full screen.
    fakeWidth = spec.fullScreen ? fakeDesktopWidth : spec.width;
    fakeHeight = spec.fullScreen ? fakeDesktopHeight : spec.height;
    windowOpen_ = true;
    return true;
}

void ScriptedPlatform::destroyWindow() {
    if (video_) video_->destroyWindow();
    windowOpen_ = false;
}

bool ScriptedPlatform::setFullScreen(bool fullScreen) {
    fullScreen_ = fullScreen;
    if (video_) return video_->setFullScreen(fullScreen);
    // Full screen takes the desktop's size; leaving it gives the window its own size back.
    fakeWidth = fullScreen ? fakeDesktopWidth : windowedWidth_;
    fakeHeight = fullScreen ? fakeDesktopHeight : windowedHeight_;
    // Sizes change even with no window, but only an open window reports success.
    return windowOpen_;
}

void ScriptedPlatform::windowPixelSize(int& width, int& height) {
    if (video_) return video_->windowPixelSize(width, height);
    // A closed window reports 0 by 0.
    width = windowOpen_ ? fakeWidth : 0;
    height = windowOpen_ ? fakeHeight : 0;
}

void ScriptedPlatform::windowSize(int& width, int& height) {
    if (video_) return video_->windowSize(width, height);
    // Without video, point size equals pixel size.
    windowPixelSize(width, height);
}

bool ScriptedPlatform::usableDesktopSize(int& width, int& height) {
    if (video_) return video_->usableDesktopSize(width, height);
    width = fakeDesktopWidth;
    height = fakeDesktopHeight;
    return true;
}

void ScriptedPlatform::swapBuffers() {
    if (video_) video_->swapBuffers();
    swapCount++;
    // Every swap ends a frame: counted, the clock advanced and the next frame's input made live.
    advanceFrame();
}

void ScriptedPlatform::keepFrame() {
    if (video_) video_->keepFrame();
    swapCount++;
    keptCount++;
    advanceFrame();
}

void ScriptedPlatform::setSwapInterval(int interval) {
    if (video_) video_->setSwapInterval(interval);
}

bool ScriptedPlatform::setGammaRamp(const uint16_t* red, const uint16_t* green,
                                    const uint16_t* blue) {
    // Without video, gamma always fails.
    return video_ && video_->setGammaRamp(red, green, blue);
}

bool ScriptedPlatform::getGammaRamp(uint16_t* red, uint16_t* green, uint16_t* blue) {
    return video_ && video_->getGammaRamp(red, green, blue);
}

void ScriptedPlatform::setWindowTitle(const char* title) {
    windowTitle = title ? title : "";
    if (video_) video_->setWindowTitle(title);
}

void ScriptedPlatform::waitForEvents(uint64_t) {
    // Unread events return at once; otherwise the script skips to the next frame instead of
    // blocking, so a loop waiting for input moves on.
    if (pendingRead_ < pending_.size()) return;
    advanceFrame();
}

void* ScriptedPlatform::glProcAddress(const char* name) {
    return video_ ? video_->glProcAddress(name) : nullptr;
}

void ScriptedPlatform::removeJoystick(int instanceId) {
    auto gone = std::remove_if(joysticks_.begin(), joysticks_.end(), [&](const JoystickInfo& info) {
        return info.instanceId == instanceId;
    });
    joysticks_.erase(gone, joysticks_.end());
}

int ScriptedPlatform::joystickCount() {
    // A failed subsystem reports no devices, which makes joystickInfo and openJoystick fail for
    // every index.
    return joystickSubsystemWorks ? static_cast<int>(joysticks_.size()) : 0;
}

bool ScriptedPlatform::joystickInfo(int deviceIndex, JoystickInfo& info) {
    if (deviceIndex < 0 || deviceIndex >= joystickCount()) return false;
    info = joysticks_[static_cast<size_t>(deviceIndex)];
    return true;
}

bool ScriptedPlatform::openJoystick(int deviceIndex) {
    return deviceIndex >= 0 && deviceIndex < joystickCount();
}

void ScriptedPlatform::closeJoystick(int) {}

void ScriptedPlatform::plugJoystick(const JoystickInfo& info) {
    joysticks_.push_back(info);
    // The added event carries the device's place in the list, 0 for the first plugged, where
    // unplugJoystick passes the instance id.
    queueEvent(Event{EventKind::JoyAdded, 0, 0, static_cast<int>(joysticks_.size()) - 1});
}

void ScriptedPlatform::unplugJoystick(int instanceId) {
    // The device is gone before the event is queued, so a listener already sees the smaller count.
    removeJoystick(instanceId);
    queueEvent(Event{EventKind::JoyRemoved, 0, 0, instanceId});
}

bool ScriptedPlatform::joystickValue(int instanceId, EventKind kind, int index, int& value) {
    value = 0;
    bool known = false;
    for (const JoystickInfo& info : joysticks_) known = known || info.instanceId == instanceId;
    // An unknown device or a kind below JoyAxis fails; a known one never reported reads 0 and
    // succeeds.
    if (!known || kind < EventKind::JoyAxis) return false;
    auto found = joystickValues_.find({instanceId, kind, index});
    if (found != joystickValues_.end()) value = found->second;
    return true;
}

void ScriptedPlatform::setJoystickListener(JoystickListener listener, void* user) {
    joystickListener_ = listener;
    joystickUser_ = user;
}

void ScriptedPlatform::messageBox(const char* first, const char* second) {
    messageBoxes.emplace_back(first ? first : "", second ? second : "");
}

int ScriptedPlatform::openWithDesktop(const char* fileOrUrl) {
    launches.emplace_back(fileOrUrl ? fileOrUrl : "");
    return launchResult;
}

bool ScriptedPlatform::openAudio(int, AudioCallback callback, void* user, int& rate) {
    rate = 0;
    // A second open while a callback is installed fails, and rate stays 0 on failure.
    if (!audioDeviceWorks || audioCallback_) return false;
    audioCallback_ = callback;
    audioUser_ = user;
    rate = audioRate;
    return true;
}

void ScriptedPlatform::closeAudio() {
    // Clearing the callback lets openAudio succeed again.
    audioCallback_ = nullptr;
    audioUser_ = nullptr;
}

bool ScriptedPlatform::renderAudio(int16_t* stereoOut, int frames) {
    // Tests pull audio through this synchronously; with no device open nothing is written.
    if (!audioCallback_) return false;
    audioCallback_(audioUser_, stereoOut, frames);
    return true;
}

} // namespace platform
