// Test fixture for real rendering: a scripted platform (input, clock, message boxes) whose window
// and OpenGL calls go to the real SDL platform, a KWindow with its 800x600 logical screen, and
// helpers to read that screen back, save it as PNG and write small image files.
//
// Use under a display (scripts/run-tests runs the suite under xvfb-run):
//
//   class MyTest : public testing_support::GlTest {};
//   TEST_F(MyTest, DrawsSomething) {
//       KGraphic::drawRect(10, 10, 20, 20, 1, 0, 0, 1);
//       readScreen();                     // snapshot of the logical screen
//       EXPECT_EQ(pixel(15, 15), (Rgb{255, 0, 0}));
//       saveScreenshot("something.png");  // written under build/screenshots/
//   }
//
// Frames end with KWindow::flipBackBuffer as in the game; each flip advances the scripted clock by
// one frame step and moves the script on (os->appendFrame / os->setScript feed input).
// Without DISPLAY or WAYLAND_DISPLAY the tests are skipped; with one, a window that cannot be
// made is a failure.
#pragma once

#include "engine/KWindow.h"
#include "engine/platform/ScriptedPlatform.h"
#include "engine/platform/SdlPlatform.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

namespace testing_support {

struct Rgb {
    int r = 0, g = 0, b = 0;
    bool operator==(const Rgb&) const = default;
};
std::ostream& operator<<(std::ostream& out, const Rgb& colour);

// True when each channel differs by at most tolerance.
bool near(const Rgb& a, const Rgb& b, int tolerance);

// Small image files for loading tests: RGBA pixels, top row first.
bool writeTga(const std::string& path, int width, int height, const std::vector<uint8_t>& rgba);
// 24-bit (alpha dropped) or 32-bit BMP.
bool writeBmp(const std::string& path, int width, int height, const std::vector<uint8_t>& rgba,
              bool withAlpha);

// RGBA pixels of a picture in one colour.
std::vector<uint8_t> solid(int width, int height, const Rgb& colour, int alpha = 255);

class GlTest : public ::testing::Test {
  protected:
    void SetUp() override;
    void TearDown() override;

    // Reads the whole logical screen as drawn so far into the snapshot.
    void readScreen();
    // A pixel of the last snapshot, in logical-screen coordinates (origin top left).
    Rgb pixel(int x, int y) const;
    // Number of snapshot pixels inside the rectangle [x1, x2) x [y1, y2) that are near colour.
    int countNear(int x1, int y1, int x2, int y2, const Rgb& colour, int tolerance = 2) const;
    // Number of snapshot pixels inside the rectangle with any channel above threshold.
    int countLit(int x1, int y1, int x2, int y2, int threshold = 40) const;
    // Runs a screen (a loop that flips frames) on the script; the first time each listed frame
    // index comes up, the screen is read and its check runs. Expects every check to have run.
    void runChecking(const std::function<void()>& runScreen,
                     const std::vector<platform::InputFrame>& script,
                     const std::map<int, std::function<void()>>& checks);
    // Saves the last snapshot as <build>/screenshots/<name>; returns the full path ("" on failure).
    std::string saveScreenshot(const std::string& name) const;
    // Fills the logical screen with one colour and resets the world view.
    void clearScreen(float red, float green, float blue);

    std::unique_ptr<platform::SdlPlatform> video;
    std::unique_ptr<platform::ScriptedPlatform> os;
    std::unique_ptr<KWindow> window;
    std::vector<uint8_t> screen; // RGBA, top row first
    int screenWidth = 800, screenHeight = 600;
};

} // namespace testing_support
