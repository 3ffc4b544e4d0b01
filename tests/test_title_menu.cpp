// The title menu and the game-style screen on scripted input: item choice by keys, pointer and
// pad buttons, leaving with or without the confirmation, the style choice, backing out, and every
// loop ending when the window closes.
#include "engine/KSound.h"
#include "engine/KWindow.h"
#include "game/Entry.h"
#include "game/Game.h"
#include "game/Preferences.h"
#include "game/SoundRegistry.h"
#include "game/TitleMenu.h"
#include "support/GameFixture.h"
#include "support/TestPlatform.h"

#include <cstdlib>
#include <initializer_list>
#include <map>
#include <vector>

using platform::InputFrame;
using testing_support::inputFrame;
using namespace testing_support;

namespace {

constexpr int kKeyF = 9;
constexpr int kKeyZ = 29;
constexpr int kFadeFrames = 25; // black to white before the first menu frame
constexpr int kSettled = 40;    // the fade and the logo's zoom are over

std::vector<InputFrame> frames(int count, std::initializer_list<int> keys = {}, int x = 0,
                               int y = 0, bool left = false) {
    return std::vector<InputFrame>(static_cast<size_t>(count), inputFrame(keys, x, y, left));
}

void append(std::vector<InputFrame>& script, const std::vector<InputFrame>& more) {
    script.insert(script.end(), more.begin(), more.end());
}

// Presses (one frame down, one up) of a key.
std::vector<InputFrame> presses(int key, int count, int x = 0, int y = 0) {
    std::vector<InputFrame> script;
    for (int i = 0; i < count; i++) {
        append(script, frames(1, {key}, x, y));
        append(script, frames(1, {}, x, y));
    }
    return script;
}

class MenuTest : public FrontEndTest {
  protected:
    // Runs the menu on the script; true when it ended by a choice rather than by the closing
    // window the end of the script brings.
    bool runMenu(const std::vector<InputFrame>& script) {
        os->setScript(script);
        displayMenu();
        return !KWindow::isQuit();
    }
    bool runStyleScreen(const std::vector<InputFrame>& script) {
        os->setScript(script);
        return chooseGameStyle();
    }
};

TEST_F(MenuTest, ArrowKeysMoveOneItemPerPressWrapAndStillCountWhileLeaving) {
    struct Case {
        const char* name;
        std::vector<InputFrame> moves;
        int32_t expected;
    };
    std::vector<InputFrame> heldDown = frames(20, {kKeyDown});
    append(heldDown, frames(1));
    std::vector<Case> cases = {
        {"held down moves once", heldDown, 2},
        {"down from quit wraps to play", presses(kKeyDown, 3), 1},
        {"up from play wraps to quit", presses(kKeyUp, 1), 3},
        {"down then up",
         [] {
             auto s = presses(kKeyDown, 2);
             append(s, presses(kKeyUp, 1));
             return s;
         }(),
         2},
    };
    for (const Case& c : cases) {
        clean();
        std::vector<InputFrame> script = frames(kSettled);
        append(script, c.moves);
        append(script, frames(1, {kKeyReturn}));
        append(script, frames(200));
        bool chose = runMenu(script);
        if (c.expected == 2) {
            EXPECT_FALSE(chose) << c.name << ": options stay open until back is clicked";
        } else {
            EXPECT_TRUE(chose) << c.name;
        }
        EXPECT_EQ(gCurrentMenu, c.expected) << c.name;
    }

    // Down pressed while the logo fades out after play was chosen changes the outcome.
    clean();
    std::vector<InputFrame> script = frames(kSettled);
    append(script, frames(1, {kKeySpace}));
    append(script, presses(kKeyDown, 2));
    append(script, frames(200));
    EXPECT_TRUE(runMenu(script));
    EXPECT_EQ(gCurrentMenu, 3);
}

TEST_F(MenuTest, PointerHoverSelectsAndAClickInTheItemBoxConfirms) {
    std::vector<InputFrame> script = frames(kSettled, {}, 100, 100);
    append(script, frames(5, {}, 400, 500)); // y - 20 = 480: options
    append(script, frames(1, {kKeyDown}, 400, 500));
    append(script, frames(5, {}, 400, 500)); // resting: the key's quit stands
    std::map<int, int32_t> seen;
    os->onPump = [&] { seen[os->frameIndex()] = gCurrentMenu; };
    append(script, frames(5, {}, 400, 470));       // play
    append(script, frames(1, {}, 340, 540, true)); // in the box, left of the hover zone
    append(script, frames(100));
    EXPECT_TRUE(runMenu(script));
    EXPECT_EQ(gCurrentMenu, 1);
    EXPECT_EQ(seen[kSettled + 3], 2) << "hovering options";
    EXPECT_EQ(seen[kSettled + 9], 3) << "the key wins over a resting pointer";

    for (int clickX : {332, 460, 300}) {
        clean();
        os->onPump = nullptr;
        script = frames(kSettled);
        append(script, frames(1, {}, clickX, 500, true));
        append(script, frames(10));
        EXPECT_FALSE(runMenu(script)) << "a click at x " << clickX << " is outside the box";
    }
}

// The confirmation (gotbonus raised to 80, with razor2) only sounds once the logo has zoomed in;
// coming back from options makes the logo zoom in again.
TEST_F(MenuTest, ConfirmationSoundsOnlyOnceTheLogoHasZoomedIn) {
    struct Case {
        const char* name;
        std::vector<InputFrame> beforeSelect;
        bool confirmed;
    };
    std::vector<InputFrame> afterOptions = frames(kSettled);
    append(afterOptions, presses(kKeyDown, 1));
    append(afterOptions, frames(1, {kKeyReturn}));
    append(afterOptions, frames(12, {}, 700, 550));      // the options screen zooms in
    append(afterOptions, frames(1, {}, 700, 550, true)); // back
    append(afterOptions, frames(1, {}, 700, 550));
    append(afterOptions, presses(kKeyUp, 1));
    std::vector<Case> cases = {
        {"while zooming in", frames(kFadeFrames + 3), false},
        {"zoomed in", frames(kSettled), true},
        {"just back from options", afterOptions, false},
    };
    for (const Case& c : cases) {
        clean();
        snd_gotbonus = new KSound();
        snd_gotbonus->setVolume(30);
        std::vector<InputFrame> script = c.beforeSelect;
        int selectFrame = static_cast<int>(script.size());
        append(script, frames(1, {kKeyReturn}));
        append(script, frames(100));
        long volumeAfterSelect = -1;
        os->onPump = [&] {
            if (os->frameIndex() == selectFrame + 2) volumeAfterSelect = snd_gotbonus->getVolume();
        };
        EXPECT_TRUE(runMenu(script)) << c.name;
        EXPECT_EQ(gCurrentMenu, 1) << c.name;
        EXPECT_EQ(volumeAfterSelect, c.confirmed ? 80 : 30) << c.name;
        EXPECT_EQ(snd_gotbonus->getVolume(), 80) << c.name << ": back to 80 on closing";
        os->onPump = nullptr;
    }
}

// The request flag starts false whatever the mode, so from full screen the first F changes
// nothing and the second makes a window.
TEST_F(MenuTest, FKeyTogglesFullScreenFromTheRequestFlag) {
    for (bool windowed : {true, false}) {
        clean();
        ASSERT_TRUE(KWindow::createGameWindow(800, 600, 16, windowed, "Velunor"));
        std::vector<InputFrame> script = frames(kSettled);
        append(script, frames(3, {kKeyF}));
        append(script, frames(3));
        append(script, frames(3, {kKeyF}));
        append(script, frames(3));
        std::map<int, bool> modes;
        os->onPump = [&] { modes[os->frameIndex()] = KWindow::_fullscreen; };
        runMenu(script);
        os->onPump = nullptr;
        EXPECT_EQ(modes[kSettled - 1], !windowed);
        EXPECT_TRUE(modes[kSettled + 4]) << "windowed " << windowed << ": after one press";
        EXPECT_FALSE(modes[kSettled + 10]) << "windowed " << windowed << ": after two";
    }
}

// The style screen starts with the pointer at x 50; only changes of x count.
TEST_F(MenuTest, StyleFollowsHorizontalPointerMovesAndArrowKeys) {
    struct Case {
        const char* name;
        int16_t start;
        std::vector<InputFrame> moves;
        int16_t expected;
    };
    auto pointer = [](std::initializer_list<std::pair<int, int>> points) {
        std::vector<InputFrame> s;
        for (auto [x, y] : points) append(s, frames(3, {}, x, y));
        return s;
    };
    auto then = [](std::vector<InputFrame> a, const std::vector<InputFrame>& b) {
        append(a, b);
        return a;
    };
    std::vector<Case> cases = {
        {"left third", 2, pointer({{100, 300}}), 1},
        {"middle", 1, pointer({{400, 300}}), 2},
        {"right third", 1, pointer({{700, 300}}), 3},
        {"x 247 chooses nothing", 3, pointer({{247, 300}}), 3},
        {"x 543 chooses nothing", 1, pointer({{543, 300}}), 1},
        {"vertical moves only", 2, pointer({{50, 100}, {50, 400}, {50, 590}}), 2},
        {"keys over a resting pointer", 1,
         then(pointer({{100, 300}}), presses(kKeyRight, 1, 100, 300)), 2},
        {"left stops at eagle", 2, presses(kKeyLeft, 3, 50, 50), 1},
        {"right stops at dragon", 1, presses(kKeyRight, 4, 50, 50), 3},
        {"held right moves once", 1, frames(20, {kKeyRight}, 50, 50), 2},
    };
    for (const Case& c : cases) {
        clean();
        preferences.gameStyle = c.start;
        std::vector<InputFrame> script = frames(5, {}, 50, 50);
        append(script, c.moves);
        InputFrame last = script.back();
        last.keys.reset();
        last.keys[kKeySpace] = true;
        script.push_back(last);
        append(script, frames(40, {}, last.mouse.x, last.mouse.y));
        EXPECT_FALSE(runStyleScreen(script)) << c.name;
        EXPECT_FALSE(KWindow::isQuit()) << c.name << ": chosen, not closed";
        EXPECT_EQ(preferences.gameStyle, c.expected) << c.name;
    }
}

TEST_F(MenuTest, StyleScreenWaitsForTheMenuButtonAndBacksOutWithEscape) {
    // The Return that chose play is still held: it does not choose the style.
    std::vector<InputFrame> script = frames(30, {kKeyReturn}, 50, 50);
    append(script, frames(20, {}, 50, 50));
    EXPECT_FALSE(runStyleScreen(script));
    EXPECT_TRUE(KWindow::isQuit()) << "still choosing when the script ran out";

    // Escape leaves at once, without the closing fade.
    clean();
    script = frames(10, {}, 50, 50);
    append(script, frames(1, {kKeyEscape}, 50, 50));
    append(script, frames(50, {}, 50, 50));
    EXPECT_TRUE(runStyleScreen(script));
    EXPECT_EQ(os->frameIndex(), 10);
    EXPECT_FALSE(KWindow::isQuit());

    // A confirmed choice fades out (10 frames) and shows two black frames; play does not start
    // under the button that chose it, which a notice asks to let go.
    clean();
    script = frames(10, {}, 50, 50);
    append(script, frames(30, {kKeyZ}, 50, 50));
    append(script, frames(50, {}, 50, 50));
    EXPECT_FALSE(runStyleScreen(script));
    EXPECT_EQ(os->frameIndex(), 40) << "returned on the first frame with Z up";
}

// The screens after a press still held from the one before show at once and ignore that press
// until it is let go.
TEST_F(MenuTest, HeldPressIsIgnoredWhileTheNextScreenShows) {
    // The style screen: Return held from the menu; neither it nor Right choose meanwhile. Once
    // it is let go, Right moves to tiger and a new press chooses.
    std::vector<InputFrame> script = frames(5, {kKeyReturn}, 50, 50);
    append(script, frames(2, {kKeyReturn, kKeyRight}, 50, 50));
    append(script, frames(20, {kKeyReturn}, 50, 50));
    append(script, frames(3, {}, 50, 50));
    append(script, frames(1, {kKeyRight}, 50, 50));
    int chosenAt = static_cast<int>(script.size());
    append(script, frames(1, {kKeySpace}, 50, 50));
    append(script, frames(30, {}, 50, 50));
    EXPECT_FALSE(runStyleScreen(script));
    EXPECT_EQ(preferences.gameStyle, 2) << "only the Right after the release counted";
    EXPECT_EQ(os->frameIndex(), chosenAt + 12) << "chosen by the new press, then the fade";

    // The title menu: Space held as it opens (from the ending or the options) does not choose.
    clean();
    script = frames(kSettled + 30, {kKeySpace});
    append(script, frames(10));
    EXPECT_FALSE(runMenu(script)) << "still in the menu when the script ran out";
    clean();
    append(script, frames(1, {kKeySpace}));
    append(script, frames(60));
    EXPECT_TRUE(runMenu(script)) << "a new press chooses";
    EXPECT_EQ(gCurrentMenu, 1);
}

// Whatever screen is showing when the window closes, the run unwinds and saves the preferences.
TEST_F(MenuTest, ClosingTheWindowEndsEveryScreen) {
    struct Case {
        const char* name;
        std::vector<InputFrame> script;
    };
    auto menuThen = [](const std::vector<InputFrame>& more) {
        std::vector<InputFrame> s = frames(kSettled);
        append(s, frames(1, {kKeyReturn}));
        append(s, more);
        return s;
    };
    std::vector<Case> cases = {
        {"fade-in", frames(5)},
        {"menu", frames(kSettled + 20)},
        {"menu fade-out", menuThen(frames(5))},
        {"style screen with the menu's Return held", menuThen(frames(100, {kKeyReturn}))},
        {"style screen", menuThen(frames(60))},
    };
    for (const Case& c : cases) {
        clean();
        preferences.highScores[1][2][0] = 777;
        os->setScript(c.script);
        runGame();
        EXPECT_LE(os->frameIndex(), static_cast<int>(c.script.size()) + 15) << c.name;
        EXPECT_EQ(surf_mouse, nullptr) << c.name;
        loadPrefs();
        EXPECT_EQ(preferences.highScores[1][2][0], 777) << c.name << ": saved on the way out";
    }
}

// With the gamepad chosen, its D-pad moves through the items and the styles and its buttons 0
// and 1 confirm.
TEST_F(MenuTest, GamepadChoosesItemsAndStyle) {
    os->addJoystick(gameController(7));
    isGamePad = true;
    const int up = 11, down = 12, right = 14; // D-pad buttons of a controller
    std::vector<InputFrame> script = frames(kSettled);
    auto padButton = [&](int button) {
        for (int value : {1, 0}) {
            InputFrame frame = inputFrame({}, 0, 0);
            frame.events.push_back(
                platform::Event{platform::EventKind::PadButton, 0, 0, 7, button, value});
            script.push_back(frame);
            append(script, frames(2));
        }
    };
    padButton(down);
    padButton(up);
    padButton(up); // play, options, play, quit
    padButton(down);
    std::map<int, int32_t> seen;
    int chosen = static_cast<int>(script.size());
    padButton(0);
    append(script, frames(60));
    padButton(right);
    padButton(1);
    append(script, frames(30));
    os->setScript(script);
    bool inGame = false;
    os->onPump = [&] {
        seen[os->frameIndex()] = gCurrentMenu;
        inGame = inGame || mainShip != nullptr;
    };
    runGame();
    // Each press lasts three frames and moves once.
    EXPECT_EQ(seen[kSettled + 2], 2) << "down";
    EXPECT_EQ(seen[kSettled + 8], 1) << "up";
    EXPECT_EQ(seen[kSettled + 14], 3) << "up from play wraps";
    EXPECT_EQ(seen[chosen - 1], 1) << "down from quit wraps";
    EXPECT_EQ(preferences.gameStyle, 2) << "the pointer's move to x 0 chose eagle, then right";
    EXPECT_TRUE(inGame);
}

// Play leads through the style screen (the pointer's first move there picks eagle, Right then
// tiger) into a game of that style.
TEST_F(MenuTest, PlayLeadsThroughTheStyleScreenIntoAGame) {
    int gameFrames = 0;
    std::vector<InputFrame> script = frames(kSettled);
    append(script, frames(1, {kKeyReturn}));
    append(script, frames(60));
    append(script, presses(kKeyRight, 1));
    append(script, frames(1, {kKeyReturn}));
    append(script, frames(60));
    os->setScript(script);
    os->onPump = [&] {
        if (mainShip) gameFrames = os->frameIndex();
    };
    runGame();
    os->onPump = nullptr;
    EXPECT_EQ(preferences.gameStyle, 2);
    EXPECT_GT(gameFrames, 0) << "a game ran";
}

} // namespace
