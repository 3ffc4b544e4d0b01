// The window on a real display: presenting the logical screen, full-screen switches that keep
// textures, the software gamma overlay, frames left out because they would draw the same
// picture again; and no display at all.
#include "engine/KGraphic.h"
#include "engine/KSound.h"
#include "engine/KWindow.h"
#include "engine/ScreenMapping.h"
#include "engine/platform/SdlPlatform.h"
#include "game/Entry.h"
#include "support/GlTest.h"
#include "support/TestPlatform.h"

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <memory>
#include <unistd.h>
#include <vector>

using namespace testing_support;

namespace {

class WindowGlTest : public GlTest {
  protected:
    void expectMappingFitsWindow() {
        int width = 0, height = 0;
        os->windowSize(width, height);
        double scale = std::min(width / 800.0, height / 600.0);
        EXPECT_DOUBLE_EQ(screenMapping().scale, scale);
        EXPECT_DOUBLE_EQ(screenMapping().offsetX, (width - 800 * scale) / 2);
        EXPECT_DOUBLE_EQ(screenMapping().offsetY, (height - 600 * scale) / 2);
    }
    void expectWholeMultiple() {
        int width = 0, height = 0;
        os->windowSize(width, height);
        EXPECT_GT(width, 0);
        EXPECT_EQ(width % 800, 0) << width;
        EXPECT_EQ(width / 800 * 600, height);
    }
};

TEST_F(WindowGlTest, WindowIsAWholeMultipleOfTheLogicalScreen) {
    expectWholeMultiple();
    expectMappingFitsWindow();
}

TEST_F(WindowGlTest, FlipKeepsTheLogicalScreenReadable) {
    KGraphic::drawRect(0, 0, 400, 600, 1, 0, 0, 1);
    readScreen();
    std::vector<uint8_t> before = screen;
    KWindow::flipBackBuffer(true);
    readScreen();
    EXPECT_EQ(screen, before);
}

TEST_F(WindowGlTest, FullScreenSwitchesKeepTexturesAndRemapTheMouse) {
    TempDir dir;
    std::string path = dir.path() + "/red.tga";
    std::vector<uint8_t> red;
    for (int i = 0; i < 16 * 16; i++) red.insert(red.end(), {255, 0, 0, 255});
    ASSERT_TRUE(writeTga(path, 16, 16, red));
    KGraphic picture;
    ASSERT_TRUE(picture.loadPicture(path.c_str(), true, false));
    for (bool fullScreen : {true, false, true, false}) {
        KWindow::toggleFullScreen(fullScreen);
        EXPECT_EQ(KWindow::_fullscreen, fullScreen);
        clearScreen(0.5f, 0.5f, 0.5f);
        picture.blitRect(0, 0, 16, 16, 10, 10, false, false);
        // The glow mode adds the picture to the screen, as long as the screen's alpha reads 1.
        picture.setAlphaMode(false);
        picture.blitAlphaRect(0, 0, 16, 16, 40, 40, false, false);
        picture.setAlphaMode(true);
        KWindow::flipBackBuffer(true);
        readScreen();
        EXPECT_EQ(pixel(15, 15), (Rgb{255, 0, 0})) << (fullScreen ? "full screen" : "window");
        EXPECT_TRUE(near(pixel(45, 45), Rgb{255, 128, 128}, 1))
            << (fullScreen ? "full screen: " : "window: ") << pixel(45, 45);
        expectMappingFitsWindow();
        if (!fullScreen) expectWholeMultiple();
    }
}

TEST_F(WindowGlTest, GammaBelowOneDarkensTheShownFrame) {
    KWindow::_gamma = 0.5f;
    KGraphic::drawRect(0, 0, 800, 600, 1, 1, 1, 1);
    KWindow::flipBackBuffer(true);
    readScreen();
    EXPECT_TRUE(near(pixel(400, 300), Rgb{128, 128, 128}, 1)) << pixel(400, 300);
}

// --- unchanged frames ---

class UnchangedFrameTest : public GlTest {
  protected:
    void SetUp() override {
        GlTest::SetUp();
        if (IsSkipped()) return;
        std::string path = dir.path() + "/picture.tga";
        ASSERT_TRUE(writeTga(path, 8, 8, solid(8, 8, {0, 0, 255})));
        picture = std::make_unique<KGraphic>(); // once the screen has its size
        ASSERT_TRUE(picture->loadPicture(path.c_str(), true, false));
    }
    void TearDown() override {
        picture.reset();
        GlTest::TearDown();
    }
    // Frames flipped so far that put a new picture on the screen.
    int shown() const { return os->swapCount - os->keptCount; }
    // The title-menu kind of frame: a cleared screen with a picture at x.
    void menuFrame(int x) {
        clearScreen(1, 1, 1);
        picture->blitAlphaRect(0, 0, 8, 8, static_cast<short>(x), 100, false, false);
        KWindow::flipBackBuffer(true);
    }
    TempDir dir;
    std::unique_ptr<KGraphic> picture;
};

TEST_F(UnchangedFrameTest, RepeatedFramesAreLeftOutAndAChangedOneIsShown) {
    int before = shown();
    for (int i = 0; i < 6; i++) menuFrame(100);
    // The first two repeats are drawn, as the state they start from is only known after them.
    EXPECT_EQ(shown() - before, 3);
    EXPECT_EQ(os->keptCount, 3);
    readScreen();
    EXPECT_EQ(pixel(104, 104), (Rgb{0, 0, 255}));
    EXPECT_EQ(pixel(200, 104), (Rgb{255, 255, 255}));

    menuFrame(200);
    EXPECT_EQ(shown() - before, 4) << "a changed frame is drawn and shown";
    readScreen();
    EXPECT_EQ(pixel(104, 104), (Rgb{255, 255, 255}));
    EXPECT_EQ(pixel(204, 104), (Rgb{0, 0, 255}));
}

TEST_F(UnchangedFrameTest, LeftOutFramesStillPaceAndCountAsFrames) {
    KWindow::setMaxFrameRate(80);
    for (int i = 0; i < 3; i++) menuFrame(100);
    uint64_t clockBefore = os->microseconds();
    uint32_t soundFramesBefore = KSound::frameClockNow();
    int scriptBefore = os->frameIndex();
    int keptBefore = os->keptCount;
    for (int i = 0; i < 10; i++) menuFrame(100);
    EXPECT_EQ(os->keptCount - keptBefore, 10);
    EXPECT_EQ(KSound::frameClockNow() - soundFramesBefore, 10u);
    EXPECT_EQ(os->frameIndex() - scriptBefore, 10) << "input moves on every frame";
    EXPECT_GE(os->microseconds() - clockBefore, 10u * 12000u) << "still capped at 80 a second";
}

// Frames whose calls repeat exactly but whose pictures differ: each must be drawn.
TEST_F(UnchangedFrameTest, SameCallsOverADifferentStartAreDrawn) {
    struct Case {
        const char* what;
        std::function<void(int frame)> draw;
        Rgb expected;
    };
    std::string greenPath = dir.path() + "/green.tga";
    ASSERT_TRUE(writeTga(greenPath, 8, 8, solid(8, 8, {0, 255, 0})));
    const Case cases[] = {
        {"a half-transparent veil over the last picture darkens it every frame",
         [](int) {
             KGraphic::setDefaultWorldView();
             KGraphic::drawRect(0, 0, 800, 600, 0, 0, 0, 0.5f);
         },
         {0, 0, 0}},
        {"a picture given new pixels between frames shows them, under the same texture name",
         [&](int frame) {
             if (frame == 5) picture->loadPicture(greenPath.c_str(), true, false);
             clearScreen(1, 1, 1);
             picture->blitAlphaRect(0, 0, 8, 8, 0, 0, false, false);
         },
         {0, 255, 0}},
    };
    for (const Case& c : cases) {
        clearScreen(1, 1, 1);
        KWindow::flipBackBuffer(true);
        int before = shown();
        for (int frame = 0; frame < 9; frame++) {
            c.draw(frame);
            KWindow::flipBackBuffer(true);
        }
        readScreen();
        EXPECT_TRUE(near(pixel(4, 4), c.expected, 1)) << c.what << ": " << pixel(4, 4);
        if (c.expected == (Rgb{0, 0, 0})) {
            EXPECT_EQ(shown() - before, 9) << c.what;
        }
    }
}

// Without a display SDL would draw off screen, where the game would run unseen: the window does
// not open, and the run says why and ends with a failure. In a fresh process, so that SDL starts
// afresh.
TEST(NoDisplay, TheRunSaysSoAndEnds) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    auto runWithoutADisplay = [] {
        for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER"}) unsetenv(name);
        alarm(20); // a game running unseen would never end by itself
        platform::SdlPlatform sdl;
        platform::install(&sdl);
        bool ran = runGame(false);
        platform::install(nullptr);
        std::exit(ran ? 0 : 3);
    };
    EXPECT_EXIT(runWithoutADisplay(), testing::ExitedWithCode(3),
                "no display.*\n.*the game window could not be opened");
}

} // namespace
