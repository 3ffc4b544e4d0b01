// The launcher dialog on the scripted toolkit: its steps in order, what ok, quit, help and the
// close box do to the settings file and the globals, the settings file itself, starting where
// no dialog can be shown, and what the settings do to the game window and the gamepad.
#include "engine/KInput.h"
#include "engine/KWindow.h"
#include "game/Entry.h"
#include "game/Game.h"
#include "game/Launcher.h"
#include "ship/CShip.h"
#include "support/GameFixture.h"
#include "support/TestPlatform.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

using platform::ScriptedDialog;
using namespace testing_support;

namespace {

// The length check comes first so that text.size() - end.size() cannot wrap around when the suffix
// is longer than the text; an empty suffix matches any text.
bool endsWith(const std::string& text, const std::string& end) {
    return text.size() >= end.size() &&
           text.compare(text.size() - end.size(), end.size(), end) == 0;
}

// Fixture for the launcher; the settings record lives under the fixture's home folder, and the
// helpers below write and read that real file so the tests see the same bytes the program does.
class LauncherTest : public FrontEndTest {
  protected:
    std::string settingsFile() const { return home.path() + "/velunor/preferencesdlg.raw"; }

    // The game's folder is created first because the output stream would not open inside a folder
    // that does not exist; the bytes are written as given, of any length.
    void storeSettings(const std::vector<uint8_t>& bytes) {
        std::filesystem::create_directories(home.path() + "/velunor");
        std::ofstream(settingsFile(), std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()),
                   static_cast<std::streamsize>(bytes.size()));
    }

    // Reads the whole file back byte for byte; a missing file gives an empty vector.
    std::vector<uint8_t> storedSettings() const {
        std::ifstream in(settingsFile(), std::ios::binary);
        return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
    }

    // One start of the program's launcher, the player doing the given actions.
    bool runDialog(std::vector<platform::DialogAction> actions) {
        // A fresh scripted dialog drops the calls and shown values of any earlier run, and
        // resetting the globals to the defaults means whatever the dialog shows can only have come
        // from the settings file.
        os->dialog = ScriptedDialog();
        os->dialog.actions = std::move(actions);
        dlgPreferences = kDefaultDlgPreferences;
        return ShowWelcomeDialog();
    }
};

// The stored record (full screen 1, gamepad 0, size item 3) must reach the controls as the three
// "set" calls before the handlers are installed and the window shown, and what was opened is
// closed again in reverse order.
TEST_F(LauncherTest, RunsTheStepsInOrder) {
    storeSettings({1, 0, 0, 0, 0, 0, 0, 3});
    EXPECT_TRUE(runDialog({ScriptedDialog::press(kCommandOk)}));
    std::vector<std::string> expected = {"openDescription", "initCursor",    "createWindow Dialog",
                                         "set 230 3",       "set 555 1",     "set 556 0",
                                         "installHandlers", "showWindow",    "runEventLoop",
                                         "removeHandlers",  "disposeWindow", "closeDescription"};
    EXPECT_EQ(os->dialog.calls, expected);
    EXPECT_TRUE(os->dialog.loopEndedByHandler);
    EXPECT_TRUE(endsWith(os->dialog.descriptionPath, "/data/launcher.ui"))
        << os->dialog.descriptionPath;
}

