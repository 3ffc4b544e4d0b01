// The window on a real display: presenting the logical screen, full-screen switches that keep
// textures, the software gamma overlay.
#include "engine/KGraphic.h"
#include "engine/KWindow.h"
#include "engine/ScreenMapping.h"
#include "support/GlTest.h"
#include "support/TestPlatform.h"

#include <algorithm>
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
    for (bool fullScreen : {true, false, true}) {
        KWindow::toggleFullScreen(fullScreen);
        EXPECT_EQ(KWindow::_fullscreen, fullScreen);
        clearScreen(0, 0, 0);
        picture.blitRect(0, 0, 16, 16, 10, 10, false, false);
        KWindow::flipBackBuffer(true);
        readScreen();
        EXPECT_EQ(pixel(15, 15), (Rgb{255, 0, 0})) << (fullScreen ? "full screen" : "window");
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

} // namespace
