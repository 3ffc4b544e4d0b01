// The gamepad layer over the scripted platform: discovery, thresholds, flags, buttons, queues,
// hotplug.
#include "engine/KInput.h"
#include "support/TestPlatform.h"

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

using namespace testing_support;
using platform::Event;
using platform::EventKind;

namespace {

// Builds fake devices, hands them to the platform by addJoystick or plugJoystick, then delivers
// events as one input frame each and asks the pad functions what they now report. Devices added
// before initHID are found by it; devices plugged in later are found without another call. Pad
// answers depend on which two devices hold slots 0 and 1, on per-axis flags set past thresholds
// and cleared in the middle, and on a bounded event queue that rereads the device after it
// overflows.
platform::JoystickInfo rawStick(int instanceId, int axes, int buttons, int hats = 0,
                                const char* name = "Test Stick") {
    platform::JoystickInfo info;
    info.instanceId = instanceId;
    std::snprintf(info.name, sizeof info.name, "%s", name);
    info.axes = axes;
    info.buttons = buttons;
    info.hats = hats;
    return info;
}

// A device flagged as a game controller, with 6 axes, 15 buttons and one hat; its input arrives as
// PadAxis and PadButton events.
platform::JoystickInfo controller(int instanceId, const char* name = "Test Pad") {
    platform::JoystickInfo info = rawStick(instanceId, 6, 15, 1, name);
    info.gameController = true;
    return info;
}

class GamepadTest : public ScriptedTest {
  protected:
    void SetUp() override {
        ScriptedTest::SetUp();
        // Questions may follow the last scripted frame, so running out of script must not quit.
        os->setQuitWhenScriptEnds(false);
    }

    // Delivers the events as arriving before the next question.
    void send(std::vector<Event> events) {
        platform::InputFrame frame;
        frame.events = std::move(events);
        // The first frame becomes current when appended; later ones need advanceFrame before the
        // next question sees them.
        bool first = os->frameIndex() < 0;
        os->appendFrame(frame);
        if (!first) os->advanceFrame();
    }