// Ok and quit read the controls into the file; the close box keeps the file as it was read.
// Either way the file is written, and the globals follow the record.
TEST_F(LauncherTest, EachWayOutWritesTheFileAndSetsTheGlobals) {
    // changed is stored with the three controls' values put in (1, 0 and item 4); the spare bytes
    // 7 and 9 are kept as they were read in every case.
    const std::vector<uint8_t> stored = {0, 1, 7, 9, 0, 0, 0, 2};
    auto tickBoth = [] {
        return std::vector<platform::DialogAction>{ScriptedDialog::set(kControlFullScreen, 1),
                                                   ScriptedDialog::set(kControlGamePad, 0),
                                                   ScriptedDialog::set(kControlWindowSize, 4)};
    };
    struct Case {
        const char* name;
        platform::DialogAction last;
        bool plays;
        std::vector<uint8_t> written;
    };
    const std::vector<uint8_t> changed = {1, 0, 7, 9, 0, 0, 0, 4};
    for (const Case& c : {Case{"ok", ScriptedDialog::press(kCommandOk), true, changed},
                          Case{"quit", ScriptedDialog::press(kCommandQuit), false, changed},
                          Case{"close box", ScriptedDialog::close(), false, stored}}) {
        storeSettings(stored);
        std::vector<platform::DialogAction> actions = tickBoth();
        actions.push_back(c.last);
        EXPECT_EQ(runDialog(actions), c.plays) << c.name;
        EXPECT_EQ(storedSettings(), c.written) << c.name;
        // The globals are checked against the bytes written, so the close box, which leaves byte 0
        // at 0 and byte 1 at 1, must give a windowed game with the gamepad on.
        bool fullScreen = c.written[0] == 1;
        EXPECT_EQ(isWindowed, !fullScreen) << c.name;
        EXPECT_EQ(isGamePad, c.written[1] == 1) << c.name;
        EXPECT_TRUE(os->dialog.loopEndedByHandler) << c.name;
    }
}

// The first run writes the boxes on quit; the second starts from default globals and quits at
// once, so the values it showed can only have come from the file.
TEST_F(LauncherTest, QuitStoresTheBoxesAndTheNextStartShowsThem) {
    EXPECT_FALSE(runDialog(
        {ScriptedDialog::set(kControlFullScreen, 1), ScriptedDialog::set(kControlGamePad, 1),
         ScriptedDialog::set(kControlWindowSize, 2), ScriptedDialog::press(kCommandQuit)}));
    runDialog({ScriptedDialog::press(kCommandQuit)});
    EXPECT_EQ(os->dialog.shownValues[kControlFullScreen], 1);
    EXPECT_EQ(os->dialog.shownValues[kControlGamePad], 1);
    EXPECT_EQ(os->dialog.shownValues[kControlWindowSize], 2);
}

TEST_F(LauncherTest, HelpOpensThePageEachTimeAndTheDialogStaysOpen) {
    EXPECT_TRUE(
        runDialog({ScriptedDialog::press(kCommandHelp), ScriptedDialog::press(kCommandHelp),
                   ScriptedDialog::press(kCommandHelp), ScriptedDialog::press(kCommandOk)}));
    // Each help press launches the page once: three presses, three launches, and the ok after them
    // still ends the dialog with true.
    ASSERT_EQ(os->launches.size(), 3u);
    for (const std::string& opened : os->launches)
        EXPECT_TRUE(endsWith(opened, "/data/help/index.html")) << opened;
    EXPECT_EQ(os->dialog.unhandledCommands, 0);
}

TEST_F(LauncherTest, UnknownCommandsAreLeftToTheToolkit) {
    // A command the launcher does not know is counted as unhandled and does not close the dialog;
    // the ok after it does.
    runDialog(
        {ScriptedDialog::press(platform::fourCharCode("abou")), ScriptedDialog::press(kCommandOk)});
    EXPECT_EQ(os->dialog.unhandledCommands, 1);
}

// Where nothing can be shown the game starts with the stored settings instead of waiting for a
// window that never comes, and says so once.
TEST_F(LauncherTest, WithoutADialogTheStoredSettingsPlay) {
    // A toolkit that fails and one whose description cannot be loaded must both fall back; the
    // record is rewritten and the globals reset for each case.
    for (bool toolkitWorks : {false, true}) {
        storeSettings({1, 1, 0, 0, 0, 0, 0, 3});
        os->dialog = ScriptedDialog();
        os->dialog.toolkitWorks = toolkitWorks;
        os->dialog.descriptionLoads = false;
        dlgPreferences = kDefaultDlgPreferences;
        testing::internal::CaptureStderr();
        EXPECT_TRUE(ShowWelcomeDialog());
        std::string said = testing::internal::GetCapturedStderr();
        EXPECT_NE(said.find("starting with the stored settings"), std::string::npos) << said;
        // One newline in the captured error output means the notice was given once.
        EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
        // From the stored bytes: byte 0 at 1 means full screen, byte 1 at 1 turns the gamepad on,
        // and the last four bytes give item 3.
        EXPECT_FALSE(isWindowed);
        EXPECT_TRUE(isGamePad);
        EXPECT_EQ(dlgPreferences.popupChoice, 3);
    }
}

