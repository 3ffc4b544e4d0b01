// The options screen on scripted input: each control set by the mouse, by the keys alone and by the
// pad, the zoom and the button held from the menu taking no clicks, values out of range corrected
// by the screen, the ways out, the way back through the menu, and the settings saved when the run
// ends.
#include "engine/KInput.h"
#include "engine/KSound.h"
#include "engine/KWindow.h"
#include "game/Entry.h"
#include "game/Game.h"
#include "game/Options.h"
#include "game/Preferences.h"
#include "game/SoundRegistry.h"
#include "game/TitleMenu.h"
#include "support/GameFixture.h"
#include "support/TestPlatform.h"

#include <cstdlib>
#include <initializer_list>
#include <vector>

using platform::InputFrame;
using testing_support::inputFrame;
using namespace testing_support;

namespace {

constexpr int kZoomFrames = 10; // no input counts while the picture zooms in
constexpr int kMenuSettled = 40;

std::vector<InputFrame> frames(int count, int x = 0, int y = 0, bool left = false,
                               std::initializer_list<int> keys = {}) {
    return std::vector<InputFrame>(static_cast<size_t>(count), inputFrame(keys, x, y, left));
}

std::vector<InputFrame> operator+(std::vector<InputFrame> a, const std::vector<InputFrame>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// One frame down, one up, at the same place.
std::vector<InputFrame> click(int x, int y) {
    return frames(1, x, y, true) + frames(1, x, y);
}

// One frame with the key down, one with it up.
std::vector<InputFrame> press(int key) {
    return frames(1, 0, 0, false, {key}) + frames(1);
}

std::vector<InputFrame> backClick() {
    return click(700, 550) + frames(30);
}

class OptionsTest : public FrontEndTest {
  protected:
    // Runs the screen; true when it was left by back rather than by the closing window.
    bool runOptions(const std::vector<InputFrame>& script) {
        os->setScript(script);
        doOptions();
        return !KWindow::isQuit();
    }
    // Runs the game from the title menu to quit, chosen after the script; then reads back the
    // file the run wrote.
    void runToQuit(const std::vector<InputFrame>& script) {
        int chosen = static_cast<int>(script.size());
        os->setScript(script + frames(60));
        runGame();
        EXPECT_EQ(gCurrentMenu, 3) << "quit chosen";
        EXPECT_LT(os->frameIndex(), chosen + 60);
        preferences = defaultPreferences();
        loadPrefs();
    }
};

TEST_F(OptionsTest, ClicksSetEachControlWithinItsRange) {
    struct Case {
        const char* name;
        int x, y;
        int difficulty, music, effects, scene;
    };
    // Defaults: difficulty 2, music 100, effects 80, scene 1.
    const Case cases[] = {
        {"difficulty 1", 360, 380, 1, 100, 80, 1},
        {"difficulty 3", 550, 380, 3, 100, 80, 1},
        {"difficulty 1's left edge", 344, 380, 2, 100, 80, 1},
        {"between difficulties", 400, 380, 2, 100, 80, 1},
        {"music at x 351", 351, 180, 2, 0, 80, 1},
        {"music in the middle", 452, 180, 2, 50, 80, 1},
        {"music at x 350 (outside)", 350, 180, 2, 100, 80, 1},
        {"music's right end stores 100", 552, 180, 2, 100, 80, 1},
        {"music at 96 stays", 546, 180, 2, 96, 80, 1},
        {"music above the slider", 450, 166, 2, 100, 80, 1},
        {"effects at x 351", 351, 240, 2, 100, 0, 1},
        {"effects at 97 becomes 100", 548, 240, 2, 100, 100, 1},
        {"scene 2", 500, 500, 2, 100, 80, 2},
        {"between scenes", 455, 500, 2, 100, 80, 1},
    };
    for (const Case& c : cases) {
        clean();
        EXPECT_TRUE(runOptions(frames(kZoomFrames) + click(c.x, c.y) + backClick())) << c.name;
        EXPECT_EQ(preferences.difficultyLevel, c.difficulty) << c.name;
        EXPECT_EQ(preferences.musicVolume, c.music) << c.name;
        EXPECT_EQ(preferences.effectsVolume, c.effects) << c.name;
        EXPECT_EQ(preferences.scene, c.scene) << c.name;
    }
}

// A slider passes both volumes to the sound engine; until one is touched the engine keeps its
// own values (100 and 100, while the record says 80 for the effects).
TEST_F(OptionsTest, SlidersSetTheMasterVolumes) {
    EXPECT_TRUE(runOptions(frames(kZoomFrames) + click(360, 380) + backClick()));
    EXPECT_EQ(KSound::masterMusicVolume, 100);
    EXPECT_EQ(KSound::masterEffectsVolume, 100) << "no slider touched";

    clean();
    EXPECT_TRUE(runOptions(frames(kZoomFrames) + click(400, 180) + backClick()));
    EXPECT_EQ(KSound::masterMusicVolume, 24);
    EXPECT_EQ(KSound::masterEffectsVolume, 80) << "the record's effects volume came along";

    // Dragging along the effects slider follows the pointer.
    clean();
    std::vector<InputFrame> drag = frames(kZoomFrames);
    for (int x = 360; x <= 500; x += 20) drag = drag + frames(1, x, 240, true);
    EXPECT_TRUE(runOptions(drag + frames(1, 500, 240) + backClick()));
    EXPECT_EQ(preferences.effectsVolume, (150 * 100) / 203);
    EXPECT_EQ(KSound::masterEffectsVolume, (150 * 100) / 203);
}

TEST_F(OptionsTest, ScreenCorrectsStoredValuesItCannotShow) {
    struct Case {
        const char* name;
        int16_t music, effects, scene, difficulty;
        int16_t expectedMusic, expectedEffects, expectedScene;
    };
    const Case cases[] = {
        {"scene 5", 50, 50, 5, 2, 50, 50, 2},
        {"scene 0", 50, 50, 0, 2, 50, 50, 2},
        {"volumes 97 and 99", 97, 99, 1, 2, 100, 100, 1},
        {"difficulty 7 is kept, without a marker", 96, 0, 2, 7, 96, 0, 2},
    };
    for (const Case& c : cases) {
        clean();
        preferences.musicVolume = c.music;
        preferences.effectsVolume = c.effects;
        preferences.scene = c.scene;
        preferences.difficultyLevel = c.difficulty;
        EXPECT_TRUE(runOptions(frames(kZoomFrames + 2) + backClick())) << c.name;
        EXPECT_EQ(preferences.musicVolume, c.expectedMusic) << c.name;
        EXPECT_EQ(preferences.effectsVolume, c.expectedEffects) << c.name;
        EXPECT_EQ(preferences.scene, c.expectedScene) << c.name;
        EXPECT_EQ(preferences.difficultyLevel, c.difficulty) << c.name;
        EXPECT_EQ(KSound::masterMusicVolume, 100) << c.name << ": not passed to the engine";
    }
}

// The button still held from the menu, and clicks while the picture zooms in, do nothing; the
// screen shows meanwhile, and a click once everything is let go counts.
TEST_F(OptionsTest, HeldButtonAndClicksDuringTheZoomDoNotCount) {
    struct Case {
        const char* name;
        std::vector<InputFrame> script;
        int difficulty;
    };
    const std::vector<InputFrame> spaceHeld = frames(kZoomFrames + 5, 0, 0, false, {kKeySpace});
    const std::vector<InputFrame> clickWhileHeld =
        frames(1, 360, 380, true, {kKeySpace}) + frames(1, 360, 380, false, {kKeySpace});
    const Case cases[] = {
        {"held from the menu", frames(30, 360, 380, true) + frames(kZoomFrames + 5, 360, 380), 2},
        {"Space held from the menu, a click while it is still held", spaceHeld + clickWhileHeld, 2},
        {"Space held from the menu, then let go: a click counts",
         spaceHeld + frames(1) + click(360, 380), 1},
        {"a click on the last zoom frame", frames(kZoomFrames - 1) + click(360, 380), 2},
        {"the first settled frame", frames(kZoomFrames) + click(360, 380), 1},
    };
    for (const Case& c : cases) {
        clean();
        EXPECT_TRUE(runOptions(c.script + frames(5) + backClick())) << c.name;
        EXPECT_EQ(preferences.difficultyLevel, c.difficulty) << c.name;
    }
}

// Back, Escape and the pad's back button leave at once: the menu, not this screen, waits for the
// button to be let go. Return and fire on another control do not leave, nor does a key held from
// the menu until it is pressed again.
TEST_F(OptionsTest, BackEscapeAndThePadsBackButtonLeaveAtOnce) {
    os->addJoystick(gameController(7));
    struct Case {
        const char* name;
        std::vector<InputFrame> script;
        int leftAt; // -1: still open when the script ran out
    };
    InputFrame padBack = inputFrame({}, 0, 0);
    padBack.events.push_back(platform::Event{platform::EventKind::PadButton, 0, 0, 7, 4, 1});
    const Case cases[] = {
        {"back clicked and held", frames(kZoomFrames) + frames(20, 700, 550, true), kZoomFrames},
        {"Escape", frames(kZoomFrames + 3) + frames(20, 0, 0, false, {kKeyEscape}),
         kZoomFrames + 3},
        {"the pad's back button", frames(kZoomFrames + 3) + std::vector<InputFrame>{padBack},
         kZoomFrames + 3},
        {"Return and Space on the music",
         frames(kZoomFrames) + frames(3, 0, 0, false, {kKeyReturn}) + frames(3) +
             frames(3, 0, 0, false, {kKeySpace}) + frames(20),
         -1},
        {"Escape held from the menu", frames(30, 0, 0, false, {kKeyEscape}) + frames(10), -1},
        {"back's left edge is outside", frames(kZoomFrames) + click(674, 550) + frames(10), -1},
        {"left of back", frames(kZoomFrames) + click(660, 550) + frames(10), -1},
    };
    for (const Case& c : cases) {
        clean();
        isGamePad = true;
        KInput::initInput(nullptr);
        KInput::joyEnable(0);
        bool left = runOptions(c.script);
        EXPECT_EQ(left, c.leftAt >= 0) << c.name;
        if (left) {
            EXPECT_EQ(os->frameIndex(), c.leftAt) << c.name;
        }
    }
}

// From the defaults (music 100, effects 80, difficulty 2, scene 1), with the focus on the music:
// up and down move it (round), left and right step a slider by 5 or a choice to its neighbour,
// Return takes the next choice or leaves from back, and Escape leaves.
TEST_F(OptionsTest, KeysAloneChangeEachSettingAndLeave) {
    auto presses = [&](std::initializer_list<int> keys) {
        std::vector<InputFrame> script;
        for (int key : keys) script = script + press(key);
        return script;
    };
    struct Case {
        const char* name;
        std::vector<InputFrame> keys;
        int music, effects, difficulty, scene;
    };
    const Case cases[] = {
        {"music down", presses({kKeyLeft}), 95, 80, 2, 1},
        {"music up stops at 100", presses({kKeyRight, kKeyRight}), 100, 80, 2, 1},
        {"effects down twice", presses({kKeyDown, kKeyLeft, kKeyLeft}), 100, 70, 2, 1},
        {"effects held: a step, then one every 4 frames after 24",
         press(kKeyDown) + frames(37, 0, 0, false, {kKeyLeft}), 100, 55, 2, 1},
        {"difficulty easier", presses({kKeyDown, kKeyDown, kKeyLeft}), 100, 80, 1, 1},
        {"difficulty harder stops at 3", presses({kKeyDown, kKeyDown, kKeyRight, kKeyRight}), 100,
         80, 3, 1},
        {"Return takes the next difficulty, round",
         presses({kKeyDown, kKeyDown, kKeyReturn, kKeyReturn}), 100, 80, 1, 1},
        {"scene two, up past back", presses({kKeyUp, kKeyUp, kKeyRight}), 100, 80, 2, 2},
        {"Return on the scene takes the other", presses({kKeyDown, kKeyDown, kKeyDown, kKeyReturn}),
         100, 80, 2, 2},
        {"scene back to one", presses({kKeyDown, kKeyDown, kKeyDown, kKeyRight, kKeyLeft}), 100, 80,
         2, 1},
        {"Return on a slider changes nothing", presses({kKeyReturn, kKeyDown, kKeyReturn}), 100, 80,
         2, 1},
    };
    for (const Case& c : cases) {
        clean();
        EXPECT_TRUE(runOptions(frames(kZoomFrames) + c.keys + press(kKeyEscape) + frames(20)))
            << c.name;
        EXPECT_EQ(preferences.musicVolume, c.music) << c.name;
        EXPECT_EQ(preferences.effectsVolume, c.effects) << c.name;
        EXPECT_EQ(preferences.difficultyLevel, c.difficulty) << c.name;
        EXPECT_EQ(preferences.scene, c.scene) << c.name;
        if (c.music != 100 || c.effects != 80) {
            EXPECT_EQ(KSound::masterMusicVolume, c.music) << c.name;
            EXPECT_EQ(KSound::masterEffectsVolume, c.effects) << c.name;
        }
    }

    // Up from the music wraps to back, where Return leaves.
    clean();
    std::vector<InputFrame> toBack = frames(kZoomFrames) + presses({kKeyUp});
    int returnAt = static_cast<int>(toBack.size());
    EXPECT_TRUE(runOptions(toBack + frames(5, 0, 0, false, {kKeyReturn}) + frames(20)));
    EXPECT_EQ(os->frameIndex(), returnAt);
}

// The pad alone: the D-pad moves the focus and steps the effects, button 0 takes the next
// difficulty, and Back leaves.
TEST_F(OptionsTest, ThePadMovesTheFocusChangesAndLeaves) {
    os->addJoystick(gameController(7));
    isGamePad = true;
    KInput::initInput(nullptr);
    KInput::joyEnable(0);
    const int a = 0, back = 4, down = 12, left = 13;
    std::vector<InputFrame> script = frames(kZoomFrames);
    for (int button : {down, left, down, a, back}) {
        for (int value : {1, 0}) {
            InputFrame frame = inputFrame({}, 0, 0);
            frame.events.push_back(
                platform::Event{platform::EventKind::PadButton, 0, 0, 7, button, value});
            script.push_back(frame);
        }
    }
    EXPECT_TRUE(runOptions(script + frames(20)));
    EXPECT_EQ(preferences.effectsVolume, 75);
    EXPECT_EQ(preferences.difficultyLevel, 3);
}

TEST_F(OptionsTest, ClosingTheWindowEndsEveryPhase) {
    struct Case {
        const char* name;
        std::vector<InputFrame> script;
    };
    const Case cases[] = {
        {"the menu's button still held", frames(50, 0, 0, true)},
        {"zooming in", frames(5)},
        {"settled", frames(kZoomFrames + 20)},
    };
    for (const Case& c : cases) {
        clean();
        EXPECT_FALSE(runOptions(c.script)) << c.name;
        EXPECT_LE(os->frameIndex(), static_cast<int>(c.script.size()) + 2) << c.name;
    }
}

// From the menu to options and back: the menu takes keys again (down to quit, confirmed), and
// what was set is in the file written when the run ends.
TEST_F(OptionsTest, MenuOpensOptionsReturnsAndTheRunSavesTheSettings) {
    std::vector<InputFrame> script = frames(kMenuSettled) + press(kKeyDown) + press(kKeyReturn);
    script = script + frames(kZoomFrames) + click(550, 380) + click(500, 500) + click(452, 180) +
             click(351, 240) + click(700, 550) + frames(30) + press(kKeyDown) + press(kKeyReturn);
    runToQuit(script);
    EXPECT_EQ(preferences.difficultyLevel, 3);
    EXPECT_EQ(preferences.scene, 2);
    EXPECT_EQ(preferences.musicVolume, 50);
    EXPECT_EQ(preferences.effectsVolume, 0);
}

// The same by keys alone, leaving by Return on back and holding it: the menu that comes back does
// not take the held Return (which would open the options again), and quit is chosen by keys.
TEST_F(OptionsTest, KeysAloneFromTheMenuAndBack) {
    std::vector<InputFrame> script = frames(kMenuSettled) + press(kKeyDown) + press(kKeyReturn) +
                                     frames(kZoomFrames) + press(kKeyLeft) + press(kKeyDown) +
                                     press(kKeyDown) + press(kKeyRight) + press(kKeyDown) +
                                     press(kKeyReturn) + press(kKeyDown);
    script = script + frames(30, 0, 0, false, {kKeyReturn}) + frames(5) + press(kKeyDown) +
             press(kKeyReturn);
    runToQuit(script); // not the options opened again
    EXPECT_EQ(preferences.musicVolume, 95);
    EXPECT_EQ(preferences.effectsVolume, 80);
    EXPECT_EQ(preferences.difficultyLevel, 3);
    EXPECT_EQ(preferences.scene, 2);
}

} // namespace
