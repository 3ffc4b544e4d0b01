// Replays: the file survives any damage, the recorder holds input still for a frame, and a played
// replay answers a run with exactly what the recorded run read.
#include "engine/platform/Replay.h"
#include "engine/platform/Signals.h"
#include "support/TestPlatform.h"

#include <csignal>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

using platform::Event;
using platform::EventKind;
using platform::InputFrame;
using platform::RecordingPlatform;
using platform::Replay;
using platform::ReplayPlatform;
using platform::ScriptedPlatform;

namespace {

Replay sampleReplay() {
    Replay replay;
    platform::JoystickInfo pad;
    pad.instanceId = 3;
    std::snprintf(pad.name, sizeof(pad.name), "Test Pad");
    pad.buttons = 12;
    replay.joysticks.push_back(pad);
    for (int i = 0; i < 50; i++) {
        platform::ReplayFrame frame;
        frame.keys[static_cast<size_t>(4 + i % 7)] = true;
        if (i % 3 == 0) frame.keys[511] = true;
        frame.mouse = {400 - i * 13, -20 + i, i % 2 == 0, false, i % 5 == 0};
        if (i == 10) frame.events.push_back(Event{EventKind::JoyAxis, 0, 0, 3, 1, -32768});
        if (i == 49) frame.events.push_back(Event{EventKind::Quit});
        for (int r = 0; r < i % 4; r++) frame.clock.push_back(1000000 + i * 12500 + r * 3);
        replay.frames.push_back(frame);
    }
    replay.hashFrame = 49;
    replay.stateHash = 0x0123456789ABCDEFull;
    return replay;
}

void expectSame(const Replay& a, const Replay& b) {
    ASSERT_EQ(a.frames.size(), b.frames.size());
    EXPECT_EQ(a.hashFrame, b.hashFrame);
    EXPECT_EQ(a.stateHash, b.stateHash);
    ASSERT_EQ(a.joysticks.size(), b.joysticks.size());
    EXPECT_STREQ(a.joysticks[0].name, b.joysticks[0].name);
    EXPECT_EQ(a.joysticks[0].buttons, b.joysticks[0].buttons);
    for (size_t i = 0; i < a.frames.size(); i++) {
        const auto& x = a.frames[i];
        const auto& y = b.frames[i];
        EXPECT_EQ(x.keys, y.keys) << i;
        EXPECT_EQ(x.mouse.x, y.mouse.x) << i;
        EXPECT_EQ(x.mouse.y, y.mouse.y) << i;
        EXPECT_EQ(x.mouse.left, y.mouse.left) << i;
        EXPECT_EQ(x.mouse.middle, y.mouse.middle) << i;
        EXPECT_EQ(x.clock, y.clock) << i;
        ASSERT_EQ(x.events.size(), y.events.size()) << i;
        for (size_t e = 0; e < x.events.size(); e++) {
            EXPECT_EQ(x.events[e].kind, y.events[e].kind);
            EXPECT_EQ(x.events[e].value, y.events[e].value);
            EXPECT_EQ(x.events[e].device, y.events[e].device);
        }
    }
}

TEST(ReplayFile, RoundTripsEveryField) {
    Replay replay = sampleReplay();
    std::vector<uint8_t> bytes = platform::encodeReplay(replay);
    EXPECT_LT(bytes.size(), 1000u) << "frames are stored as changes";
    Replay back;
    ASSERT_TRUE(platform::decodeReplay(bytes.data(), bytes.size(), back));
    expectSame(replay, back);
}

TEST(ReplayFile, TruncatedExtendedAndRandomDataAreRefused) {
    std::vector<uint8_t> bytes = platform::encodeReplay(sampleReplay());
    Replay out;
    for (size_t cut = 0; cut < bytes.size(); cut++)
        EXPECT_FALSE(platform::decodeReplay(bytes.data(), cut, out)) << cut;
    auto longer = bytes;
    longer.push_back(0);
    EXPECT_FALSE(platform::decodeReplay(longer.data(), longer.size(), out));

    std::mt19937 random(7);
    for (int round = 0; round < 2000; round++) {
        auto noisy = bytes;
        for (int flips = 0; flips < 3; flips++)
            noisy[random() % noisy.size()] = static_cast<uint8_t>(random());
        Replay ignored;
        platform::decodeReplay(noisy.data(), noisy.size(), ignored); // must not crash
        std::vector<uint8_t> garbage(random() % 300);
        for (auto& b : garbage) b = static_cast<uint8_t>(random());
        if (garbage.size() >= 8) std::copy(bytes.begin(), bytes.begin() + 8, garbage.begin());
        platform::decodeReplay(garbage.data(), garbage.size(), ignored);
    }
    // A header claiming many frames in a few bytes is refused before anything is allocated.
    std::vector<uint8_t> liar(bytes.begin(), bytes.begin() + 8);
    liar.insert(liar.end(), {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0x7F});
    EXPECT_FALSE(platform::decodeReplay(liar.data(), liar.size(), out));
}

// A tiny "game": reads keys, the mouse and the clock in an order that depends on what it reads,
// and seeds rand from the clock like every level does.
struct Trace {
    std::vector<long> values;
};

void playFrames(platform::Platform& os, Trace& trace, int frames) {
    for (int f = 0; f < frames; f++) {
        Event event;
        while (os.pollEvent(event)) trace.values.push_back(100000 + static_cast<int>(event.kind));
        uint64_t t = os.microseconds();
        if (os.keyDown(testing_support::kKeySpace)) {
            std::srand(static_cast<unsigned>(t / 1000));
            trace.values.push_back(std::rand());
            os.warpMouse(400, 300);
        }
        auto mouse = os.mouse();
        trace.values.push_back(mouse.x * 1000 + mouse.y);
        if (mouse.left) trace.values.push_back(static_cast<long>(os.microseconds() % 100000));
        os.sleepMicroseconds(1000 + static_cast<uint64_t>(f % 5) * 700);
        trace.values.push_back(static_cast<long>(os.microseconds() % 1000000));
        os.swapBuffers();
    }
}

std::vector<InputFrame> someInput(int frames) {
    std::vector<InputFrame> script(static_cast<size_t>(frames));
    for (int f = 0; f < frames; f++) {
        auto& frame = script[static_cast<size_t>(f)];
        frame.keys[testing_support::kKeySpace] = f % 9 < 2;
        frame.keys[testing_support::kKeyLeft] = f % 4 == 1;
        frame.mouse = {f * 3, 600 - f, f % 6 == 0, false, false};
        if (f == 20) frame.events.push_back(Event{EventKind::FocusLost});
        if (f == 22) frame.events.push_back(Event{EventKind::FocusGained});
    }
    return script;
}

TEST(ReplayRecording, HoldsInputStillWithinAFrame) {
    ScriptedPlatform source;
    source.setScript(someInput(4));
    RecordingPlatform recorder(source);
    source.setClock(5000000);
    // The source changes under the recorder in mid-frame; the game must not see it before the swap.
    source.warpMouse(1, 1);
    EXPECT_EQ(recorder.mouse().x, 0);
    recorder.warpMouse(200, 100); // the game's own warp is seen at once
    EXPECT_EQ(recorder.mouse().x, 200);
    EXPECT_EQ(source.mouse().x, 200);
    uint64_t first = recorder.microseconds();
    recorder.swapBuffers();
    EXPECT_EQ(recorder.mouse().x, 3);
    ASSERT_EQ(recorder.replay().frames.size(), 1u);
    EXPECT_EQ(recorder.replay().frames[0].clock, std::vector<uint64_t>{first});
}

TEST(ReplayRecording, PlaybackAnswersWithWhatTheRecordedRunRead) {
    constexpr int kFrames = 120;
    ScriptedPlatform source;
    source.setScript(someInput(kFrames));
    source.setClock(123456789);
    RecordingPlatform recorder(source);
    Trace recorded;
    playFrames(recorder, recorded, kFrames);
    recorder.finish();

    std::vector<uint8_t> bytes = platform::encodeReplay(recorder.replay());
    Replay loaded;
    ASSERT_TRUE(platform::decodeReplay(bytes.data(), bytes.size(), loaded));
    ReplayPlatform player(loaded);
    Trace replayed;
    playFrames(player, replayed, kFrames);
    EXPECT_EQ(replayed.values, recorded.values);
    EXPECT_GT(recorded.values.size(), static_cast<size_t>(kFrames * 3));
}

// A wait for a key to be let go draws nothing; it still moves the recording on, so that both the
// recorded run and its replay see the release.
TEST(ReplayRecording, WaitingForAReleaseEndsFramesAndReplaysAlike) {
    std::vector<InputFrame> script(6);
    for (int f = 0; f < 4; f++)
        script[static_cast<size_t>(f)].keys[testing_support::kKeySpace] = true;
    auto waitAndCount = [](platform::Platform& os) {
        int looks = 0;
        while (os.keyDown(testing_support::kKeySpace)) {
            looks++;
            os.idle(10000);
        }
        os.swapBuffers();
        return looks;
    };
    ScriptedPlatform source;
    source.setScript(script);
    RecordingPlatform recorder(source);
    EXPECT_EQ(waitAndCount(recorder), 4);
    recorder.finish();
    ReplayPlatform player(recorder.replay());
    EXPECT_EQ(waitAndCount(player), 4);
}

TEST(ReplayRecording, ARunThatGoesAnotherWayStillSeesTimePass) {
    Replay replay;
    replay.frames.resize(2);
    replay.frames[0].clock = {1000, 2000};
    ReplayPlatform player(replay);
    EXPECT_EQ(player.microseconds(), 1000u);
    EXPECT_EQ(player.microseconds(), 2000u);
    uint64_t later = player.microseconds();
    EXPECT_GT(later, 2000u);
    player.sleepMicroseconds(5000);
    EXPECT_GT(player.microseconds(), later + 5000);
}

// No recording holds a signal's request to end, so playback passes it on by itself, once. (In a
// child process: the request stays for the rest of the process. A child started afresh, not
// forked: the request count lives in a page shared with forked children once any dialog has
// run, and a forked child's request would then end the later runs of this process too.)
TEST(ReplayRecording, AnEndSignalStopsPlayback) {
    std::string style = GTEST_FLAG_GET(death_test_style);
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    auto playWithSignal = [] {
        Replay replay;
        replay.frames.resize(3);
        replay.frames[0].events.push_back(Event{EventKind::FocusLost});
        ReplayPlatform player(replay);
        platform::catchEndSignals();
        std::raise(SIGTERM);
        Event first, second, none;
        bool ok = player.pollEvent(first) && first.kind == EventKind::Quit &&
                  player.pollEvent(second) && second.kind == EventKind::FocusLost &&
                  !player.pollEvent(none) && platform::endRequested();
        std::exit(ok ? 0 : 1);
    };
    EXPECT_EXIT(playWithSignal(), testing::ExitedWithCode(0), "");
    GTEST_FLAG_SET(death_test_style, style);
}

} // namespace