TEST_F(LauncherTest, SettingsFileLengths) {
    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
        bool exists;
        sDlgPreferences expected;
    };
    const sDlgPreferences defaults = kDefaultDlgPreferences;
    // A short file fills the fields it covers and leaves the rest zero, with an incomplete size
    // number read as item 1; bytes 4 to 7 are one big-endian number, so ff ff ff fe reads as -2,
    // and bytes past the eighth are ignored.
    for (const Case& c : {
             Case{"missing", {}, false, defaults},
             Case{"empty", {}, true, defaults},
             Case{"one byte", {1}, true, {1, 0, {0, 0}, 1}},
             Case{"half the number", {0, 1, 5, 6, 0, 0}, true, {0, 1, {5, 6}, 1}},
             Case{"whole, big-endian",
                  {1, 1, 0, 0, 0x01, 0x02, 0x03, 0x04},
                  true,
                  {1, 1, {0, 0}, 0x01020304}},
             Case{"negative item", {0, 0, 0, 0, 0xff, 0xff, 0xff, 0xfe}, true, {0, 0, {0, 0}, -2}},
             Case{"longer", {0, 1, 0, 0, 0, 0, 0, 2, 9, 9, 9}, true, {0, 1, {0, 0}, 2}},
         }) {
        // Removed first so that "missing" really finds no file, and rewritten only when the case
        // has one.
        std::filesystem::remove(settingsFile());
        if (c.exists) storeSettings(c.bytes);
        dlgPreferences = kDefaultDlgPreferences;
        readDlgPreferences();
        EXPECT_EQ(dlgPreferences.startFullScreen, c.expected.startFullScreen) << c.name;
        EXPECT_EQ(dlgPreferences.useGamePad, c.expected.useGamePad) << c.name;
        EXPECT_EQ(dlgPreferences.unused[0], c.expected.unused[0]) << c.name;
        EXPECT_EQ(dlgPreferences.unused[1], c.expected.unused[1]) << c.name;
        EXPECT_EQ(dlgPreferences.popupChoice, c.expected.popupChoice) << c.name;
    }
    // Writing is the reverse of reading: after the two flags and the two spare bytes the number
    // goes out high byte first, 0x0a0b0c0d as 0a 0b 0c 0d.
    dlgPreferences = {1, 0, {3, 4}, 0x0a0b0c0d};
    writeDlgPreferences();
    EXPECT_EQ(storedSettings(), (std::vector<uint8_t>{1, 0, 3, 4, 0x0a, 0x0b, 0x0c, 0x0d}));
}

// The stored settings decide how the window opens: full screen at the desktop's size, or a
// window of the chosen multiple of 800x600 (automatic: the largest that fits the desktop).
TEST_F(LauncherTest, TheSettingsOpenTheGameWindow) {
    struct Case {
        std::vector<uint8_t> stored;
        bool fullScreen;
        int width, height;
    };
    // A 2700x2100 desktop holds 800x600 at most three times each way (2700/800 is 3.375, 2100/600
    // is 3.5), so automatic item 1 gives 2400x1800; items 2, 3 and 4 give one, two and three times
    // 800x600, and item 9, past the list, also gives 2400x1800.
    os->fakeDesktopWidth = 2700;
    os->fakeDesktopHeight = 2100;
    for (const Case& c : {Case{{1, 0, 0, 0, 0, 0, 0, 1}, true, 2700, 2100},
                          Case{{0, 0, 0, 0, 0, 0, 0, 1}, false, 2400, 1800},
                          Case{{0, 0, 0, 0, 0, 0, 0, 2}, false, 800, 600},
                          Case{{0, 0, 0, 0, 0, 0, 0, 3}, false, 1600, 1200},
                          Case{{0, 0, 0, 0, 0, 0, 0, 4}, false, 2400, 1800},
                          Case{{0, 0, 0, 0, 0, 0, 0, 9}, false, 2400, 1800}}) {
        clean();
        storeSettings(c.stored);
        ASSERT_TRUE(runDialog({ScriptedDialog::press(kCommandOk)}));
        os->setScript({});
        runGame();
        // The window is gone again; what it was is what the platform was asked for.
        EXPECT_EQ(os->fakeWidth, c.width) << int(c.stored[7]);
        EXPECT_EQ(os->fakeHeight, c.height) << int(c.stored[7]);
        EXPECT_EQ(!isWindowed, c.fullScreen);
    }
}

