// Recording, storing and playing back replays of a run.
#include "engine/platform/Replay.h"

#include "engine/platform/Files.h"
#include "engine/platform/Signals.h"

#include <cstring>

namespace platform {

namespace {

// The first eight bytes of every encoded replay; decoding rejects any other start.
constexpr char kMagic[8] = {'V', 'L', 'N', 'R', 'P', 'L', 'Y', '1'};
// Limits that no real run reaches; a file beyond them is damaged.
constexpr uint64_t kMaxFrames = 10'000'000;
constexpr uint64_t kMaxEventsPerFrame = 4096;
constexpr uint64_t kMaxReadingsPerFrame = 1 << 20;
constexpr uint64_t kMaxJoysticks = 16;
// 256 MiB, passed to readWholeFile so a larger file is refused before it is read.
constexpr size_t kMaxFileBytes = 256u << 20;

class Writer {
  public:
    void byte(uint8_t value) { bytes.push_back(value); }
    // Seven bits per byte, lowest first, with the high bit meaning "more follows": 300 encodes as
    // 0xAC 0x02.
    void varint(uint64_t value) {
        while (value >= 0x80) {
            byte(static_cast<uint8_t>(value | 0x80));
            value >>= 7;
        }
        byte(static_cast<uint8_t>(value));
    }
    void signedVarint(int64_t value) {
        // Zigzag mapping keeps small negatives short: 0→0, -1→1, 1→2, -2→3.
        varint((static_cast<uint64_t>(value) << 1) ^ static_cast<uint64_t>(value >> 63));
    }
    void raw(const void* data, size_t size) {
        const auto* at = static_cast<const uint8_t*>(data);
        bytes.insert(bytes.end(), at, at + size);
    }
    std::vector<uint8_t> bytes;
};

class Reader {
  public:
    Reader(const uint8_t* data, size_t size) : at_(data), end_(data + size) {}
    bool byte(uint8_t& value) {
        if (at_ >= end_) return false;
        value = *at_++;
        return true;
    }
    bool varint(uint64_t& value) {
        value = 0;
        // At most ten bytes (shifts 0 to 63); a tenth byte still flagged as continuing makes the
        // read fail.
        for (int shift = 0; shift < 64; shift += 7) {
            uint8_t part;
            if (!byte(part)) return false;
            value |= static_cast<uint64_t>(part & 0x7F) << shift;
            if (!(part & 0x80)) return true;
        }
        return false;
    }
    bool signedVarint(int64_t& value) {
        uint64_t zigzag;
        if (!varint(zigzag)) return false;
        // Undoes the zigzag: 3 gives 1 ^ -1 = -2, and 2 gives 1.
        value = static_cast<int64_t>(zigzag >> 1) ^ -static_cast<int64_t>(zigzag & 1);
        return true;
    }
    // Fails both when the number cannot be read and when it exceeds the limit.
    bool bounded(uint64_t& value, uint64_t limit) { return varint(value) && value <= limit; }
    bool smallInt(int& value) {
        int64_t wide;
        if (!signedVarint(wide) || wide < INT32_MIN || wide > INT32_MAX) return false;
        value = static_cast<int>(wide);
        return true;
    }
    bool raw(void* out, size_t size) {
        if (static_cast<size_t>(end_ - at_) < size) return false;
        std::memcpy(out, at_, size);
        at_ += size;
        return true;
    }
    bool atEnd() const { return at_ == end_; }

