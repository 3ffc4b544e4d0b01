// The game loop end to end: scripted input through the real doGame with real rendering, checked
// by game state and by pixels read back from the logical screen.
#include "engine/KMiscTools.h"
#include "engine/KWindow.h"
#include "engine/platform/Files.h"
#include "game/Entry.h"
#include "game/Game.h"
#include "game/Preferences.h"
#include "game/StateHash.h"
#include "ship/CShip.h"
#include "support/GameFixture.h"
#include "support/GameGlTest.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <vector>

using platform::InputFrame;
using testing_support::inputFrame;
using testing_support::kJungleColour;
using testing_support::kShipColour;
using testing_support::Rgb;

namespace {

// Plays real games from scripted input frames and reads back game globals and screen pixels to
// check movement, fading, the title, the pause, the earthquake and the score read-out. runGame
// calls its callback once per game frame, numbered from 1, so a vector filled there holds frame n
// at index n-1. Tests that run several games call cleanUpGame between them so each starts from a
// fresh state. GameRun instead runs the whole program through menus into a game and then reads the
// preferences file it wrote.
constexpr int kKeyZ = 29;

// A run of frames with no keys held and the pointer fixed, by default at 400,300.
std::vector<InputFrame> idle(int count, int mouseX = 400, int mouseY = 300) {
    return std::vector<InputFrame>(static_cast<size_t>(count), inputFrame({}, mouseX, mouseY));
}

void append(std::vector<InputFrame>& script, const std::vector<InputFrame>& more) {
    script.insert(script.end(), more.begin(), more.end());
}

class GameLoop : public testing_support::GameGlTest {
  protected:
    // Pixels of the yellow-white game text inside a rectangle.
    int textPixels(int x1, int y1, int x2, int y2) const {
        // Counts pixels within 40 of the game text's colour, so anti-aliased edges also count.
        return countNear(x1, y1, x2, y2, Rgb{255, 255, 240}, 40);
    }
    // Leftmost column of ship colour on a row, or -1.
    int shipLeftEdge(int row) const {
        // Scans all 800 columns of one row; the tolerance of 3 keeps background colours from
        // matching.
        for (int x = 0; x < 800; x++)
            if (near(pixel(x, row), kShipColour, 3)) return x;
        return -1;
    }
};

TEST_F(GameLoop, ShipSteersByKeysAndByMouse) {
    for (short style : {1, 2}) {
        // Ten idle frames, twenty with Right held, then twenty with the pointer moving 5 px right
        // and 1 px up each frame.
        std::vector<InputFrame> script = idle(10);
        for (int i = 0; i < 20; i++)
            script.push_back(inputFrame({testing_support::kKeyRight}, 400, 300));
        for (int i = 0; i < 20; i++) script.push_back(inputFrame({}, 200 + 5 * i, 250 - i));
        os->setScript(script);
        std::vector<float> xs, ys;
        runGame(style, [&](int frame) {
            xs.push_back(mainShip->x);
            ys.push_back(mainShip->y);
            if (frame == 50) readScreen();
        });
        ASSERT_EQ(xs.size(), 50u) << "one game frame per scripted frame";
        // Style 2 keeps the ship on row 486 whatever the pointer does; style 1 starts it at the
        // pointer's 300.
        float row = style == 2 ? 486 : 300;
        EXPECT_EQ(xs[9], 400);
        EXPECT_EQ(ys[9], row) << "the reset's pointer warp moved the ship";
        // Frames 11..30 hold Right: speeds of 1 and 2, then 3 for 18 frames, give 400 + 57 = 457
        // at frame 30.
        EXPECT_EQ(xs[29], 400 + 1 + 2 + 3 * 18) << "keys: 1, 2, then 3 pixels a frame";
        // The last pointer frame (i = 19) puts the pointer at x 295, and the ship must sit exactly
        // there.
        EXPECT_EQ(xs[49], 200 + 5 * 19);
        EXPECT_EQ(ys[49], style == 2 ? 486 : 250 - 19);
        // The ship's colour is looked for 35 rows below its y, where its leftmost pixel must equal
        // its x.
        int shipRow = static_cast<int>(ys[49]) + 35;
        EXPECT_EQ(shipLeftEdge(shipRow), static_cast<int>(xs[49])) << "drawn where it is";
        cleanUpGame();
    }
}

// Twenty steps of 0.05: the first when the level is loaded, then one per game frame.
TEST_F(GameLoop, BackgroundFadesInOverTwentyFrames) {
    os->setScript(idle(30));
    std::vector<float> brightness;
    std::vector<int> fade;
    Rgb ninth{};
    runGame(1, [&](int frame) {
        brightness.push_back(mainShip->backgroundBrightness);
        fade.push_back(mainShip->backgroundFade);
        if (frame == 9) {
            readScreen();
            ninth = pixel(10, 10);
        }
    });
    // Frame n shows brightness 0.05·(n+1): 0.1 at frame 1 because one step was taken at load, and
    // 1.0 at frame 19.
    for (int frame = 1; frame < 19; frame++) {
        EXPECT_NEAR(brightness[static_cast<size_t>(frame - 1)], 0.05f * (frame + 1), 1e-4) << frame;
        EXPECT_EQ(fade[static_cast<size_t>(frame - 1)], 1) << frame;
    }
    EXPECT_EQ(fade[18], 2) << "shown from game frame 19";
    EXPECT_EQ(brightness[18], 1.0f);
    // At frame 9 the brightness is 0.05·10 = 0.5, so the jungle's green reads at half.
    EXPECT_TRUE(near(ninth, Rgb{0, kJungleColour.g / 2, 0}, 3)) << ninth;
    readScreen();
    EXPECT_TRUE(near(pixel(10, 10), kJungleColour, 2)) << pixel(10, 10);
}

// The title waits for the background, glides in (about 55 frames), holds 200 frames and leaves
// accelerating; fire during the hold makes it leave at once.
TEST_F(GameLoop, LevelTitleSlidesInHoldsAndLeaves) {
    for (bool skip : {false, true}) {
        // The skip run is 100 idle frames, one with Z and 100 more, 201 in all; the plain run is
        // 400 idle frames.
        std::vector<InputFrame> script = idle(100);
        if (skip) script.push_back(inputFrame({kKeyZ}, 400, 300));
        append(script, idle(skip ? 100 : 300));
        os->setScript(script);
        std::vector<float> xs;
        std::vector<int> timers;
        std::vector<int> textSeen; // title pixels in the title's row, every 10th frame
        runGame(1, [&](int frame) {
            xs.push_back(messageX);
            timers.push_back(messageTimer);
            if (frame % 10 == 0) {
                readScreen();
                textSeen.push_back(textPixels(0, 278, 800, 300));
            }
        });
        ASSERT_EQ(xs.size(), skip ? 201u : 400u);
        for (int frame = 1; frame < 19; frame++) EXPECT_EQ(xs[static_cast<size_t>(frame - 1)], 800);
        size_t settled = 0;
        while (settled < timers.size() && timers[settled] == 0) settled++;
        EXPECT_STREQ(coolMessage, "Level 1 - Quiet");
        EXPECT_GE(settled, 18u + 54u);
        EXPECT_LE(settled, 18u + 56u);
        float centre = xs[settled];
        size_t leaving = settled;
        while (leaving < xs.size() && xs[leaving] == centre) leaving++;
        if (skip)
            EXPECT_EQ(leaving, 100u) << "leaves in the frame that reads fire (game frame 101)";
        else
            EXPECT_EQ(leaving - settled, 199u) << "holds until the timer reaches 200";
        ASSERT_LT(leaving + 1, xs.size());
        // The second step of the exit must be longer than the first, which starts from the centre.
        EXPECT_GT(xs[leaving] - xs[leaving + 1], xs[leaving - 1] - xs[leaving]) << "accelerates";
        EXPECT_EQ(xs.back(), -800) << "gone";
        EXPECT_EQ(textSeen[0], 0) << "nothing before the background is shown";
        // textSeen[k] is taken at frame 10(k+1), so this entry lands 20 to 29 frames after the
        // title settled, still inside the hold in both runs.
        EXPECT_GT(textSeen[(settled + 20) / 10], 10) << "the title shows while held";
        EXPECT_EQ(textSeen.back(), 0) << "and is gone once it has left";
        cleanUpGame();
    }
}

// The same game frames with and without a pause in the middle reach the same states.
TEST_F(GameLoop, PauseFreezesTheGameAndASecondPressResumesExactly) {
    std::vector<InputFrame> game = idle(5);
    // Five idle frames, then 40 frames in which Right is held for 8 and Up for 12 of every 20, so
    // the state changes on each frame.
    for (int i = 0; i < 40; i++) {
        int key = i % 20 < 8 ? testing_support::kKeyRight : testing_support::kKeyUp;
        game.push_back(inputFrame({key}, 400, 300));
    }
    // Runs one game on the given script, collects the state hash after every game frame and cleans
    // up so the next run starts fresh.
    auto hashes = [&](const std::vector<InputFrame>& script) {
        os->setScript(script);
        std::vector<uint64_t> seen;
        runGame(1, [&](int) { seen.push_back(gameStateHash()); });
        cleanUpGame();
        return seen;
    };
    std::vector<uint64_t> plain = hashes(game);

    constexpr size_t kPauseAt = 25;
    // The same game cut after 25 frames: P held for 6 frames, 60 idle, P held for 4, then the
    // rest. Equal hash lists mean none of the inserted frames added a game frame or changed the
    // state.
    std::vector<InputFrame> paused(game.begin(), game.begin() + kPauseAt);
    for (int i = 0; i < 6; i++) paused.push_back(inputFrame({testing_support::kKeyP}, 400, 300));
    append(paused, idle(60));
    for (int i = 0; i < 4; i++) paused.push_back(inputFrame({testing_support::kKeyP}, 400, 300));
    paused.insert(paused.end(), game.begin() + kPauseAt, game.end());
    // Taken after the plain run, so the difference counts only the paused run's swaps, which must
    // be one per scripted frame.
    int swapsBefore = os->swapCount;
    std::vector<uint64_t> withPause = hashes(paused);
    EXPECT_EQ(withPause, plain);
    EXPECT_EQ(os->swapCount - swapsBefore, static_cast<int>(paused.size()))
        << "the pause kept drawing frames while it waited";
}

// The pause shows the last game frame frozen and dimmed to half, and the notice "Paused — press
// P" blinks over its middle: hidden for 50 frames, then shown.
TEST_F(GameLoop, PauseShowsTheFrozenFrameDimmedWithABlinkingNotice) {
    // Thirty game frames, P in frame 31, then 80 idle frames that are read while paused.
    std::vector<InputFrame> script = idle(30);
    script.push_back(inputFrame({testing_support::kKeyP}, 400, 300));
    append(script, idle(80));
    os->setScript(script);
    std::vector<uint8_t> lastGameFrame;
    std::vector<int> noticePixels;
    int undimmedAt40 = -1;
    int lastSwap = 0;
    os->onPump = [&] {
        // pauseFrame is the swap count past the thirtieth, from 1; lastSwap makes each new swap
        // count once.
        int pauseFrame = os->swapCount - 30;
        if (pauseFrame < 1 || os->swapCount == lastSwap) return;
        lastSwap = os->swapCount; // once per shown frame
        readScreen();
        // Nothing of the dimmed game is this bright; the notice's letters are.
        noticePixels.push_back(countLit(100, 245, 700, 355, 200));
        if (pauseFrame != 40) return;
        undimmedAt40 = 0;
        // At pause frame 40, samples every 7th row from 100 and every 5th column; the screen is 4
        // bytes a pixel, 800 pixels a row, and each colour byte doubled must be within 3 of frame
        // 30's.
        for (int y = 100; y < 600; y += 7)
            for (int x = 0; x < 800; x += 5) {
                size_t at = (static_cast<size_t>(y) * 800 + static_cast<size_t>(x)) * 4;
                for (size_t c = 0; c < 3; c++)
                    if (std::abs(screen[at + c] * 2 - lastGameFrame[at + c]) > 3) undimmedAt40++;
            }
    };
    int gameFrames = 0;
    runGame(1, [&](int frame) {
        gameFrames = frame;
        if (frame == 30) {
            readScreen();
            lastGameFrame = screen;
        }
    });
    os->onPump = nullptr;
    EXPECT_EQ(gameFrames, 31) << "only the frame that read P, finished when the pause ended";
    EXPECT_EQ(undimmedAt40, 0) << "the frozen frame is shown as it was, at half its brightness";
    ASSERT_GE(noticePixels.size(), 60u);
    // noticePixels[k] belongs to pause frame k+1: frame 11 must show no notice, frame 56 a lit
    // one.
    EXPECT_EQ(noticePixels[10], 0) << "hidden at first";
    EXPECT_GT(noticePixels[55], 2000) << "shown after 50 frames";
    saveScreenshot("pause.png");
}

TEST_F(GameLoop, EscapeEmptiesTheEnergy) {
    // Fourteen idle frames, Escape in frame 15, then the pointer at 100,100.
    std::vector<InputFrame> script = idle(14);
    script.push_back(inputFrame({testing_support::kKeyEscape}, 400, 300));
    append(script, idle(5, 100, 100));
    os->setScript(script);
    std::vector<float> energy;
    runGame(1, [&](int frame) {
        energy.push_back(mainShip->energy);
        if (frame == 16) readScreen();
    });
    // Frame 14 still has the starting energy of 20; frame 15, which read Escape, has 0.
    EXPECT_EQ(energy[13], 20);
    EXPECT_EQ(energy[14], 0);
    EXPECT_EQ(mainShip, nullptr);
    // Row 335 is 35 below the starting y of 300, the row where the earthquake test finds the
    // ship's edge at 400.
    EXPECT_EQ(shipLeftEdge(335), -1) << "a ship without energy is not drawn";
}

// Only the background moves: the jungle's marked column wanders by -4..3 for exactly the 40
// frames of the quake, while the ship stays put.
TEST_F(GameLoop, EarthquakeShakesOnlyTheBackgroundForItsCount) {
    os->setScript(idle(90));
    std::vector<int> markShift, shipEdge, intensity;
    runGame(1, [&](int frame) {
        // Set inside frame 30's callback, so the shake starts with frame 31.
        if (frame == 30) gEarthQuakeIntensity = 40;
        readScreen();
        int mark = -100;
        // A mark not found leaves -100, a shift of -200 that fails the range checks below.
        for (int x = 90; x <= 110; x++)
            if (near(pixel(x, 20), testing_support::kJungleMark, 30)) mark = x;
        markShift.push_back(mark - 100);
        shipEdge.push_back(shipLeftEdge(335));
        intensity.push_back(static_cast<int>(gEarthQuakeIntensity));
    });
    int shaken = 0;
    // Frames 31..70 are the 40 frames of the quake, one count each; from frame 71 the mark must be
    // back at x 100.
    for (int frame = 31; frame <= 90; frame++) {
        int shift = markShift[static_cast<size_t>(frame - 1)];
        EXPECT_EQ(shipEdge[static_cast<size_t>(frame - 1)], 400) << frame;
        if (frame > 70) {
            EXPECT_EQ(shift, 0) << frame;
            continue;
        }
        EXPECT_GE(shift, -4) << frame;
        EXPECT_LE(shift, 3) << frame;
        if (shift != 0) shaken++;
    }
    EXPECT_GT(shaken, 20);
    // The count is 1 after frame 69 and 0 after frame 70.
    EXPECT_EQ(intensity[69], 0);
    EXPECT_EQ(intensity[68], 1);
}

TEST_F(GameLoop, ScoreReadOutFadesInWithPointsAndOutWithout) {
    os->setScript(idle(140));
    std::vector<float> opacity;
    std::vector<int> scorePixels;
    runGame(1, [&](int frame) {
        // Points appear at frame 10 and go at frame 120; the read-out is sought in x 340..460,
        // rows 0..30.
        if (frame == 10) mainShip->score = 50;
        if (frame == 120) mainShip->score = 0;
        opacity.push_back(scoreReadoutOpacity());
        readScreen();
        scorePixels.push_back(textPixels(340, 0, 460, 30));
    });
    EXPECT_EQ(scorePixels[5], 0);
    EXPECT_GT(scorePixels[115], 5) << "\"-50-\" at the top";
    EXPECT_EQ(scorePixels[135], 0);
    // Opacity rises 0.01 a frame: 0 at frame 10, 0.01 at 11, 0.5 at 60 and 1 by 111; once the
    // score is 0 it falls 0.1 a frame, 0.5 at frame 125 and 0 at frame 130.
    EXPECT_EQ(opacity[9], 0);
    EXPECT_NEAR(opacity[10], 0.01f, 1e-5);
    EXPECT_NEAR(opacity[59], 0.5f, 1e-4);
    EXPECT_EQ(opacity[110], 1.0f);
    EXPECT_NEAR(opacity[124], 0.5f, 1e-4);
    EXPECT_EQ(opacity[129], 0) << "gone within ten frames";
}

// Play in the menu once the logo is in, the style on the next screen, then 45 frames.
std::vector<InputFrame> scriptIntoAGame() {
    std::vector<InputFrame> script = idle(40);
    script.push_back(inputFrame({testing_support::kKeyReturn}, 400, 300));
    append(script, idle(60));
    script.push_back(inputFrame({testing_support::kKeyReturn}, 400, 300));
    append(script, idle(45));
    return script;
}

class GameRun : public testing_support::ScriptedTest {
  protected:
    // Resets game and window state around each test and points XDG_DATA_HOME at a fresh temporary
    // folder, so the preferences file is written and read under it.
    void SetUp() override {
        ScriptedTest::SetUp();
        testing_support::resetGame();
        KWindow::resetForTests();
        setenv("XDG_DATA_HOME", dir.path().c_str(), 1);
    }
    void TearDown() override {
        unsetenv("XDG_DATA_HOME");
        testing_support::resetGame();
        KWindow::resetForTests();
        ScriptedTest::TearDown();
    }
    testing_support::TempDir dir;
};

TEST_F(GameRun, ClosingTheWindowInAGameStillSavesThePreferences) {
    os->setScript(scriptIntoAGame());
    bool inGame = false;
    os->onPump = [&] { inGame = inGame || mainShip != nullptr; };
    // Written into the in-memory preferences before the run, so finding it in the file shows the
    // preferences were saved on the way out.
    preferences.highScores[0][0][0] = 4242;
    runGame();
    os->onPump = nullptr;
    EXPECT_TRUE(inGame);
    EXPECT_EQ(mainShip, nullptr);
    std::vector<uint8_t> bytes;
    ASSERT_TRUE(platform::readWholeFile(dir.path() + "/velunor/preferences.raw", bytes, 1000));
    ASSERT_EQ(bytes.size(), kPreferencesFileSize);
    // The first high score is stored big-endian in bytes 10 and 11: 4242 = 16·256 + 146.
    EXPECT_EQ(bytes[10] * 256 + bytes[11], 4242);
    // The script has 147 frames; at least 140 swaps means the run went on into the game before
    // closing.
    EXPECT_GE(os->swapCount, 140);
}

// A data folder without level lists: the game is abandoned at once, back to the menu, and the
// saved file holds no end bonus.
TEST_F(GameRun, MissingLevelListReturnsToTheMenuWithoutAScore) {
    std::filesystem::path data = std::filesystem::path(VELUNOR_TEST_BINARY_DIR) / "data";
    std::filesystem::create_directories(dir.path() + "/game/data");
    // Mirrors every entry of the built data folder except levels by symlinks, then points both
    // current paths at the copy.
    for (const auto& entry : std::filesystem::directory_iterator(data))
        if (entry.path().filename() != "levels")
            std::filesystem::create_directory_symlink(
                entry.path(), dir.path() + "/game/data/" + entry.path().filename().string());
    std::snprintf(KMiscTools::currentFilePath, sizeof(KMiscTools::currentFilePath), "%s",
                  (dir.path() + "/game").c_str());
    std::snprintf(KMiscTools::currentAppPath, sizeof(KMiscTools::currentAppPath), "%s",
                  (dir.path() + "/game").c_str());
    os->setScript(scriptIntoAGame());
    int gameFrames = 0;
    int lastSwap = 0;
    os->onPump = [&] {
        // Counts only pumps that bring a new swap while a ship exists.
        if (mainShip && os->swapCount != lastSwap) gameFrames++;
        lastSwap = os->swapCount;
    };
    runGame();
    os->onPump = nullptr;
    EXPECT_EQ(gameFrames, 0) << "no frame was shown with a ship";
    ASSERT_EQ(os->messageBoxes.size(), 1u);
    // The single message box must name the missing first scene folder.
    EXPECT_NE(os->messageBoxes[0].first.find(dir.path() + "/game/data/levels/scene1/"),
              std::string::npos);
    EXPECT_TRUE(os->scriptFinished()) << "the menu ran on after the abandoned game";
    std::vector<uint8_t> bytes;
    ASSERT_TRUE(platform::readWholeFile(dir.path() + "/velunor/preferences.raw", bytes, 1000));
    sPreferences saved = defaultPreferences();
    // Decoded over the defaults; high scores equal to the defaults mean no score was saved.
    decodePreferences(bytes.data(), bytes.size(), saved);
    EXPECT_EQ(
        std::memcmp(saved.highScores, defaultPreferences().highScores, sizeof(saved.highScores)),
        0);
}

} // namespace
