// The scripted platform drives a loop frame by frame with no window system at all.
#include "engine/platform/Platform.h"
#include "support/TestPlatform.h"

#include <vector>

using namespace testing_support;

namespace {

// Builds one scripted frame: each listed key number sets its bit in the key set, and the pointer
// goes to the given position. A frame given no mouse position puts the pointer at (0, 0), which is
// why the mouseX record below reads 0 on the two middle frames.
platform::InputFrame frameWith(std::initializer_list<int> keys, int mouseX = 0, int mouseY = 0) {
    platform::InputFrame frame;
    for (int key : keys) frame.keys.set(static_cast<size_t>(key));
    frame.mouse.x = mouseX;
    frame.mouse.y = mouseY;
    return frame;
}

TEST_F(ScriptedTest, LoopRunsTheScriptWithAFakeClock) {
    std::vector<platform::InputFrame> script = {frameWith({kKeyLeft}, 10, 20),
                                                frameWith({kKeyLeft}), frameWith({}),
                                                frameWith({kKeySpace}, 400, 300)};
    // The fake clock starts at 5000000 microseconds and moves 12500 per frame, so the four frames
    // read 5000000, 5012500, 5025000 and 5037500.
    os->setClock(5000000);
    os->setFrameStep(12500);
    os->setScript(script);

    platform::Platform& p = platform::current();
    std::vector<bool> leftHeld, spaceHeld;
    std::vector<uint64_t> clock;
    std::vector<int> mouseX;
    int keyDowns = 0;
    bool quit = false;
    int frames = 0;
    // The cap of 100 frames only guards the test against a loop that never ends; the script itself
    // should end it with a Quit event after its fourth frame.
    while (!quit && frames < 100) {
        platform::Event event;
        while (p.pollEvent(event)) {
            if (event.kind == platform::EventKind::Quit) quit = true;
            // Only new presses arrive as KeyDown: left in the first frame and space in the fourth
            // give 2, while left still held in the second frame adds nothing.
            if (event.kind == platform::EventKind::KeyDown) keyDowns++;
        }
        if (quit) break;
        leftHeld.push_back(p.keyDown(kKeyLeft));
        spaceHeld.push_back(p.keyDown(kKeySpace));
        clock.push_back(p.microseconds());
        mouseX.push_back(p.mouse().x);
        // Each swap is counted and ends the frame; the next pass sees the next scripted frame and
        // the clock one step later.
        p.swapBuffers();
        frames++;
    }
    EXPECT_EQ(frames, 4) << "the loop ends by itself when the script runs out";
    EXPECT_EQ(leftHeld, (std::vector<bool>{true, true, false, false}));
    EXPECT_EQ(spaceHeld, (std::vector<bool>{false, false, false, true}));
    EXPECT_EQ(clock, (std::vector<uint64_t>{5000000, 5012500, 5025000, 5037500}));
    EXPECT_EQ(mouseX, (std::vector<int>{10, 0, 0, 400}));
    EXPECT_EQ(keyDowns, 2);
    EXPECT_EQ(os->swapCount, 4);
    EXPECT_FALSE(p.keyDown(kKeySpace)) << "keys are released after the script";
}

TEST_F(ScriptedTest, SleepAdvancesTheClockInsteadOfBlocking) {
    os->setClock(0);
    // An hour of sleep returns at once, with the fake clock moved by exactly that hour.
    platform::current().sleepMicroseconds(3600ull * 1000000ull);
    EXPECT_EQ(platform::current().microseconds(), 3600ull * 1000000ull);
}

TEST_F(ScriptedTest, KeyEventsCarryModifiersAndFrameEvents) {
    platform::InputFrame ctrlQ = frameWith({kKeyLeftCtrl, kKeyQ});
    ctrlQ.events.push_back(platform::Event{platform::EventKind::FocusLost});
    // With this off, running past the end of the script must not post Quit, which the last check
    // confirms.
    os->setQuitWhenScriptEnds(false);
    os->setScript({frameWith({kKeyLeftCtrl}), ctrlQ});
    platform::Event event;
    // Drains the first frame's events so that the loop below sees only the second frame's.
    while (os->pollEvent(event)) {}
    os->advanceFrame();
    bool sawCtrlQ = false, sawFocusLost = false;
    while (os->pollEvent(event)) {
        if (event.kind == platform::EventKind::KeyDown && event.key == kKeyQ)
            sawCtrlQ = (event.mods & platform::kModCtrl) != 0;
        if (event.kind == platform::EventKind::FocusLost) sawFocusLost = true;
    }
    EXPECT_TRUE(sawCtrlQ);
    EXPECT_TRUE(sawFocusLost);
    EXPECT_FALSE(os->hasFocus());
    os->advanceFrame();
    EXPECT_FALSE(os->pollEvent(event) && event.kind == platform::EventKind::Quit);
}

TEST_F(ScriptedTest, DevicesAreAbsentUntilScripted) {
    platform::Platform& p = platform::current();
    int rate = -1;
    // No audio device is scripted, so opening fails and the reported rate is set to 0.
    EXPECT_FALSE(p.openAudio(44100, nullptr, nullptr, rate));
    EXPECT_EQ(rate, 0);
    EXPECT_TRUE(p.joystickInit());
    EXPECT_EQ(p.joystickCount(), 0);
    platform::JoystickInfo pad;
    pad.instanceId = 7;
    os->addJoystick(pad);
    EXPECT_EQ(p.joystickCount(), 1);
    os->removeJoystick(7);
    EXPECT_EQ(p.joystickCount(), 0);
}

TEST_F(ScriptedTest, AudioCallbackRunsWhenRendered) {
    os->audioDeviceWorks = true;
    int calls = 0;
    auto callback = [](void* user, int16_t* out, int frames) {
        ++*static_cast<int*>(user);
        for (int i = 0; i < frames * 2; i++) out[i] = 7;
    };
    int rate = 0;
    ASSERT_TRUE(platform::current().openAudio(22050, callback, &calls, rate));
    // 22050 was asked for but 44100 comes back: the scripted device reports its own rate.
    EXPECT_EQ(rate, 44100);
    int16_t buffer[64] = {};
    // 32 stereo frames fill all 64 samples, since the callback writes two per frame; buffer[63] is
    // the last right sample.
    EXPECT_TRUE(os->renderAudio(buffer, 32));
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(buffer[63], 7);
    platform::current().closeAudio();
    EXPECT_FALSE(os->renderAudio(buffer, 32));
}

} // namespace
