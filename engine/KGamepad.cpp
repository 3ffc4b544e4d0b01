// The gamepad layer: the first two joysticks, their thresholds, per-pad event queues and states.
#include "engine/KInput.h"

#include "engine/platform/Platform.h"

#include <cstdio>

using platform::Event;
using platform::EventKind;

struct HidQueue {
    Event events[kGamepadQueueDepth];
    int first = 0;
    int count = 0;
    bool overflowed = false; // events were lost since the last drain
};

namespace {

constexpr char kNoneFound[] = "None Found";
constexpr int kNameSize = 256;
// Buttons of the controller mapping: A, B, X, Y, back, guide, start, the sticks, the shoulders,
// the D-pad (up, down, left, right), then misc, four paddles and the touchpad.
constexpr int kControllerButtons = 21;
constexpr int kDpadUp = 11, kDpadDown = 12, kDpadLeft = 13, kDpadRight = 14;
constexpr int32_t kAxisMin = -32768, kAxisMax = 32767;

struct Pad {
    char product[kNameSize];
    int instanceId;  // the platform's device, -1 without one
    bool controller; // read through the controller mapping (Pad* events), else raw (Joy*)
    bool hasX, hasY, hasHat;
    int32_t xLow, xHigh, yLow, yHigh;
    int32_t lastX, lastY;
    int left, right, up, down; // from the stick
    int hat;                   // platform::kHat* bits from the D-pad or hat
    int buttonCount;
    int buttons[kGamepadMaxButtons];
    bool hasQueue;
    bool unplugged; // left while the program runs; let go at the next question
    HidQueue queue;
};

Pad gPads[kGamepadCount];
bool gDeviceArrived = false;

bool validPad(long pad) {
    return pad >= 0 && pad < kGamepadCount;
}

void clearPad(Pad& pad) {
    pad = Pad{};
    std::snprintf(pad.product, sizeof pad.product, "%s", kNoneFound);
    pad.instanceId = -1;
}

bool found(const Pad& pad) {
    return pad.buttonCount > 0 || pad.xLow != 0 || pad.xHigh != 0 || pad.yLow != 0 ||
           pad.yHigh != 0;
}

Pad* padOfDevice(int instanceId) {
    for (Pad& pad : gPads)
        if (pad.instanceId == instanceId && pad.instanceId >= 0) return &pad;
    return nullptr;
}

// The platform's queue is deeper than ours: beyond the depth, new events are lost.
void enqueue(HidQueue& queue, const Event& event) {
    if (queue.count >= kGamepadQueueDepth) {
        queue.overflowed = true;
        return;
    }
    queue.events[(queue.first + queue.count) % kGamepadQueueDepth] = event;
    queue.count++;
}

bool dequeue(HidQueue& queue, Event& event) {
    if (queue.count == 0) return false;
    event = queue.events[queue.first];
    queue.first = (queue.first + 1) % kGamepadQueueDepth;
    queue.count--;
    return true;
}

// Only the pad's own elements go into its queue: the stick, the hat and its buttons.
bool readsElement(const Pad& pad, const Event& event) {
    switch (event.kind) {
    case EventKind::PadAxis:
    case EventKind::JoyAxis:
        if ((event.kind == EventKind::PadAxis) != pad.controller) return false;
        return (event.index == 0 && pad.hasX) || (event.index == 1 && pad.hasY);
    case EventKind::PadButton:
    case EventKind::JoyButton:
        if ((event.kind == EventKind::PadButton) != pad.controller) return false;
        return event.index >= 0 && event.index < pad.buttonCount;
    case EventKind::JoyHat:
        return !pad.controller && pad.hasHat && event.index == 0;
    default:
        return false;
    }
}

// Called by the platform as events arrive; only records, the questions do the rest.
void onJoystickEvent(void*, const Event& event) {
    if (event.kind == EventKind::JoyAdded) {
        gDeviceArrived = true;
        return;
    }
    Pad* pad = padOfDevice(event.device);
    if (!pad) return;
    if (event.kind == EventKind::JoyRemoved) {
        pad->unplugged = true;
        pad->hasQueue = false;
        return;
    }
    if (pad->hasQueue && readsElement(*pad, event)) enqueue(pad->queue, event);
}

void setupPad(Pad& pad, const platform::JoystickInfo& info) {
    clearPad(pad);
    std::snprintf(pad.product, sizeof pad.product, "%s", info.name);
    pad.instanceId = info.instanceId;
    pad.controller = info.gameController;
    pad.hasX = pad.controller || info.axes > 0;
    pad.hasY = pad.controller || info.axes > 1;
    pad.hasHat = !pad.controller && info.hats > 0;
    if (pad.hasX) axisThresholds(kAxisMin, kAxisMax, pad.xLow, pad.xHigh);
    if (pad.hasY) axisThresholds(kAxisMin, kAxisMax, pad.yLow, pad.yHigh);
    int buttons = pad.controller ? kControllerButtons : info.buttons;
    pad.buttonCount = buttons < 0 ? 0 : buttons > kGamepadMaxButtons ? kGamepadMaxButtons : buttons;
    pad.hasQueue = true;
}

// Gives every free pad, in order, the next joystick not yet in use.
void discover() {
    platform::Platform& os = platform::current();
    int devices = os.joystickCount();
    for (int index = 0; index < devices; index++) {
        Pad* freePad = nullptr;
        for (Pad& pad : gPads)
            if (pad.instanceId < 0) {
                freePad = &pad;
                break;
            }
        if (!freePad) return;
        platform::JoystickInfo info;
        if (!os.joystickInfo(index, info) || padOfDevice(info.instanceId)) continue;
        // Opened first: the element counts are known only for an open device.
        if (!os.openJoystick(index) || !os.joystickInfo(index, info)) continue;
        setupPad(*freePad, info);
    }
}

// Brings in what the platform has received: value changes, arrivals and departures.
void serviceDevices() {
    platform::Platform& os = platform::current();
    os.pumpEvents();
    for (Pad& pad : gPads) {
        if (!pad.unplugged) continue;
        os.closeJoystick(pad.instanceId);
        clearPad(pad);
        gDeviceArrived = true; // a joystick that found no pad so far may take the place
    }
    if (gDeviceArrived) {
        gDeviceArrived = false;
        discover();
    }
}

void applyX(Pad& pad, int32_t value) {
    pad.lastX = value;
    if (value > pad.xHigh)
        pad.right = 1;
    else if (value < pad.xLow)
        pad.left = 1;
    else
        pad.left = pad.right = 0;
}

// Larger values mean down, as the devices report.
void applyY(Pad& pad, int32_t value) {
    pad.lastY = value;
    if (value > pad.yHigh)
        pad.down = 1;
    else if (value < pad.yLow)
        pad.up = 1;
    else
        pad.up = pad.down = 0;
}

void applyButton(Pad& pad, int button, int value) {
    if (button < 0 || button >= pad.buttonCount) return;
    pad.buttons[button] = value > 0 ? 1 : 0;
    if (!pad.controller) return;
    int bit = button == kDpadUp      ? platform::kHatUp
              : button == kDpadDown  ? platform::kHatDown
              : button == kDpadLeft  ? platform::kHatLeft
              : button == kDpadRight ? platform::kHatRight
                                     : 0;
    if (value > 0)
        pad.hat |= bit;
    else
        pad.hat &= ~bit;
}

void apply(Pad& pad, const Event& event) {
    switch (event.kind) {
    case EventKind::JoyAxis:
    case EventKind::PadAxis:
        if (event.index == 0 && pad.hasX) applyX(pad, event.value);
        if (event.index == 1 && pad.hasY) applyY(pad, event.value);
        break;
    case EventKind::JoyButton:
    case EventKind::PadButton:
        applyButton(pad, event.index, event.value);
        break;
    case EventKind::JoyHat:
        pad.hat = event.value;
        break;
    default:
        break;
    }
}

// Sets the pad's state from the device's values now, as if the lost events had been kept.
void resync(Pad& pad) {
    platform::Platform& os = platform::current();
    EventKind axisKind = pad.controller ? EventKind::PadAxis : EventKind::JoyAxis;
    EventKind buttonKind = pad.controller ? EventKind::PadButton : EventKind::JoyButton;
    int value = 0;
    if (pad.hasX && os.joystickValue(pad.instanceId, axisKind, 0, value)) {
        pad.left = pad.right = 0;
        applyX(pad, value);
    }
    if (pad.hasY && os.joystickValue(pad.instanceId, axisKind, 1, value)) {
        pad.up = pad.down = 0;
        applyY(pad, value);
    }
    if (pad.hasHat && os.joystickValue(pad.instanceId, EventKind::JoyHat, 0, value))
        pad.hat = value;
    for (int button = 0; button < pad.buttonCount; button++)
        if (os.joystickValue(pad.instanceId, buttonKind, button, value))
            applyButton(pad, button, value);
}

// Every question brings the platform's news in and drains the pad's queue first.
Pad* refreshed(long pad) {
    serviceDevices();
    if (!validPad(pad)) return nullptr;
    Pad& state = gPads[pad];
    if (state.hasQueue) RunOneQueueTest(&state.queue, pad);
    return &state;
}

} // namespace

