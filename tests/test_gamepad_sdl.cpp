// The gamepad layer end to end over the real SDL platform, driven by SDL's virtual joysticks.
#include "engine/KInput.h"
#include "engine/platform/SdlPlatform.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

namespace {

class SdlGamepadTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // No display is needed here. Without one SDL opens no session-bus connection, whose
        // buffers libdbus keeps until the process ends (a leak report under the sanitizers).
        if (const char* display = std::getenv("DISPLAY")) {
            savedDisplay = display;
            unsetenv("DISPLAY");
        }
        sdl = std::make_unique<platform::SdlPlatform>();
        platform::install(sdl.get());
        if (!sdl->joystickInit()) GTEST_SKIP() << "the joystick service cannot start here";
    }
    void TearDown() override {
        // Counts down because detaching a virtual device removes its index and shifts the ones
        // above it, so going from the top keeps every remaining index valid; devices that are not
        // virtual stay attached.
        for (int index = SDL_NumJoysticks() - 1; index >= 0; index--)
            if (SDL_JoystickIsVirtual(index)) SDL_JoystickDetachVirtual(index);
        // The platform is uninstalled before it is destroyed, so the installed pointer never
        // refers to a freed object between these two steps.
        platform::install(nullptr);
        sdl.reset();
        // An empty saved string means DISPLAY was not set (or was empty) before the test, so
        // nothing is put back.
        if (!savedDisplay.empty()) setenv("DISPLAY", savedDisplay.c_str(), 1);
    }

    // Attaches a virtual device; its device index, or -1.
    static int attach(SDL_JoystickType type, int axes, int buttons, int hats, const char* name) {
        // Zeroed first so every field this helper does not set (callbacks and the rest) is zero
        // rather than stack garbage.
        SDL_VirtualJoystickDesc desc;
        SDL_zero(desc);
        // The Ex attach call reads the description according to this version field, so it must be
        // set before the call.
        desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
        desc.type = static_cast<Uint16>(type);
        desc.naxes = static_cast<Uint16>(axes);
        desc.nbuttons = static_cast<Uint16>(buttons);
        desc.nhats = static_cast<Uint16>(hats);
        desc.name = name;
        // Returns SDL's device index of the new joystick, or -1 with the reason left in
        // SDL_GetError.
        return SDL_JoystickAttachVirtualEx(&desc);
    }

    // The pad that holds the named device, or -1 (real pads may already hold both).
    static long padNamed(const char* wanted) {
        char name[256];
        // Checks every pad from 0 up to kGamepadCount and takes the first one whose set-up
        // succeeds and whose name matches exactly; checkGPSetup fills the buffer with the pad's
        // device name.
        for (long pad = 0; pad < kGamepadCount; pad++)
            if (checkGPSetup(pad, name) && std::strcmp(name, wanted) == 0) return pad;
        return -1;
    }

    static SDL_Joystick* openedDevice(int index) {
        // Maps the device index to its instance ID, then to the joystick already opened under that
        // ID; SDL returns null when nobody has opened it, which is what the tests check to prove
        // that discovery opened it.
        return SDL_JoystickFromInstanceID(SDL_JoystickGetDeviceInstanceID(index));
    }

    // As the window's loop does every frame: every event is taken off SDL's queue.
    void drainEvents() {
        platform::Event event;
        // pollEvent returns false once the queue is empty, so the loop stops when every pending
        // event has been taken.
        while (sdl->pollEvent(event)) {}
    }

    std::unique_ptr<platform::SdlPlatform> sdl;
    std::string savedDisplay;
};

// A flight stick that SDL does not map as a game controller, so the raw joystick path is what gets
// read.
TEST_F(SdlGamepadTest, RawJoystickSteersAndPressesThroughItsQueue) {
    int index = attach(SDL_JOYSTICK_TYPE_FLIGHT_STICK, 2, 12, 1, "Virtual Stick");
    ASSERT_GE(index, 0) << SDL_GetError();
    ASSERT_FALSE(SDL_IsGameController(index));
    // Discovery runs after the attach, so the new device is already present for it to find and
    // open.
    initHID();
    long pad = padNamed("Virtual Stick");
    if (pad < 0) GTEST_SKIP() << "both pads are taken by devices of this machine";
    SDL_Joystick* stick = openedDevice(index);
    ASSERT_NE(stick, nullptr) << "discovery opens the device";

    ASSERT_TRUE(KInput::joyEnable(static_cast<char>(pad)));
    // -32768 is the axis fully to one end (left on axis 0); button 11 is the last of the twelve
    // attached.
    SDL_JoystickSetVirtualAxis(stick, 0, -32768);
    SDL_JoystickSetVirtualButton(stick, 11, SDL_PRESSED);
    // Queried straight after the values change, with no pumping here, so the query itself has to
    // bring in the new state.
    EXPECT_TRUE(KInput::joyLeft(static_cast<char>(pad)));
    EXPECT_TRUE(KInput::joyButtonN(static_cast<char>(pad), 11));

    SDL_JoystickSetVirtualAxis(stick, 0, 0);
    SDL_JoystickSetVirtualAxis(stick, 1, 32767);
    SDL_JoystickSetVirtualButton(stick, 11, SDL_RELEASED);
    // The events are pumped and then taken off SDL's queue by the platform, as the window would
    // do; the gamepad layer must still see the changes afterwards.
    SDL_PumpEvents();
    drainEvents();
    EXPECT_FALSE(KInput::joyLeft(static_cast<char>(pad)))
        << "events drained by the window loop still arrive";
    EXPECT_TRUE(KInput::joyDown(static_cast<char>(pad)));
    EXPECT_FALSE(KInput::joyButtonN(static_cast<char>(pad), 11));

    SDL_JoystickSetVirtualAxis(stick, 1, 0);
    // With both axes back at 0, the hat alone sets the direction: right-up has to read as both
    // right and up.
    SDL_JoystickSetVirtualHat(stick, 0, SDL_HAT_RIGHTUP);
    EXPECT_TRUE(KInput::joyRight(static_cast<char>(pad)));
    EXPECT_TRUE(KInput::joyUp(static_cast<char>(pad)));
}

