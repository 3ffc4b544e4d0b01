// The title menu and the game-style screen as the player sees them: fades, the logo and the items
// at their blends, the styles' best scores, the chosen label and the pointer, the screens shown
// under a held button, read back from the screen.
#include "engine/KGraphic.h"
#include "engine/platform/Files.h"
#include "game/Game.h"
#include "game/Preferences.h"
#include "game/TitleMenu.h"
#include "support/GameFixture.h"
#include "support/GameGlTest.h"

#include <functional>
#include <map>
#include <vector>

using platform::InputFrame;
using testing_support::inputFrame;
using testing_support::near;
using testing_support::Rgb;

namespace {

// Flat colours let each picture be told apart when pixels are read back: play, options and the
// logo on the menu, and the light and dark style pictures.
const Rgb kWhite{255, 255, 255};
const Rgb kPlayColour{255, 0, 0};
const Rgb kOptionsColour{0, 255, 0};
const Rgb kLogoColour{255, 128, 0};
const Rgb kWaysColour{0, 0, 200};
const Rgb kWaysDark{60, 60, 60};

std::vector<InputFrame> frames(int count, std::initializer_list<int> keys = {}, int x = 0,
                               int y = 0) {
    return std::vector<InputFrame>(static_cast<size_t>(count), inputFrame(keys, x, y));
}

void append(std::vector<InputFrame>& script, const std::vector<InputFrame>& more) {
    script.insert(script.end(), more.begin(), more.end());
}

// Before each test, writes the pictures the menu and style screen load into the data directory,
// and copies in the two font images from the build.
class MenuScreens : public testing_support::GameGlTest {
  protected:
    void SetUp() override {
        GameGlTest::SetUp();
        // Returns early when the base SetUp skipped the test (no GL) or failed, so no files are
        // written.
        if (IsSkipped() || HasFatalFailure()) return;
        std::string gfx = data.path() + "/data/gfx/";
        // The item sheet: play, options and quit in bands of their own colours.
        std::vector<uint8_t> items = solid(112, 97, kPlayColour);
        // i counts bytes at four per pixel, so 38 * 112 * 4 is the first byte of row 38, and 66 *
        // 112 * 4 is the first byte of row 66.
        for (size_t i = 38 * 112 * 4; i < items.size(); i += 4) {
            bool quit = i >= 66 * 112 * 4;
            items[i] = 0;
            items[i + 1] = quit ? 0 : 255;
            items[i + 2] = quit ? 255 : 0;
        }
        ASSERT_TRUE(testing_support::writeBmp(gfx + "tamsu.bmp", 112, 97, items, true));
        ASSERT_TRUE(testing_support::writeBmp(gfx + "logo1.bmp", 100, 60,
                                              solid(100, 60, kLogoColour), true));
        ASSERT_TRUE(testing_support::writeBmp(gfx + "ways.bmp", 800, 600,
                                              solid(800, 600, kWaysColour), true));
        ASSERT_TRUE(testing_support::writeBmp(gfx + "waysblack.bmp", 800, 600,
                                              solid(800, 600, kWaysDark), true));
        for (const char* name : {"rotw.tga", "letgo.tga"}) {
            std::vector<uint8_t> bytes;
            std::string source = std::string(VELUNOR_TEST_BINARY_DIR) + "/data/gfx/" + name;
            // Reads with a cap of 64 MiB (64 << 20 bytes).
            ASSERT_TRUE(platform::readWholeFile(source, bytes, 64u << 20)) << source;
            ASSERT_TRUE(platform::writeFileAtomically(gfx + name, bytes.data(), bytes.size()));
        }
    }
    // Pixels in a rectangle that are not the game-style picture's colour.
    int marks(int x1, int y1, int x2, int y2) const {
        // The rectangle's area minus the pixels within 8 of the style picture's colour, so digits,
        // labels or a pointer drawn over it show as a positive count. For example, 117 to 300 by 0
        // to 40 has 183 * 40 pixels.
        return (x2 - x1) * (y2 - y1) - countNear(x1, y1, x2, y2, kWaysColour, 8);
    }
};

// A frame shows what the previous frame drew: frame n of the script shows the drawing of n - 1.
TEST_F(MenuScreens, MenuFadesInShowsLogoAndItemsAtTheirBlendsAndFadesOut) {
    // The timeline: Down at frame 45 moves to options, Down at 51 moves to quit, Space at 55
    // chooses, then 80 idle frames for the fade-out.
    std::vector<InputFrame> script = frames(45);
    script.push_back(inputFrame({testing_support::kKeyDown}, 0, 0));
    for (const InputFrame& f : frames(5)) script.push_back(f);
    script.push_back(inputFrame({testing_support::kKeyDown}, 0, 0)); // quit
    for (const InputFrame& f : frames(3)) script.push_back(f);
    script.push_back(inputFrame({testing_support::kKeySpace}, 0, 0));
    for (const InputFrame& f : frames(80)) script.push_back(f);
    surf_mouse = nullptr;
    std::map<int, std::function<void()>> checks = {
        {3, [&] { EXPECT_LT(pixel(10, 10).r, 20) << "fading in from black"; }},
        {14,
         [&] {
             // Halfway through the fade from black, the background's red lies between 90 and 150.
             EXPECT_GT(pixel(10, 10).r, 90);
             EXPECT_LT(pixel(10, 10).r, 150);
         }},
        {44,
         [&] {
             EXPECT_TRUE(near(pixel(10, 10), kWhite, 2)) << pixel(10, 10);
             EXPECT_TRUE(near(pixel(420, 250), kLogoColour, 3)) << pixel(420, 250);
             EXPECT_TRUE(near(pixel(400, 465), kPlayColour, 3)) << "play selected";
             // Options is drawn at a quarter of its colour over white, so red and blue become 255
             // - 0.25 * 255, about 191.
             EXPECT_TRUE(near(pixel(400, 500), Rgb{191, 255, 191}, 4)) << pixel(400, 500);
             saveScreenshot("title-menu.png");
         }},
        {50,
         [&] {
             // Play, no longer selected, is at a tenth of its colour: 255 - 0.1 * 255, about 230.
             EXPECT_TRUE(near(pixel(400, 465), Rgb{255, 230, 230}, 4)) << "play at 0.1";
             EXPECT_TRUE(near(pixel(400, 500), kOptionsColour, 3)) << "options selected";
         }},
        {60, [&] { EXPECT_EQ(countNear(300, 440, 500, 560, kWhite, 2), 200 * 120) << "no items"; }},
    };
    runChecking(displayMenu, script, checks);
    // Two presses of Down from play leave quit chosen, and choosing does not close the window.
    EXPECT_EQ(gCurrentMenu, 3);
    EXPECT_FALSE(KWindow::isQuit());
    readScreen();
    EXPECT_LT(pixel(400, 300).r, 25) << "faded to black";
}

// The best scores of the preferences' scene and difficulty above each style, only the chosen
// style's label, and the game's pointer; a scene or difficulty out of range reads the nearest row.
TEST_F(MenuScreens, StyleScreenShowsBestScoresChosenLabelAndPointer) {
    // scene and level go into the preferences; sceneRow and levelColumn are where the scores must
    // be read. Scene 1 with difficulty 2 reads row 0, column 1; scene 9 and difficulty 0 lie
    // beyond the range and read row 1 and column 0.
    struct Case {
        int16_t scene, level;
        int sceneRow, levelColumn;
    };
    for (const Case& c : {Case{1, 2, 0, 1}, Case{9, 0, 1, 0}}) {
        cleanUpGame();
        surf_mouse = new KGraphic();
        surf_mouse->loadPicture((data.path() + "/data/gfx/mouse.tga").c_str(), true, false);
        // Every score is 1, so any cell read by mistake would show one digit. Eagle (style index
        // 0) then gets eight digits, dragon (index 2) three, and tiger (index 1) keeps 1.
        for (auto& scene : preferences.highScores)
            for (auto& style : scene)
                for (int32_t& score : style) score = 1;
        preferences.highScores[c.sceneRow][0][c.levelColumn] = 88888888;
        preferences.highScores[c.sceneRow][2][c.levelColumn] = 888;
        preferences.scene = c.scene;
        preferences.difficultyLevel = c.level;
        preferences.gameStyle = 2;
        // The pointer rests at (50, 50) for 20 frames, then moves to x 300, which picks tiger;
        // Return at frame 30 confirms.
        std::vector<InputFrame> script = frames(20, {}, 50, 50);
        for (const InputFrame& f : frames(10, {}, 300, 300)) script.push_back(f);
        script.push_back(inputFrame({testing_support::kKeyReturn}, 300, 300));
        for (const InputFrame& f : frames(20, {}, 300, 300)) script.push_back(f);
        bool pointerShown = true;
        std::map<int, std::function<void()>> checks = {
            {9, [&] { EXPECT_GT(countNear(0, 0, 800, 600, kWaysDark, 30), 100000) << "zooming"; }},
            {18,
             [&] {
                 // eagle, tiger and dragon are the marks in the strips above each style. Eight
                 // digits outweigh four times one digit, and three digits lie between.
                 int eagle = marks(117, 0, 300, 40), tiger = marks(366, 0, 540, 40);
                 int dragon = marks(663, 0, 800, 40);
                 EXPECT_GT(tiger, 0) << "a score of 1 shows";
                 EXPECT_GT(eagle, 4 * tiger) << "eight digits";
                 EXPECT_GT(dragon, 2 * tiger);
                 EXPECT_LT(dragon, eagle);
                 EXPECT_TRUE(near(pixel(400, 530), kWaysColour, 3)) << "tiger's label shows";
                 EXPECT_TRUE(near(pixel(100, 540), Rgb{0, 0, 0}, 2)) << "eagle's is covered";
                 EXPECT_TRUE(near(pixel(670, 530), Rgb{0, 0, 0}, 2)) << "dragon's is covered";
                 EXPECT_TRUE(near(pixel(55, 55), kWhite, 2)) << "the pointer at (50, 50)";
                 // Records the system pointer's visibility at this frame, for the check after the
                 // run.
                 pointerShown = os->cursorVisible;
                 if (c.scene == 1) saveScreenshot("game-style.png");
             }},
        };
        // false means the screen ended by a choice rather than by backing out.
        runChecking([] { EXPECT_FALSE(chooseGameStyle()); }, script, checks);
        EXPECT_FALSE(pointerShown) << "the system pointer is hidden over the screen";
        EXPECT_EQ(preferences.gameStyle, 2) << "x 300 is tiger";
        readScreen();
        EXPECT_TRUE(near(pixel(400, 300), Rgb{0, 0, 0}, 2)) << "ends on black";
        delete surf_mouse;
        surf_mouse = nullptr;
    }
}

// Return held from the menu does not hold the style screen back, and the Return that chooses,
// held, shows the notice to let go (not a black screen) until it is released.
TEST_F(MenuScreens, HeldReturnShowsTheStyleScreenThenTheNoticeToLetGo) {
    // Return is held for the first 20 frames, as if carried over from the menu, and let go for 10.
    // The Return that chooses is then held for 60 frames.
    std::vector<InputFrame> script = frames(20, {testing_support::kKeyReturn}, 50, 50);
    append(script, frames(10, {}, 50, 50));
    const int chosenAt = static_cast<int>(script.size());
    append(script, frames(60, {testing_support::kKeyReturn}, 50, 50));
    append(script, frames(10, {}, 50, 50));
    // Forty frames into that hold, past the fade, the notice to let go is on screen.
    const int notice = chosenAt + 40;
    runChecking([] { EXPECT_FALSE(chooseGameStyle()); }, script,
                {{15, [&] { EXPECT_GT(countNear(0, 0, 800, 600, kWaysColour, 8), 100000); }},
                 {notice, [&] {
                      EXPECT_GT(countLit(160, 260, 640, 340, 150), 2000) << "the notice's letters";
                      EXPECT_EQ(countLit(0, 0, 800, 200), 0) << "black around it";
                      saveScreenshot("let-go.png");
                  }}});
    // The screen returns on the first frame with Return up, 60 frames after the press.
    EXPECT_EQ(os->frameIndex(), chosenAt + 60) << "returned once Return was let go";
}

} // namespace
