// Keyboard, mouse, pointer visibility and the joystick questions of KInput, over the scripted
// platform.
#include "engine/KInput.h"
#include "engine/KWindow.h"
#include "engine/ScreenMapping.h"
#include "engine/platform/Replay.h"
#include "engine/platform/Signals.h"
#include "support/TestPlatform.h"

#include <csignal>
#include <cstdlib>
#include <set>
#include <vector>

using namespace testing_support;

namespace {

class InputTest : public ScriptedTest {
  protected:
    // The screen mapping is reset here and again in TearDown so that a scale set by one test never
    // reaches another; initInput(nullptr) clears KInput's pointer count and pad flags.
    void SetUp() override {
        ScriptedTest::SetUp();
        screenMapping() = ScreenMapping{};
        os->setQuitWhenScriptEnds(false);
        KInput::initInput(nullptr);
    }
    void TearDown() override {
        screenMapping() = ScreenMapping{};
        ScriptedTest::TearDown();
    }

    static platform::InputFrame keys(std::initializer_list<int> held) {
        platform::InputFrame frame;
        // Key codes are used directly as bit positions in the frame's key set.
        for (int key : held) frame.keys.set(static_cast<size_t>(key));
        return frame;
    }
};

TEST_F(InputTest, HeldKeyReadsTrueOnEveryFrameUntilReleased) {
    os->setScript({keys({kKeySpace}), keys({kKeySpace, kKeyLeft}), keys({kKeySpace}), keys({}),
                   keys({kKeyLeft})});
    std::vector<bool> space, left;
    for (int frame = 0; frame < 5; frame++) {
        space.push_back(KInput::isPressed(KEY_SPACE));
        left.push_back(KInput::isPressed(KEY_LEFT));
        // Reading a key does not consume it: a second read in the same frame agrees.
        EXPECT_EQ(KInput::isPressed(KEY_SPACE), space.back())
            << "a second look in one frame agrees";
        os->advanceFrame();
    }
    EXPECT_EQ(space, (std::vector<bool>{true, true, true, false, false}));
    EXPECT_EQ(left, (std::vector<bool>{false, true, false, false, true}));
}

TEST_F(InputTest, KeyTableGivesEachValueItsOwnPhysicalKey) {
    std::set<int> codes;
    for (int value = 0; value < kKeyboardLayoutCount; value++) {
        EXPECT_EQ(kKeyCodes[value].key, value) << "entry " << value << " is out of order";
        codes.insert(kKeyCodes[value].code);
    }
    // The table is in value order, and the set size equalling the count means no two values share
    // a physical key.
    EXPECT_EQ(codes.size(), static_cast<size_t>(kKeyboardLayoutCount));

    // The keys the game reads, by their USB HID usages.
    struct Case {
        EKeyboardLayout key;
        int physical;
    };
    for (Case c :
         {Case{KEY_UP, kKeyUp}, Case{KEY_DOWN, kKeyDown}, Case{KEY_RETURN, kKeyReturn},
          Case{KEY_ESCAPE, kKeyEscape}, Case{KEY_SHIFT, kKeyLeftShift},
          Case{KEY_CONTROL, kKeyLeftCtrl}, Case{KEY_P, kKeyP}, Case{KEY_Q, kKeyQ}, Case{KEY_Z, 29},
          Case{KEY_PAD_PLUS, 87}, Case{KEY_PAD_MINUS, 86}, Case{KEY_COMMAND, 227}}) {
        // Each case scripts a single frame in which only that physical key is held.
        os->setScript({keys({c.physical})});
        EXPECT_TRUE(KInput::isPressed(c.key)) << "key value " << c.key;
    }
}

TEST_F(InputTest, ValueOutsideTheTableReadsAsUp) {
    os->setScript({keys({kKeySpace, kKeyA})});
    // Both the value one past the end and -1 read as up, even with keys held.
    EXPECT_FALSE(KInput::isPressed(static_cast<EKeyboardLayout>(kKeyboardLayoutCount)));
    EXPECT_FALSE(KInput::isPressed(static_cast<EKeyboardLayout>(-1)));
}

TEST_F(InputTest, WaitForKeyReleaseReturnsAtOnceForAnUpKey) {
    os->setScript({keys({kKeyA})});
    int pumps = 0;
    os->onPump = [&] { pumps++; };
    uint64_t before = os->microseconds();
    KInput::waitForKeyRelease(KEY_P);
    // P is already up, so the wait returns after one pump with no time passed.
    EXPECT_EQ(pumps, 1);
    EXPECT_EQ(os->microseconds(), before);
}

TEST_F(InputTest, WaitForKeyReleaseEndsWhenTheKeyGoesUp) {
    // Scripted input changes only between frames: each idle look moves the script on, as time
    // passing moves the player's hands.
    os->setScript({keys({kKeyP}), keys({kKeyP}), keys({kKeyP}), keys({})});
    int pumps = 0;
    os->onPump = [&] { pumps++; };
    KInput::waitForKeyRelease(KEY_P);
    EXPECT_EQ(os->frameIndex(), 3);
    EXPECT_FALSE(os->keyDown(kKeyP));
    // Four looks at the key, and the events of the three frames it was held taken meanwhile.
    EXPECT_EQ(pumps, 8) << "the loop looks at live state each time and stops at the release";
}

// A quit while the key is still held ends the wait: the window's close box, or an end signal,
// which the platform hands on as a quit. (The signal in a child process: the request stays for
// the rest of the process.)
TEST_F(InputTest, WaitForKeyReleaseEndsOnAQuit) {
    platform::InputFrame closing = keys({kKeyP});
    closing.events.push_back(platform::Event{platform::EventKind::Quit});
    // The quit arrives in the third frame while P is still held.
    os->setScript({keys({kKeyP}), keys({kKeyP}), closing, keys({kKeyP}), keys({kKeyP})});
    KInput::waitForKeyRelease(KEY_P);
    EXPECT_TRUE(KWindow::isQuit());
    EXPECT_EQ(os->frameIndex(), 2) << "stopped at the frame of the quit, P still held";
    // Clears the quit flag so it does not carry into later tests.
    KWindow::resetForTests();

    // Runs in a child process because the signal's quit request stays for the rest of the process.
    // All 1000 replay frames hold P, so only the quit can end the wait. The child exits 0 only if
    // the quit was seen within the first five frames.
    auto waitThroughASignal = [] {
        platform::Replay replay;
        replay.frames.resize(1000);
        for (platform::ReplayFrame& frame : replay.frames) frame.keys.set(kKeyP);
        platform::ReplayPlatform player(replay);
        platform::install(&player);
        platform::catchEndSignals();
        std::raise(SIGTERM);
        KInput::waitForKeyRelease(KEY_P);
        bool ok = KWindow::isQuit() && player.frameIndex() < 5;
        platform::install(nullptr);
        std::exit(ok ? 0 : 1);
    };
    EXPECT_EXIT(waitThroughASignal(), testing::ExitedWithCode(0), "");
}

TEST_F(InputTest, PointerVisibilityFollowsTheCount) {
    enum Call { Hide, Show };
    struct Case {
        std::vector<Call> calls;
        bool visible;
        int count;
    };
    // Traced from the cases, the count never leaves -1 to 0: Hide, Hide gives -1, not -2, and one
    // Show brings it back to 0. The pointer is visible exactly when the count is 0.
    std::vector<Case> cases = {
        {{Hide, Hide, Show}, true, 0},
        {{Hide, Hide}, false, -1},
        {{Show, Show}, true, 0},
        {{Hide, Show, Hide}, false, -1},
    };
    for (const Case& c : cases) {
        // Each case starts from a fresh count and a visible system cursor.
        KInput::initInput(nullptr);
        os->cursorVisible = true;
        for (Call call : c.calls) call == Hide ? KInput::hidePointer() : KInput::showPointer();
        EXPECT_EQ(os->cursorVisible, c.visible);
        EXPECT_EQ(KInput::_cursorVis, c.count);
    }
}

TEST_F(InputTest, ShowingAVisiblePointerLeavesTheSystemCursorAlone) {
    os->cursorVisible = false; // as if someone else hid it: a visible count means no call
    KInput::showPointer();
    EXPECT_FALSE(os->cursorVisible);
}

TEST_F(InputTest, MouseMapsThroughTheWindowScaleAndLetterbox) {
    struct Case {
        const char* name;
        ScreenMapping mapping;
        int windowX, windowY; // where the system reports the pointer
        short logicalX, logicalY;
        int warpX, warpY; // where mousePointerTo(400, 300) puts the system pointer
    };
    // The expected values match logical = floor((window - offset) / scale), e.g. 1599 / 2 = 799.5
    // gives 799 and (100 - 240) / 1.8 ≈ -77.8 gives -78. Warps aim at the centre of a logical
    // pixel: (400 + 0.5) * 2 = 801 and 400.5 * 1.8 + 240 ≈ 960.9, which gives 960.
    std::vector<Case> cases = {
        {"1x window", {1.0, 0, 0}, 799, 599, 799, 599, 400, 300},
        {"1x outside", {1.0, 0, 0}, -5, 640, -5, 640, 400, 300},
        {"2x window", {2.0, 0, 0}, 1599, 3, 799, 1, 801, 601},
        {"2x outside", {2.0, 0, 0}, -1, 1200, -1, 600, 801, 601},
        // 1920x1080 desktop: the 4:3 screen is 1440x1080 with 240-pixel bars left and right.
        {"letterbox", {1.8, 240, 0}, 240, 1079, 0, 599, 960, 540},
        {"letterbox bar", {1.8, 240, 0}, 100, 0, -78, 0, 960, 540},
        {"letterbox right bar", {1.8, 240, 0}, 1700, 0, 811, 0, 960, 540},
    };
    for (const Case& c : cases) {
        screenMapping() = c.mapping;
        platform::InputFrame frame;
        frame.mouse.x = c.windowX;
        frame.mouse.y = c.windowY;
        frame.mouse.left = true;
        os->setScript({frame});
        EXPECT_EQ(KInput::getMouseX(), c.logicalX) << c.name;
        EXPECT_EQ(KInput::getMouseY(), c.logicalY) << c.name;
        EXPECT_TRUE(KInput::getLeftButtonState()) << c.name;

        KInput::mousePointerTo(400, 300);
        EXPECT_EQ(os->mouse().x, c.warpX) << c.name;
        EXPECT_EQ(os->mouse().y, c.warpY) << c.name;
        // After a warp, the reading gives back exactly the logical position that was asked for.
        EXPECT_EQ(KInput::getMouseX(), 400) << c.name;
        EXPECT_EQ(KInput::getMouseY(), 300) << c.name;
    }
}

TEST_F(InputTest, MouseIsReadAsItIsNow) {
    platform::InputFrame still, moved;
    moved.mouse.x = 123;
    moved.mouse.y = 45;
    moved.mouse.left = true;
    os->setScript({still, moved});
    // Motion that arrives while the frame is under way is seen by the next reading.
    os->onPump = [&] {
        // The scripted frame moves to the moved state during the first pump, so the readings below
        // only pass if they are taken after pumping.
        if (os->frameIndex() == 0) os->advanceFrame();
    };
    EXPECT_EQ(KInput::getMouseX(), 123);
    EXPECT_EQ(KInput::getMouseY(), 45);
    EXPECT_TRUE(KInput::getLeftButtonState());
}

TEST_F(InputTest, EveryLogicalPositionRoundTripsThroughAWarp) {
    for (double scale : {1.0, 2.0, 1.8, 1.25, 1.333, 3.7}) {
        screenMapping() = ScreenMapping{scale, 17, 3};
        // x runs past both screen edges, and y goes from 604 down to 195; the non-integer scales
        // check that warp and read floor in step. ASSERT stops at the first mismatch instead of
        // reporting hundreds.
        for (int x = -10; x < 810; x++) {
            KInput::mousePointerTo(x, 599 - x / 2);
            ASSERT_EQ(KInput::getMouseX(), x) << "scale " << scale;
            ASSERT_EQ(KInput::getMouseY(), 599 - x / 2) << "scale " << scale;
        }
    }
}

TEST_F(InputTest, FarAwayPositionsStayWithinShortRange) {
    screenMapping() = ScreenMapping{4.0, 0, 0};
    KInput::mousePointerTo(40000000L, -40000000L);
    platform::InputFrame frame;
    frame.mouse.x = 2000000000;
    frame.mouse.y = -2000000000;
    os->setScript({frame});
    // 2000000000 / 4 is far beyond a short, so the reading is clamped to 32767 and -32768.
    EXPECT_EQ(KInput::getMouseX(), 32767);
    EXPECT_EQ(KInput::getMouseY(), -32768);
}

// A pad of the controller database holding its stick left and pressing A.
class JoystickTest : public InputTest {
  protected:
    void SetUp() override {
        InputTest::SetUp();
        // A game controller with instance id 3 is added before initInput so that initInput finds
        // it. The frame then holds axis 0 fully left and presses button 0.
        platform::JoystickInfo pad;
        pad.instanceId = 3;
        pad.gameController = true;
        os->addJoystick(pad);
        KInput::initInput(nullptr);
        platform::InputFrame frame;
        frame.events = {{platform::EventKind::PadAxis, 0, 0, 3, 0, -32768},
                        {platform::EventKind::PadButton, 0, 0, 3, 0, 1}};
        os->setScript({frame});
    }
};

TEST_F(JoystickTest, DisabledPadIgnoresItsStickButReadsItsButtons) {
    // While the pad is disabled its stick reads centred, but its buttons still read.
    EXPECT_FALSE(KInput::joyLeft(0));
    EXPECT_TRUE(KInput::joyButtonN(0, 0));
    EXPECT_FALSE(KInput::joyButtonN(0, 1));

    ASSERT_TRUE(KInput::joyEnable(0));
    EXPECT_TRUE(KInput::joyLeft(0));
    EXPECT_FALSE(KInput::joyRight(0));
    EXPECT_FALSE(KInput::joyUp(0));
    EXPECT_FALSE(KInput::joyDown(0));

    KInput::joyDisable(0);
    EXPECT_FALSE(KInput::joyLeft(0));
    EXPECT_TRUE(KInput::joyButtonN(0, 0));
}

TEST_F(JoystickTest, OnlyPadsZeroAndOneCanBeEnabled) {
    EXPECT_FALSE(KInput::joyEnable(2));
    EXPECT_FALSE(KInput::joyEnable(-1));
    // The rejected indexes leave both enabled flags false.
    EXPECT_FALSE(KInput::joystick[0]);
    EXPECT_FALSE(KInput::joystick[1]);
    EXPECT_FALSE(KInput::joyEnable(1)) << "only one device is attached";
    EXPECT_FALSE(KInput::joyLeft(2));
    EXPECT_FALSE(KInput::joyButtonN(2, 0));
}

TEST_F(InputTest, PadEnabledBeforeItIsPluggedInSteersOnceItArrives) {
    auto stick = [&](int device, int axis, int value) {
        platform::InputFrame frame;
        frame.events = {{platform::EventKind::PadAxis, 0, 0, device, axis, value}};
        os->setScript({frame});
    };
    platform::JoystickInfo pad;
    pad.gameController = true;

    // Enabling with nothing plugged in fails, yet slot 0 still picks up the pad once it arrives.
    EXPECT_FALSE(KInput::joyEnable(0));
    pad.instanceId = 9;
    os->plugJoystick(pad);
    EXPECT_FALSE(KInput::joyUp(0)) << "arrives centred";
    // Axis 1 at -32768 reads as up.
    stick(9, 1, -32768);
    EXPECT_TRUE(KInput::joyUp(0));

    os->unplugJoystick(9);
    EXPECT_FALSE(KInput::joyUp(0));
    pad.instanceId = 10;
    // A new instance id after the unplug is taken into slot 0 as well.
    os->plugJoystick(pad);
    EXPECT_FALSE(KInput::joyRight(0));
    stick(10, 0, 32767);
    EXPECT_TRUE(KInput::joyRight(0)) << "plugged in again";

    KInput::joyDisable(0);
    EXPECT_FALSE(KInput::joyRight(0)) << "a disabled pad stays disabled";
}

TEST_F(JoystickTest, CreatingTheWindowAgainDisablesThePads) {
    ASSERT_TRUE(KInput::joyEnable(0));
    KInput::hidePointer();
    // Calling initInput again clears the enabled flags and resets the pointer count to 0; the pad
    // is still attached, so enabling it succeeds again.
    KInput::initInput(nullptr);
    EXPECT_FALSE(KInput::joystick[0]);
    EXPECT_EQ(KInput::_cursorVis, 0);
    EXPECT_TRUE(KInput::joyEnable(0)) << "the pad is found again";
}

} // namespace
