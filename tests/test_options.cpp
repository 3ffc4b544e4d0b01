// The options screen on scripted input: each control set by the mouse within its range, the
// zoom and the held button taking no clicks, values out of range corrected by the screen, leaving
// by back only, the way back through the menu, and the settings saved when the run ends.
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

// The button still held from the menu, and clicks while the picture zooms in, do nothing.
TEST_F(OptionsTest, HeldButtonAndClicksDuringTheZoomDoNotCount) {
    struct Case {
        const char* name;
        std::vector<InputFrame> script;
        int difficulty;
    };
    const Case cases[] = {
        {"held from the menu", frames(30, 360, 380, true) + frames(kZoomFrames + 5, 360, 380), 2},
        {"Space held, then a click during the zoom",
         frames(20, 0, 0, false, {kKeySpace}) + frames(kZoomFrames - 2) + click(360, 380) +
             frames(5),
         2},
        {"a click on the last zoom frame", frames(kZoomFrames - 1) + click(360, 380), 2},
        {"the first settled frame", frames(kZoomFrames) + click(360, 380), 1},
    };
    for (const Case& c : cases) {
        clean();
        EXPECT_TRUE(runOptions(c.script + frames(5) + backClick())) << c.name;
        EXPECT_EQ(preferences.difficultyLevel, c.difficulty) << c.name;
    }
}

// Only back leaves, and it waits for the button to be let go so that the menu does not take the
// click; Escape and the menu's select keys do nothing here.
TEST_F(OptionsTest, OnlyBackLeavesAndTheClickIsReleasedFirst) {
    std::vector<InputFrame> keys = frames(kZoomFrames);
    for (int key : {kKeyEscape, kKeyReturn, kKeySpace})
        keys = keys + frames(3, 100, 100, false, {key}) + frames(3, 100, 100);
    EXPECT_FALSE(runOptions(keys + frames(20, 100, 100)));
    EXPECT_TRUE(KWindow::isQuit()) << "still open when the script ran out";

    clean();
    std::vector<InputFrame> back = frames(kZoomFrames) + frames(20, 700, 550, true);
    int released = static_cast<int>(back.size());
    EXPECT_TRUE(runOptions(back + frames(30, 700, 550)));
    EXPECT_EQ(os->frameIndex(), released) << "returned on the first frame with the button up";

    // The bounds of back are exclusive.
    for (int x : {674, 660}) {
        clean();
        EXPECT_FALSE(runOptions(frames(kZoomFrames) + click(x, 550) + frames(10))) << "x " << x;
    }
}

TEST_F(OptionsTest, ClosingTheWindowEndsEveryPhase) {
    struct Case {
        const char* name;
        std::vector<InputFrame> script;
    };
    const Case cases[] = {
        {"waiting for the menu's button", frames(50, 0, 0, true)},
        {"zooming in", frames(5)},
        {"settled", frames(kZoomFrames + 20)},
        {"waiting after back", frames(kZoomFrames) + frames(50, 700, 550, true)},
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
    auto press = [](int key) { return frames(1, 0, 0, false, {key}) + frames(1); };
    std::vector<InputFrame> script = frames(kMenuSettled) + press(kKeyDown) + press(kKeyReturn);
    script = script + frames(kZoomFrames) + click(550, 380) + click(500, 500) + click(452, 180) +
             click(351, 240) + click(700, 550) + frames(30) + press(kKeyDown) + press(kKeyReturn);
    int chosen = static_cast<int>(script.size());
    os->setScript(script + frames(60));
    runGame();
    EXPECT_EQ(gCurrentMenu, 3);
    EXPECT_LT(os->frameIndex(), chosen + 60) << "quit was chosen in the menu";
    preferences = defaultPreferences();
    loadPrefs();
    EXPECT_EQ(preferences.difficultyLevel, 3);
    EXPECT_EQ(preferences.scene, 2);
    EXPECT_EQ(preferences.musicVolume, 50);
    EXPECT_EQ(preferences.effectsVolume, 0);
}

} // namespace