void axisThresholds(int32_t min, int32_t max, int32_t& low, int32_t& high) {
    // Widened so that the sums of extreme ranges cannot overflow.
    int64_t mid = (int64_t{min} + max) >> 1;
    low = static_cast<int32_t>((min + mid) >> 1);
    high = static_cast<int32_t>((max + mid) >> 1);
}

long initHID() {
    for (Pad& pad : gPads) clearPad(pad);
    gDeviceArrived = false;
    platform::Platform& os = platform::current();
    if (!os.joystickInit()) {
        std::fprintf(stderr, "velunor: no gamepads: the joystick service did not start\n");
        return -1;
    }
    os.setJoystickListener(onJoystickEvent, nullptr);
    if (os.joystickCount() <= 0) return -1;
    discover();
    return 0;
}

void closeHID() {}

bool checkGPSetup(long pad, char* name) {
    serviceDevices();
    const char* product = validPad(pad) ? gPads[pad].product : kNoneFound;
    if (name) std::snprintf(name, kNameSize, "%s", product);
    return validPad(pad) && found(gPads[pad]);
}

long checkGPXAxis(long pad) {
    const Pad* state = refreshed(pad);
    if (!state) return 0;
    if (state->left || (state->hat & platform::kHatLeft)) return -1;
    if (state->right || (state->hat & platform::kHatRight)) return 1;
    return 0;
}

long checkGPYAxis(long pad) {
    const Pad* state = refreshed(pad);
    if (!state) return 0;
    if (state->up || (state->hat & platform::kHatUp)) return 1;
    if (state->down || (state->hat & platform::kHatDown)) return -1;
    return 0;
}

long checkGPButtonN(long pad, long button) {
    const Pad* state = refreshed(pad);
    if (!state || !state->hasQueue) return -1;
    if (button < 0 || button >= state->buttonCount) return 0;
    return state->buttons[button];
}

void RunOneQueueTest(HidQueue* queue, long pad) {
    if (!queue || !validPad(pad)) return;
    Pad& state = gPads[pad];
    Event event;
    while (dequeue(*queue, event))
        if (found(state)) apply(state, event);
    // Lost events would leave a stick or button stuck in an old state.
    if (queue->overflowed && found(state)) resync(state);
    queue->overflowed = false;
}

HidQueue* gamepadQueue(long pad) {
    if (!validPad(pad) || !gPads[pad].hasQueue) return nullptr;
    return &gPads[pad].queue;
}