TEST_F(SdlGamepadTest, OverflowTakesTheDeviceValuesAsTheyAreNow) {
    int index = attach(SDL_JOYSTICK_TYPE_FLIGHT_STICK, 2, 4, 0, "Busy Stick");
    ASSERT_GE(index, 0) << SDL_GetError();
    initHID();
    long pad = padNamed("Busy Stick");
    if (pad < 0) GTEST_SKIP() << "both pads are taken by devices of this machine";
    SDL_Joystick* stick = openedDevice(index);
    SDL_JoystickSetVirtualButton(stick, 1, SDL_PRESSED);
    SDL_JoystickSetVirtualAxis(stick, 0, 32767);
    ASSERT_EQ(checkGPButtonN(pad, 1), 1);
    ASSERT_EQ(checkGPXAxis(pad), 1);

    // A busy frame: many value changes reach SDL before the next question.
    for (int i = 0; i < 3 * kGamepadQueueDepth; i++) {
        // Alternates between the two ends, so each of the 3 × kGamepadQueueDepth steps is a real
        // change that adds an event.
        SDL_JoystickSetVirtualAxis(stick, 1, i % 2 ? 32767 : -32768);
        SDL_PumpEvents();
    }
    // The final values (button released, both axes centred) are set only after the flood, so a
    // correct reading must come from the device's present state and not from queued history.
    SDL_JoystickSetVirtualButton(stick, 1, SDL_RELEASED);
    SDL_JoystickSetVirtualAxis(stick, 0, 0);
    SDL_JoystickSetVirtualAxis(stick, 1, 0);
    SDL_PumpEvents();
    drainEvents();
    EXPECT_EQ(checkGPButtonN(pad, 1), 0);
    EXPECT_EQ(checkGPXAxis(pad), 0);
    EXPECT_EQ(checkGPYAxis(pad), 0);
}

TEST_F(SdlGamepadTest, ControllerIsReadThroughTheMapping) {
    // Asking for as many axes and buttons as SDL's controller enums count gives the device every
    // standard axis and button.
    int index = attach(SDL_JOYSTICK_TYPE_GAMECONTROLLER, SDL_CONTROLLER_AXIS_MAX,
                       SDL_CONTROLLER_BUTTON_MAX, 0, "Virtual Pad");
    ASSERT_GE(index, 0) << SDL_GetError();
    if (!SDL_IsGameController(index)) GTEST_SKIP() << "this SDL gives virtual pads no mapping";
    initHID();
    long pad = padNamed("Virtual Pad");
    if (pad < 0) GTEST_SKIP() << "both pads are taken by devices of this machine";
    SDL_Joystick* stick = openedDevice(index);
    ASSERT_NE(stick, nullptr);

    // Left stick X fully to one end must read as 1; D-pad up must move the Y reading, and pressed
    // button Y must appear as pad button 3.
    SDL_JoystickSetVirtualAxis(stick, SDL_CONTROLLER_AXIS_LEFTX, 32767);
    SDL_JoystickSetVirtualButton(stick, SDL_CONTROLLER_BUTTON_Y, SDL_PRESSED);
    SDL_JoystickSetVirtualButton(stick, SDL_CONTROLLER_BUTTON_DPAD_UP, SDL_PRESSED);
    EXPECT_EQ(checkGPXAxis(pad), 1);
    EXPECT_EQ(checkGPYAxis(pad), 1) << "the D-pad steers";
    EXPECT_EQ(checkGPButtonN(pad, 3), 1) << "button 3 is Y";
    EXPECT_EQ(checkGPButtonN(pad, 0), 0);
}

TEST_F(SdlGamepadTest, PadPluggedInLaterIsPickedUpAndUnpluggedIsLetGo) {
    // Discovery runs before the device exists, so finding it by name shows that a later plug-in is
    // picked up without another initHID.
    initHID();
    int index = attach(SDL_JOYSTICK_TYPE_FLIGHT_STICK, 2, 4, 0, "Late Stick");
    ASSERT_GE(index, 0) << SDL_GetError();
    long pad = padNamed("Late Stick");
    if (pad < 0) GTEST_SKIP() << "both pads are taken by devices of this machine";
    SDL_JoystickSetVirtualButton(openedDevice(index), 2, SDL_PRESSED);
    EXPECT_EQ(checkGPButtonN(pad, 2), 1);

    // Once the device is detached, the same pad must report no set-up, the name "None Found", and
    // -1 for a button instead of 0.
    ASSERT_EQ(SDL_JoystickDetachVirtual(index), 0);
    char name[256];
    EXPECT_FALSE(checkGPSetup(pad, name));
    EXPECT_STREQ(name, "None Found");
    EXPECT_EQ(checkGPButtonN(pad, 2), -1);
}

} // namespace
