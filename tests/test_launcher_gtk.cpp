// The shipped launcher description loaded by GTK (needs a display, Xvfb in the suite): the
// window, every control the program looks for, and the commands its buttons send; and the module
// that holds the GTK toolkit, found and loaded as the game does.
#include "engine/platform/DialogModule.h"
#include "engine/platform/GtkDialog.h"
#include "game/Launcher.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

// The module's tests come first: the toolkit built into this program would start GTK before it.
std::vector<uint32_t> gHeard;

// Records each command the toolkit delivers, in order, and reports it handled.
bool hear(void*, uint32_t command) {
    gHeard.push_back(command);
    return true;
}

// Returns false for every window event; the tests here look only at commands.
bool ignoreWindow(void*, platform::DialogWindowEvent) {
    return false;
}

TEST(LauncherModule, LoadsFromBesideTheGameAndShowsTheDescription) {
    // Skips rather than fails where no X display is set in the environment.
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "GTK needs a display";
    std::string folder = VELUNOR_TEST_BINARY_DIR;
    std::string path = platform::dialogModulePath(folder);
    ASSERT_EQ(path, folder + "/" + platform::kDialogModuleFile);
    platform::LoadedDialog loaded = platform::loadDialogModule(path);
    ASSERT_NE(loaded.toolkit, nullptr) << loaded.error;
    // Loading the same path a second time must hand back the same toolkit object, not a second
    // one.
    EXPECT_EQ(platform::loadDialogModule(path).toolkit, loaded.toolkit) << "one toolkit";
    platform::DialogToolkit& gtk = *loaded.toolkit;
    ASSERT_TRUE(gtk.openDescription((folder + "/data/launcher.ui").c_str())) << gtk.error();
    ASSERT_TRUE(gtk.createWindow("Dialog"));
    EXPECT_NE(gtk.findControl(kControlWindowSize), nullptr);
    gtk.closeDescription();
}

TEST(LauncherModule, WithoutAUsableModuleThereIsNoToolkitAndTheErrorNamesTheFile) {
    std::string folder = std::string(VELUNOR_TEST_BINARY_DIR) + "/no-such-folder";
    // With no module at the folder itself, the path falls back to the install's relative folder
    // given by VELUNOR_DIALOG_FROM_BIN.
    EXPECT_EQ(platform::dialogModulePath(folder),
              folder + "/" + VELUNOR_DIALOG_FROM_BIN + "/" + platform::kDialogModuleFile)
        << "an installed game looks where the install put the module";
    // A file that does not exist and one that exists but is not a module (the launcher
    // description) must both fail, with an error text naming the path tried.
    for (std::string path : {folder + "/" + platform::kDialogModuleFile,
                             std::string(VELUNOR_TEST_BINARY_DIR) + "/data/launcher.ui"}) {
        platform::LoadedDialog loaded = platform::loadDialogModule(path);
        EXPECT_EQ(loaded.toolkit, nullptr) << path;
        EXPECT_NE(loaded.error.find(path), std::string::npos) << loaded.error;
    }
}

TEST(LauncherDescription, HoldsEveryControlAndCommand) {
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "GTK needs a display";
    platform::GtkDialogToolkit gtk(nullptr);
    std::string path = std::string(VELUNOR_TEST_BINARY_DIR) + "/data/launcher.ui";
    // A failed open must leave a non-empty error; the real description is then opened on the same
    // object.
    EXPECT_FALSE(gtk.openDescription((path + ".missing").c_str()));
    EXPECT_NE(std::string(gtk.error()), "");
    ASSERT_TRUE(gtk.openDescription(path.c_str())) << gtk.error();
    EXPECT_FALSE(gtk.createWindow("Elsewhere"));
    EXPECT_NE(std::string(gtk.error()).find("Elsewhere"), std::string::npos);
    ASSERT_TRUE(gtk.createWindow("Dialog"));

    platform::DialogControl* size = gtk.findControl(kControlWindowSize);
    ASSERT_NE(size, nullptr);
    EXPECT_EQ(gtk.popupItemCount(size), 4) << "automatic, 1x, 2x, 3x";
    // The size popup holds values 1 to 4 and clamps anything outside: 9 holds 4, while 0 and -5
    // hold 1.
    for (auto [given, held] : {std::pair{3, 3}, {1, 1}, {4, 4}, {9, 4}, {0, 1}, {-5, 1}}) {
        gtk.setControlValue(size, given);
        EXPECT_EQ(gtk.controlValue(size), held) << given;
    }
    for (int box : {kControlFullScreen, kControlGamePad}) {
        platform::DialogControl* check = gtk.findControl(box);
        ASSERT_NE(check, nullptr) << box;
        EXPECT_EQ(gtk.popupItemCount(check), 0) << box;
        gtk.setControlValue(check, 1);
        EXPECT_EQ(gtk.controlValue(check), 1) << box;
        gtk.setControlValue(check, 0);
        EXPECT_EQ(gtk.controlValue(check), 0) << box;
    }
    // A control number the description does not hold gives null.
    EXPECT_EQ(gtk.findControl(557), nullptr);

    // Both lists are sorted so the buttons' commands compare as a set, in whatever order the
    // description lists them.
    std::vector<uint32_t> commands = gtk.commands();
    std::sort(commands.begin(), commands.end());
    std::vector<uint32_t> expected = {kCommandHelp, kCommandOk, kCommandQuit};
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(commands, expected);

    gHeard.clear();
    // Once the handlers are installed each simulated click reaches hear, so gHeard must list the
    // commands in click order.
    gtk.installHandlers(hear, ignoreWindow, nullptr);
    for (uint32_t command : {kCommandHelp, kCommandOk, kCommandQuit})
        EXPECT_TRUE(gtk.clickButtonFor(command));
    EXPECT_EQ(gHeard, (std::vector<uint32_t>{kCommandHelp, kCommandOk, kCommandQuit}));
    gtk.removeHandlers();
    gtk.disposeWindow();
    gtk.closeDescription();
}

} // namespace