// With the gamepad box unticked a plugged-in pad moves nothing, in the menu or under the ship;
// ticked, it does both.
TEST_F(LauncherTest, UntickedGamepadIsNeverRead) {
    os->addJoystick(gameController(7));
    const int dpadDown = 12;
    // The pad stays plugged in for both runs; only the box differs between them.
    for (int ticked : {0, 1}) {
        clean();
        runDialog(
            {ScriptedDialog::set(kControlGamePad, ticked), ScriptedDialog::press(kCommandOk)});

        // Forty idle frames, then a d-pad down press and a release each followed by an idle frame,
        // and one more: frames 40 and 42 carry the button and frame 44 is the last.
        std::vector<platform::InputFrame> script(40, inputFrame({}, 0, 0));
        for (int value : {1, 0}) {
            platform::InputFrame press = inputFrame({}, 0, 0);
            press.events.push_back({platform::EventKind::PadButton, 0, 0, 7, dpadDown, value});
            script.push_back(press);
            script.push_back(inputFrame({}, 0, 0));
        }
        script.push_back(inputFrame({}, 0, 0));
        int menuItem = 0;
        os->setScript(script);
        os->onPump = [&] {
            // The menu item is sampled at the last frame, after the press has had time to act:
            // item 1 if the pad is ignored, item 2 if the press moved the selection down.
            if (os->frameIndex() == 44) menuItem = gCurrentMenu;
        };
        runGame();
        os->onPump = nullptr;
        EXPECT_EQ(menuItem, ticked ? 2 : 1) << "menu, gamepad box " << ticked;

        // Input is set up again as for play, with the joystick enabled only when the settings
        // turned the gamepad on.
        KInput::initInput(nullptr);
        if (isGamePad) KInput::joyEnable(0);
        makeShip(1);
        platform::InputFrame push = inputFrame({}, 400, 300);
        // A full deflection (32767, the largest 16-bit axis value) on axis 0 of pad 7; with the
        // pad read, the two input passes must carry the ship to a larger x.
        push.events.push_back({platform::EventKind::PadAxis, 0, 0, 7, 0, 32767});
        os->setScript({push, inputFrame({}, 400, 300)});
        float x = mainShip->x;
        mainShip->doInput();
        os->advanceFrame();
        mainShip->doInput();
        EXPECT_EQ(mainShip->x > x, ticked == 1) << "ship, gamepad box " << ticked;
    }
}

TEST_F(LauncherTest, PlayNowUsesTheStoredSettingsWithoutTheDialog) {
    storeSettings({0, 1, 0, 0, 0, 0, 0, 3});
    char program[] = "velunor", playNow[] = "--play-now";
    char* args[] = {program, playNow};
    os->setScript({});
    // The stored record is windowed, gamepad on, item 3, so the game must open at 1600x1200 with
    // no dialog call made.
    EXPECT_EQ(velunorMain(2, args), 0);
    EXPECT_TRUE(os->dialog.calls.empty());
    EXPECT_TRUE(isGamePad);
    EXPECT_EQ(os->fakeWidth, 1600);
}

// A save of the settings cut short leaves its temporary file; the next start removes it.
TEST_F(LauncherTest, StartRemovesLeftoversOfAnInterruptedSave) {
    storeSettings({1, 1, 0, 0, 0, 0, 0, 2});
    // The start must remove this file lying beside the settings and still read the settings
    // themselves, item 2 here.
    std::string leftover = settingsFile() + ".tmp-x1Y2z3";
    std::ofstream(leftover) << "half";
    useStoredDlgPreferences();
    EXPECT_FALSE(std::filesystem::exists(leftover));
    EXPECT_EQ(dlgPreferences.popupChoice, 2);
}

} // namespace