    static Event axis(int device, int index, int value, EventKind kind = EventKind::JoyAxis) {
        return Event{kind, 0, 0, device, index, value};
    }
    static Event button(int device, int index, int value, EventKind kind = EventKind::JoyButton) {
        return Event{kind, 0, 0, device, index, value};
    }
};

TEST(GamepadThresholds, AQuarterAndThreeQuartersOfTheRange) {
    struct Case {
        int32_t min, max, low, high;
    };
    // Expected pairs are min + (max−min)/4 and min + 3(max−min)/4, truncated: 0..255 gives 63 and
    // 765/4 = 191, and the full 32-bit range needs these sums worked out wider than 32 bits.
    for (Case c :
         {Case{0, 255, 63, 191}, Case{-127, 127, -64, 63}, Case{-32768, 32767, -16385, 16383},
          Case{0, 0, 0, 0}, Case{INT32_MIN, INT32_MAX, INT32_MIN / 2 - 1, INT32_MAX / 2}}) {
        // Both outputs start at 1, so the 0..0 case shows they are written.
        int32_t low = 1, high = 1;
        axisThresholds(c.min, c.max, low, high);
        EXPECT_EQ(low, c.low) << c.min << ".." << c.max;
        EXPECT_EQ(high, c.high) << c.min << ".." << c.max;
    }
}

TEST_F(GamepadTest, WithoutADeviceEveryQuestionAnswersNotFound) {
    EXPECT_EQ(initHID(), -1);
    char name[256] = "garbage";
    EXPECT_FALSE(checkGPSetup(0, name));
    EXPECT_STREQ(name, "None Found");
    EXPECT_FALSE(checkGPSetup(1, nullptr));
    EXPECT_EQ(checkGPButtonN(0, 0), -1);
    EXPECT_EQ(checkGPXAxis(0), 0);
    EXPECT_EQ(checkGPYAxis(1), 0);
    EXPECT_EQ(gamepadQueue(0), nullptr);
    RunOneQueueTest(nullptr, 0);
}

TEST_F(GamepadTest, PadNumbersOutsideZeroAndOneAreNotFound) {
    os->addJoystick(rawStick(1, 2, 4));
    ASSERT_EQ(initHID(), 0);
    char name[256];
    // Only pads 0 and 1 exist; any other number also sets the name to "None Found".
    for (long pad : {-1L, 2L, 1000L}) {
        EXPECT_FALSE(checkGPSetup(pad, name));
        EXPECT_STREQ(name, "None Found");
        EXPECT_EQ(checkGPButtonN(pad, 0), -1);
        EXPECT_EQ(checkGPXAxis(pad), 0);
    }
}

TEST_F(GamepadTest, JoystickServiceThatCannotStartMeansNoPadsAndOneLine) {
    os->joystickSubsystemWorks = false;
    os->addJoystick(rawStick(1, 2, 4));
    testing::internal::CaptureStderr();
    EXPECT_EQ(initHID(), -1);
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_FALSE(checkGPSetup(0, nullptr));
    EXPECT_EQ(checkGPButtonN(0, 0), -1);
    EXPECT_FALSE(err.empty());
    // The only newline is the last character, so the failure prints exactly one line.
    EXPECT_EQ(err.find('\n'), err.size() - 1) << err;
}

TEST_F(GamepadTest, FirstTwoDevicesBecomePadsZeroAndOne) {
    os->addJoystick(rawStick(10, 2, 12, 0, "First"));
    os->addJoystick(controller(11, "Second"));
    os->addJoystick(rawStick(12, 2, 4, 0, "Third"));
    ASSERT_EQ(initHID(), 0);
    char name[256];
    EXPECT_TRUE(checkGPSetup(0, name));
    EXPECT_STREQ(name, "First");
    EXPECT_TRUE(checkGPSetup(1, name));
    EXPECT_STREQ(name, "Second");

    // Device 12 came third and holds no slot; device 11 is a controller, so its button arrives as
    // PadButton.
    send({button(12, 0, 1), button(10, 1, 1), button(11, 2, 1, EventKind::PadButton)});
    EXPECT_EQ(checkGPButtonN(0, 0), 0) << "the third device's button reaches no pad";
    EXPECT_EQ(checkGPButtonN(0, 1), 1);
    EXPECT_EQ(checkGPButtonN(1, 2), 1);
}

TEST_F(GamepadTest, TwelveButtonsFollowTheirEventsAndUnknownOnesAreIgnored) {
    os->addJoystick(rawStick(4, 2, 12));
    ASSERT_EQ(initHID(), 0);
    // Index 11 is the last of 12 buttons; 12, 255 and -3 are out of range, axis 7 does not exist
    // on a 2-axis stick and the hat comes from a device without hats, so none of these may change
    // anything.
    send({button(4, 11, 1), button(4, 12, 1), button(4, 255, 1), button(4, -3, 1), axis(4, 7, 100),
          Event{EventKind::JoyHat, 0, 0, 4, 5, 0}});
    EXPECT_EQ(checkGPButtonN(0, 11), 1);
    EXPECT_EQ(checkGPButtonN(0, 12), 0);
    EXPECT_EQ(checkGPButtonN(0, 31), 0);
    EXPECT_EQ(checkGPButtonN(0, 1000), 0);
    EXPECT_EQ(checkGPButtonN(0, -1), 0);
    EXPECT_EQ(checkGPXAxis(0), 0);
    send({button(4, 11, 0)});
    EXPECT_EQ(checkGPButtonN(0, 11), 0);
}

TEST_F(GamepadTest, ThirtyTwoButtonsAtMost) {
    os->addJoystick(rawStick(4, 0, 40));
    ASSERT_EQ(initHID(), 0);
    // Forty buttons are reported, but indexes from 32 on are not kept.
    send({button(4, 31, 1), button(4, 32, 1)});
    EXPECT_EQ(checkGPButtonN(0, 31), 1);
    EXPECT_EQ(checkGPButtonN(0, 32), 0);
}

TEST_F(GamepadTest, StickFlagsAreSetBeyondThresholdsAndClearedInTheMiddle) {
    os->addJoystick(rawStick(2, 2, 0));
    ASSERT_EQ(initHID(), 0);
    ASSERT_TRUE(checkGPSetup(0, nullptr)) << "an axis alone makes a pad";
    struct Step {
        Event event;
        long x, y;
    };
    // For -32768..32767 the thresholds are -16385 and 16383: a flag is set only strictly beyond
    // one, cleared only by a value between them, and both flags of an axis can be set together,
    // when left and up win. On Y, negative values answer 1 and positive -1.
    std::vector<Step> steps = {
        {axis(2, 0, 16383), 0, 0},  {axis(2, 0, 16384), 1, 0},   {axis(2, 0, 100), 0, 0},
        {axis(2, 0, -16385), 0, 0}, {axis(2, 0, -16386), -1, 0}, {axis(2, 0, 32767), -1, 0},
        {axis(2, 0, 0), 0, 0},      {axis(2, 1, -32768), 0, 1},  {axis(2, 1, 32767), 0, 1},
        {axis(2, 1, -16385), 0, 0}, {axis(2, 1, 20000), 0, -1},  {axis(2, 0, 20000), 1, -1},
    };
    for (size_t i = 0; i < steps.size(); i++) {
        send({steps[i].event});
        EXPECT_EQ(checkGPXAxis(0), steps[i].x) << "step " << i;
        EXPECT_EQ(checkGPYAxis(0), steps[i].y) << "step " << i;
        EXPECT_EQ(checkGPXAxis(0), steps[i].x) << "step " << i << ", asked again";
    }
}

TEST_F(GamepadTest, ControllerReadsLeftStickAndDpadThroughTheMapping) {
    os->addJoystick(controller(5));
    ASSERT_EQ(initHID(), 0);
    send({axis(5, 0, -32768, EventKind::PadAxis), axis(5, 1, 32767, EventKind::PadAxis)});
    EXPECT_EQ(checkGPXAxis(0), -1);
    EXPECT_EQ(checkGPYAxis(0), -1);
    send({axis(5, 0, 0, EventKind::PadAxis), axis(5, 1, 0, EventKind::PadAxis),
          axis(5, 0, -32768, EventKind::JoyAxis), axis(5, 2, -32768, EventKind::PadAxis)});
    EXPECT_EQ(checkGPXAxis(0), 0) << "raw and right-stick events do not steer a controller";

    const int dpadUp = 11, dpadRight = 14;
    // D-pad buttons 11 and 14 set the up and right flags and still count as pressed buttons.
    send({button(5, dpadRight, 1, EventKind::PadButton),
          button(5, dpadUp, 1, EventKind::PadButton)});
    EXPECT_EQ(checkGPXAxis(0), 1);
    EXPECT_EQ(checkGPYAxis(0), 1);
    EXPECT_EQ(checkGPButtonN(0, dpadRight), 1);
    send({button(5, dpadRight, 0, EventKind::PadButton), button(5, 3, 1, EventKind::PadButton)});
    EXPECT_EQ(checkGPXAxis(0), 0);
    EXPECT_EQ(checkGPYAxis(0), 1);
    EXPECT_EQ(checkGPButtonN(0, 3), 1) << "button 3 is Y";
}

TEST_F(GamepadTest, RawHatSteersBesideTheStick) {
    os->addJoystick(rawStick(6, 2, 4, 1));
    ASSERT_EQ(initHID(), 0);
    send({Event{EventKind::JoyHat, 0, 0, 6, 0, platform::kHatLeft | platform::kHatDown}});
    EXPECT_EQ(checkGPXAxis(0), -1);
    EXPECT_EQ(checkGPYAxis(0), -1);
    // Centring the hat clears its flags, while the stick at 30000 sets right.
    send({Event{EventKind::JoyHat, 0, 0, 6, 0, 0}, axis(6, 0, 30000)});
    EXPECT_EQ(checkGPXAxis(0), 1);
    EXPECT_EQ(checkGPYAxis(0), 0);
}

TEST_F(GamepadTest, LeftThenRightWithoutTheMiddleAnswersLeft) {
    os->addJoystick(rawStick(2, 2, 1));
    ASSERT_EQ(initHID(), 0);
    // No middle value comes between the pushes, so both flags of each axis stay set and the
    // answers are left and up.
    send({axis(2, 0, -30000), axis(2, 0, 30000), axis(2, 1, -30000), axis(2, 1, 30000)});
    EXPECT_EQ(checkGPXAxis(0), -1);
    EXPECT_EQ(checkGPYAxis(0), 1);
}

// Beyond the depth events are lost; the pad then takes the device's values as they are now, so
// nothing stays stuck in the state of the last event kept.
TEST_F(GamepadTest, OverflowingTheQueueLeavesNothingStuck) {
    os->addJoystick(rawStick(8, 2, 12));
    ASSERT_EQ(initHID(), 0);
    send({button(8, 0, 1), axis(8, 0, -30000)});
    ASSERT_EQ(checkGPButtonN(0, 0), 1);
    ASSERT_EQ(checkGPXAxis(0), -1);

    std::vector<Event> burst;
    // Exactly fills the queue, so the four events after it are lost.
    for (int i = 0; i < kGamepadQueueDepth; i++)
        burst.push_back(axis(8, 1, i % 2 ? 30000 : -30000));
    burst.push_back(button(8, 0, 0));
    burst.push_back(axis(8, 0, 30000));
    burst.push_back(axis(8, 1, 0));
    burst.push_back(button(8, 9, 1));
    send(burst);
    EXPECT_EQ(checkGPButtonN(0, 0), 0) << "released after the queue was full";
    EXPECT_EQ(checkGPButtonN(0, 9), 1) << "pressed after the queue was full";
    EXPECT_EQ(checkGPXAxis(0), 1) << "the old left flag does not outlive the lost events";
    EXPECT_EQ(checkGPYAxis(0), 0);

    send({button(8, 9, 0), axis(8, 0, -30000)});
    // After the overflow the queue takes events one by one again.
    EXPECT_EQ(checkGPButtonN(0, 9), 0) << "the drained queue takes events again";
    EXPECT_EQ(checkGPXAxis(0), -1) << "the left-first answer holds again without overflow";
}

TEST_F(GamepadTest, AFullQueueOfTheDepthLosesNothing) {
    os->addJoystick(rawStick(8, 2, 12));
    ASSERT_EQ(initHID(), 0);
    std::vector<Event> burst;
    // Exactly the depth, with two of the slots turned into axis pushes, left then right.
    for (int b = 0; b < kGamepadQueueDepth; b++) burst.push_back(button(8, b, 1));
    burst[1] = axis(8, 0, -30000);
    burst[2] = axis(8, 0, 30000);
    send(burst);
    EXPECT_EQ(checkGPXAxis(0), -1) << "both flags set, as the events said";
    EXPECT_EQ(checkGPButtonN(0, 7), 1);
}

TEST_F(GamepadTest, EventsAreAppliedOnlyToAFoundPad) {
    os->addJoystick(rawStick(9, 0, 0, 1)); // a hat alone: no buttons, no thresholds
    ASSERT_EQ(initHID(), 0);
    EXPECT_FALSE(checkGPSetup(0, nullptr));
    HidQueue* queue = gamepadQueue(0);
    ASSERT_NE(queue, nullptr) << "the device is open even though it counts as not found";
    send({Event{EventKind::JoyHat, 0, 0, 9, 0, platform::kHatLeft}});
    // The hat event goes through the queue but is not applied, since no pad was found.
    RunOneQueueTest(queue, 0);
    EXPECT_EQ(checkGPXAxis(0), 0);
}

TEST_F(GamepadTest, PadPluggedInLaterIsPickedUpAndUnpluggedIsLetGo) {
    EXPECT_EQ(initHID(), -1);
    os->plugJoystick(rawStick(20, 2, 4, 0, "Late"));
    char name[256];
    EXPECT_TRUE(checkGPSetup(0, name));
    EXPECT_STREQ(name, "Late");
    send({button(20, 2, 1), axis(20, 0, -30000)});
    EXPECT_EQ(checkGPButtonN(0, 2), 1);
    EXPECT_EQ(checkGPXAxis(0), -1);

    // Unplugging frees slot 0, so name, buttons and axes answer not found again.
    os->unplugJoystick(20);
    EXPECT_FALSE(checkGPSetup(0, name));
    EXPECT_STREQ(name, "None Found");
    EXPECT_EQ(checkGPButtonN(0, 2), -1);
    EXPECT_EQ(checkGPXAxis(0), 0);

    // The new device takes the free slot with every button up.
    os->plugJoystick(rawStick(21, 2, 4, 0, "Back again"));
    EXPECT_EQ(checkGPButtonN(0, 2), 0) << "a new device starts released";
    EXPECT_TRUE(checkGPSetup(0, name));
    EXPECT_STREQ(name, "Back again");
}

TEST_F(GamepadTest, UnpluggingPadZeroLetsAWaitingDeviceIn) {
    os->addJoystick(rawStick(30, 2, 4, 0, "A"));
    os->addJoystick(rawStick(31, 2, 4, 0, "B"));
    os->addJoystick(rawStick(32, 2, 4, 0, "C"));
    ASSERT_EQ(initHID(), 0);
    // C, the device left waiting, takes the freed slot 0 while B keeps slot 1.
    os->unplugJoystick(30);
    char name[256];
    EXPECT_TRUE(checkGPSetup(0, name));
    EXPECT_STREQ(name, "C");
    EXPECT_TRUE(checkGPSetup(1, name));
    EXPECT_STREQ(name, "B");
}

} // namespace