  private:
    const uint8_t* at_;
    const uint8_t* end_;
};

void writeEvent(Writer& out, const Event& event) {
    out.byte(static_cast<uint8_t>(event.kind));
    out.signedVarint(event.key);
    out.signedVarint(event.mods);
    out.signedVarint(event.device);
    out.signedVarint(event.index);
    out.signedVarint(event.value);
}

bool readEvent(Reader& in, Event& event) {
    uint8_t kind;
    // The range check relies on PadButton being the last kind.
    if (!in.byte(kind) || kind > static_cast<uint8_t>(EventKind::PadButton)) return false;
    event.kind = static_cast<EventKind>(kind);
    return in.smallInt(event.key) && in.smallInt(event.mods) && in.smallInt(event.device) &&
           in.smallInt(event.index) && in.smallInt(event.value);
}

void writeFrame(Writer& out, const ReplayFrame& frame, const ReplayFrame& previous,
                uint64_t& lastReading) {
    // Keys are stored as the list that changed since the previous frame, the mouse as a movement,
    // and clock readings as differences carried across frames through lastReading. Readings 1000,
    // 1016 and then 1020 in the next frame encode as 1000, 16 and 4.
    std::bitset<kKeyCount> changed = frame.keys ^ previous.keys;
    out.varint(changed.count());
    for (int key = 0; key < kKeyCount; key++)
        if (changed[key]) out.varint(static_cast<uint64_t>(key));
    out.signedVarint(frame.mouse.x - previous.mouse.x);
    out.signedVarint(frame.mouse.y - previous.mouse.y);
    out.byte(
        static_cast<uint8_t>(frame.mouse.left | frame.mouse.right << 1 | frame.mouse.middle << 2));
    out.varint(frame.events.size());
    for (const Event& event : frame.events) writeEvent(out, event);
    out.varint(frame.clock.size());
    for (uint64_t reading : frame.clock) {
        out.signedVarint(static_cast<int64_t>(reading - lastReading));
        lastReading = reading;
    }
}

bool readFrame(Reader& in, ReplayFrame& frame, const ReplayFrame& previous, uint64_t& lastReading) {
    uint64_t count;
    // Keys start from the previous frame, and each listed key flips, so a key listed twice cancels
    // out.
    frame.keys = previous.keys;
    if (!in.bounded(count, kKeyCount)) return false;
    for (uint64_t i = 0; i < count; i++) {
        uint64_t key;
        if (!in.bounded(key, kKeyCount - 1)) return false;
        frame.keys.flip(static_cast<size_t>(key));
    }
    int dx, dy;
    uint8_t buttons;
    if (!in.smallInt(dx) || !in.smallInt(dy) || !in.byte(buttons) || buttons > 7) return false;
    // Summed in 64 bits so the addition itself cannot overflow int.
    frame.mouse.x = static_cast<int>(static_cast<int64_t>(previous.mouse.x) + dx);
    frame.mouse.y = static_cast<int>(static_cast<int64_t>(previous.mouse.y) + dy);
    frame.mouse.left = buttons & 1;
    frame.mouse.right = buttons & 2;
    frame.mouse.middle = buttons & 4;
    if (!in.bounded(count, kMaxEventsPerFrame)) return false;
    // Resized only after the bounded count, so a damaged count cannot request a huge allocation.
    frame.events.resize(static_cast<size_t>(count));
    for (Event& event : frame.events)
        if (!readEvent(in, event)) return false;
    if (!in.bounded(count, kMaxReadingsPerFrame)) return false;
    frame.clock.resize(static_cast<size_t>(count));
    for (uint64_t& reading : frame.clock) {
        int64_t delta;
        if (!in.signedVarint(delta)) return false;
        // Unsigned addition wraps, so a negative difference lowers the reading correctly.
        lastReading += static_cast<uint64_t>(delta);
        reading = lastReading;
    }
    return true;
}

// Key changes become events the way the scripted platform makes them, modifiers included.
int modifiersOf(const std::bitset<kKeyCount>& keys) {
    int mods = 0;
    // HID usages 224–227 are the left Ctrl, Shift, Alt and GUI keys, and 228–231 the right ones.
    if (keys[224] || keys[228]) mods |= kModCtrl;
    if (keys[225] || keys[229]) mods |= kModShift;
    if (keys[226] || keys[230]) mods |= kModAlt;
    if (keys[227] || keys[231]) mods |= kModSuper;
    return mods;
}

} // namespace

// Layout: magic, joystick list, hashFrame, stateHash as its raw bytes in the machine's byte order,
// frame count, then the frames.
std::vector<uint8_t> encodeReplay(const Replay& replay) {
    Writer out;
    out.raw(kMagic, sizeof(kMagic));
    out.varint(replay.joysticks.size());
    for (const JoystickInfo& pad : replay.joysticks) {
        out.signedVarint(pad.instanceId);
        out.raw(pad.name, sizeof(pad.name));
        out.byte(pad.gameController ? 1 : 0);
        out.varint(static_cast<uint64_t>(pad.axes));
        out.varint(static_cast<uint64_t>(pad.buttons));
        out.varint(static_cast<uint64_t>(pad.hats));
    }
    out.varint(replay.hashFrame);
    out.raw(&replay.stateHash, sizeof(replay.stateHash));
    out.varint(replay.frames.size());
    ReplayFrame previous;
    uint64_t lastReading = 0;
    for (const ReplayFrame& frame : replay.frames) {
        writeFrame(out, frame, previous, lastReading);
        // Only keys and mouse are coded against the previous frame; events and readings are not.
        previous.keys = frame.keys;
        previous.mouse = frame.mouse;
    }
    return out.bytes;
}

// out is only replaced once the whole input has decoded, so a failed decode leaves it as it was.
bool decodeReplay(const uint8_t* data, size_t size, Replay& out) {
    if (!data) return false;
    Reader in(data, size);
    char magic[sizeof(kMagic)];
    if (!in.raw(magic, sizeof(magic)) || std::memcmp(magic, kMagic, sizeof(kMagic)) != 0)
        return false;
    Replay replay;
    uint64_t count;
    if (!in.bounded(count, kMaxJoysticks)) return false;
    replay.joysticks.resize(static_cast<size_t>(count));
    for (JoystickInfo& pad : replay.joysticks) {
        uint8_t controller;
        uint64_t axes, buttons, hats;
        if (!in.smallInt(pad.instanceId) || !in.raw(pad.name, sizeof(pad.name)) ||
            !in.byte(controller) || !in.bounded(axes, 256) || !in.bounded(buttons, 256) ||
            !in.bounded(hats, 256))
            return false;
        // A stored name is terminated even if the file's 128 bytes were not.
        pad.name[sizeof(pad.name) - 1] = 0;
        pad.gameController = controller != 0;
        pad.axes = static_cast<int>(axes);
        pad.buttons = static_cast<int>(buttons);
        pad.hats = static_cast<int>(hats);
    }
    uint64_t hashFrame;
    if (!in.bounded(hashFrame, kMaxFrames) || !in.raw(&replay.stateHash, sizeof(uint64_t)))
        return false;
    replay.hashFrame = static_cast<uint32_t>(hashFrame);
    // Each frame takes at least 5 bytes, so the count cannot outgrow the data.
    if (!in.bounded(count, kMaxFrames) || count > size / 5) return false;
    replay.frames.resize(static_cast<size_t>(count));
    ReplayFrame previous;
    uint64_t lastReading = 0;
    for (ReplayFrame& frame : replay.frames) {
        if (!readFrame(in, frame, previous, lastReading)) return false;
        previous.keys = frame.keys;
        previous.mouse = frame.mouse;
    }
    // Trailing bytes reject the file, as does a hashFrame past the last frame.
    if (!in.atEnd() || replay.hashFrame > replay.frames.size()) return false;
    out = std::move(replay);
    return true;
}

bool saveReplay(const char* path, const Replay& replay) {
    std::vector<uint8_t> bytes = encodeReplay(replay);
    return writeFileAtomically(path, bytes.data(), bytes.size());
}

bool loadReplay(const char* path, Replay& out) {
    std::vector<uint8_t> bytes;
    return readWholeFile(path, bytes, kMaxFileBytes) &&
           decodeReplay(bytes.data(), bytes.size(), out);
}

// --- recording ---

RecordingPlatform::RecordingPlatform(Platform& source) : source_(source) {
    // The first frame is latched at once, so keyDown and mouse answer before the first endFrame.
    latchFrame();
}

// Starts a frame: takes the source's events and live state once, so the whole frame sees the
// same keys and mouse, exactly as a scripted frame does.
void RecordingPlatform::latchFrame() {
    current_ = ReplayFrame{};
    // The queue is reset only once fully read; unread events stay ahead of the new frame's.
    if (pendingRead_ >= pending_.size()) {
        pending_.clear();
        pendingRead_ = 0;
    }
    source_.pumpEvents();
    Event event;
    std::vector<Event> others;
    // The source's key events are dropped; key events are instead made from state differences, as
    // a replay will make them. A press and release inside one frame therefore yield none.
    while (source_.pollEvent(event))
        if (event.kind != EventKind::KeyDown && event.kind != EventKind::KeyUp)
            others.push_back(event);
    for (int key = 0; key < kKeyCount; key++) current_.keys[key] = source_.keyDown(key);
    current_.mouse = source_.mouse();
    for (int key = 0; key < kKeyCount; key++) {
        if (current_.keys[key] == previousKeys_[key]) continue;
        Event change{current_.keys[key] ? EventKind::KeyDown : EventKind::KeyUp, key};
        // Modifiers come from the new state, so pressing Shift itself gives a KeyDown carrying
        // kModShift.
        change.mods = modifiersOf(current_.keys);
        pending_.push_back(change);
    }
    previousKeys_ = current_.keys;
    for (const Event& other : others) {
        if (other.kind == EventKind::FocusGained) focused_ = true;
        if (other.kind == EventKind::FocusLost) focused_ = false;
        // Relies on every kind from JoyAdded onward being a joystick event.
        if (other.kind >= EventKind::JoyAdded) joystickPending_.push_back(other);
        pending_.push_back(other);
    }
    // The stored frame holds only non-key events; key events are rebuilt from the key states.
    current_.events = std::move(others);
}

// Stores the frame just ended and latches the next; after finish nothing more is stored.
void RecordingPlatform::endFrame() {
    if (finished_) return;
    replay_.frames.push_back(std::move(current_));
    latchFrame();
}

// Joystick events reach the gamepad layer when the game pumps, as with the scripted twin.
void RecordingPlatform::pumpEvents() {
    std::vector<Event> arrived;
    // Taken out before the listener runs, so each joystick event reaches it once.
    arrived.swap(joystickPending_);
    if (joystickListener_)
        for (const Event& event : arrived) joystickListener_(joystickUser_, event);
}

// A wait without drawing moves on to the next frame, exactly where the scripted twin does.
void RecordingPlatform::waitForEvents(uint64_t maxMicroseconds) {
    // While unread events remain it returns at once, neither waiting nor ending the frame, so the
    // caller polls them first.
    if (pendingRead_ < pending_.size()) return;
    source_.waitForEvents(maxMicroseconds);
    endFrame();
}

// An idle wait ends the frame, so the replay moves on where the recording did.
void RecordingPlatform::idle(uint64_t us) {
    source_.idle(us);
    endFrame();
}

uint64_t RecordingPlatform::microseconds() {
    uint64_t now = source_.microseconds();
    // Every reading is kept in order in the current frame; playback hands them back in the same
    // order.
    if (!finished_) current_.clock.push_back(now);
    return now;
}

void RecordingPlatform::swapBuffers() {
    source_.swapBuffers();
    endFrame();
}

void RecordingPlatform::keepFrame() {
    source_.keepFrame();
    endFrame();
}

void RecordingPlatform::finish() {
    if (finished_) return;
    // Stores the unfinished frame; later frame ends and clock readings record nothing.
    replay_.frames.push_back(std::move(current_));
    finished_ = true;
}

bool RecordingPlatform::pollEvent(Event& event) {
    if (pendingRead_ >= pending_.size()) return false;
    event = pending_[pendingRead_++];
    return true;
}

bool RecordingPlatform::keyDown(int physicalKey) {
    return physicalKey >= 0 && physicalKey < kKeyCount && current_.keys[physicalKey];
}

void RecordingPlatform::warpMouse(int x, int y) {
    source_.warpMouse(x, y);
    // The warp is written into the current frame, so the rest of the frame and the stored frame
    // both see the new position.
    current_.mouse.x = x;
    current_.mouse.y = y;
}

int RecordingPlatform::joystickCount() {
    int count = source_.joystickCount();
    // Starts after the joysticks already stored, so repeated calls add only new ones, up to the 16
    // that decoding accepts.
    for (int i = static_cast<int>(replay_.joysticks.size()); i < count && i < 16; i++) {
        JoystickInfo info;
        if (!source_.joystickInfo(i, info)) break;
        replay_.joysticks.push_back(info);
    }
    return count;
}

bool RecordingPlatform::joystickInfo(int deviceIndex, JoystickInfo& info) {
    return source_.joystickInfo(deviceIndex, info);
}

// --- playback ---

ReplayPlatform::ReplayPlatform(const Replay& replay, Platform* video)
    : video_(video), inner_(video) {
    // Inputs go to the scripted inner platform; readings stay here, one list per frame.
    std::vector<InputFrame> frames;
    frames.reserve(replay.frames.size());
    clock_.reserve(replay.frames.size());
    for (const ReplayFrame& frame : replay.frames) {
        InputFrame input;
        input.keys = frame.keys;
        input.mouse = frame.mouse;
        input.events = frame.events;
        frames.push_back(std::move(input));
        clock_.push_back(frame.clock);
    }
    for (const JoystickInfo& pad : replay.joysticks) inner_.addJoystick(pad);
    inner_.setScript(std::move(frames));
    // Starts at the first recorded reading, so time never begins far below the recording's.
    for (const auto& readings : clock_)
        if (!readings.empty()) {
            now_ = readings.front();
            break;
        }
}

// The recorded readings of the current frame in order; a run that reads more than was recorded
// (it has gone another way) sees time creep forward, so waiting loops still end.
uint64_t ReplayPlatform::microseconds() {
    int frame = inner_.frameIndex();
    // The read position restarts with each new frame. With readings 1000 and 1016 the calls give
    // 1000, 1016, then 1017, 1018.
    if (frame != clockFrame_) {
        clockFrame_ = frame;
        clockRead_ = 0;
    }
    if (frame >= 0 && frame < static_cast<int>(clock_.size()) &&
        clockRead_ < clock_[static_cast<size_t>(frame)].size()) {
        now_ = clock_[static_cast<size_t>(frame)][clockRead_++];
        return now_;
    }
    return ++now_;
}

// The recording's events, and a signal's request to end, which no recording holds: watching a
// replay is stopped like any run.
bool ReplayPlatform::pollEvent(Event& event) {
    if (takeEndRequest(endRequestsSeen_)) {
        // A default Event, whose kind is Quit.
        event = Event{};
        return true;
    }
    return inner_.pollEvent(event);
}

} // namespace platform
