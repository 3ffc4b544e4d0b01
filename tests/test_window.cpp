// The window without a display: frame pacing on the scripted clock, the event pump, focus hold,
// window sizing, the logical-screen mapping and the frame report.
#include "engine/KGraphic.h"
#include "engine/KMiscTools.h"
#include "engine/KWindow.h"
#include "engine/ScreenMapping.h"
#include "support/TestPlatform.h"

#include <memory>
#include <string>
#include <vector>

using namespace testing_support;
using platform::Event;
using platform::EventKind;
using platform::InputFrame;

namespace {

// Each test starts from reset KWindow statics, a scripted platform that keeps running after its
// script ends, and a fresh KWindow instance.
class WindowTest : public ScriptedTest {
  protected:
    void SetUp() override {
        ScriptedTest::SetUp();
        // Reset before building the window so static settings from an earlier test, such as a
        // changed frame cap, do not leak in; the default of 15 ms is checked below.
        KWindow::resetForTests();
        os->setQuitWhenScriptEnds(false);
        window = std::make_unique<KWindow>();
    }
    void TearDown() override {
        // The window is destroyed before the statics are reset and the platform is torn down.
        window.reset();
        KWindow::resetForTests();
        ScriptedTest::TearDown();
    }
    // Passing false opens full screen, as the letterbox test shows by finding _fullscreen set
    // after open(false).
    void open(bool windowed = true) {
        ASSERT_TRUE(KWindow::createGameWindow(800, 600, 16, windowed, "Velunor"));
    }
    uint32_t now() const { return KMiscTools::getMilliseconds(); }
    // Flips and returns the clock in milliseconds when the flip came back.
    uint32_t flip() {
        // The true flag lets a windowed flip hold while focus is lost; these tests never lose
        // focus, so the flip returns after any cap wait.
        KWindow::flipBackBuffer(true);
        return now();
    }
    // Builds one scripted frame: each key code sets its bit in the held-key set, and the events
    // are delivered during that frame.
    static InputFrame frameWith(std::vector<int> keys, std::vector<Event> events = {}) {
        InputFrame frame;
        for (int key : keys) frame.keys.set(static_cast<size_t>(key));
        frame.events = std::move(events);
        return frame;
    }

    std::unique_ptr<KWindow> window;
};

// The cap is 1000 divided by the rate, truncated: 80 gives 12 (12.5 cut down), the default gives
// 15, and zero or a negative rate turns the wait off.
TEST_F(WindowTest, FrameRateSetsTheMinimumFrameTime) {
    EXPECT_EQ(KWindow::_maxFrameTime, 15);
    KWindow::setMaxFrameRate(80);
    EXPECT_EQ(KWindow::_maxFrameTime, 12);
    KWindow::setMaxFrameRate(0);
    EXPECT_EQ(KWindow::_maxFrameTime, 0);
    KWindow::setMaxFrameRate(-5);
    EXPECT_EQ(KWindow::_maxFrameTime, 0);
}

// With 2 ms of work per frame, spacing is the larger of the cap and 2: rate 0 gives 2, 80 gives
// 12, 40 gives 25.
TEST_F(WindowTest, QuickFramesAreSpacedByTheCap) {
    open();
    os->setFrameStep(2000); // drawing and swapping take 2 ms
    struct Case {
        long rate;
        uint32_t spacing;
    };
    for (Case c : {Case{0, 2}, Case{80, 12}, Case{40, 25}}) {
        KWindow::setMaxFrameRate(c.rate);
        // The first flip of each case only sets the baseline, since the rate has just changed.
        uint32_t previous = flip();
        for (int i = 0; i < 5; i++) {
            uint32_t end = flip();
            EXPECT_EQ(end - previous, c.spacing) << "rate " << c.rate << " frame " << i;
            previous = end;
        }
    }
}

TEST_F(WindowTest, DefaultCapIsFifteenMilliseconds) {
    open();
    os->setFrameStep(1000);
    // At 1 ms per frame, the second flip waits until 15 ms after the first.
    uint32_t first = flip();
    EXPECT_EQ(flip() - first, 15u);
}

TEST_F(WindowTest, FirstFlipAndLateFramesDoNotWait) {
    open();
    KWindow::setMaxFrameRate(80);
    os->setFrameStep(1000);
    uint32_t start = now();
    EXPECT_EQ(flip() - start, 1u) << "the first flip only swaps";
    os->sleepMicroseconds(20000); // a frame that took 20 ms to draw
    start = now();
    // A frame already later than the cap swaps straight away, taking only the 1 ms frame step.
    EXPECT_EQ(flip() - start, 1u);
    start = now();
    EXPECT_EQ(flip() - start, 12u) << "an early frame waits again";
}

TEST_F(WindowTest, WaitSleepsInsteadOfSpinning) {
    open();
    KWindow::setMaxFrameRate(80);
    // With a frame step of 0, only sleeping moves the clock, so a busy-waiting flip would never
    // reach its deadline.
    os->setFrameStep(0);
    flip();
    uint64_t before = os->microseconds();
    flip();
    // The scripted clock only moves when slept on: a frame's wait must be a few long sleeps.
    EXPECT_GE(os->microseconds() - before, 12000u);
    // The upper bound shows the sleeps overshoot the 12 ms deadline by under 1 ms.
    EXPECT_LT(os->microseconds() - before, 13000u);
}

TEST_F(WindowTest, MillisecondClockWrapNeitherHangsNorWaits) {
    open();
    KWindow::setMaxFrameRate(80);
    os->setFrameStep(1000);
    // The millisecond clock is the low 32 bits of the microsecond clock, so it wraps from
    // 4294967 back to 0.
    const uint64_t wrap = uint64_t{1} << 32;
    os->setClock(wrap - 9000); // 4294958 ms
    flip();
    // One flip at 1 ms per frame moves 4294958 to 4294959.
    EXPECT_EQ(now(), 4294959u);
    os->setClock(wrap + 2000); // 2 ms after the wrap: the unsigned difference is huge
    // The clock reads 2, and the flip returns at 3: it only swapped and did not wait out the huge
    // wrapped difference.
    EXPECT_EQ(flip(), 3u);
    os->setClock(wrap - 5000); // a wait whose deadline lies beyond the wrap ends at the wrap
    flip();
    flip();
    // Both flips across the wrap finish within 13 ms of it, so the wait neither stalls nor runs
    // long.
    EXPECT_LT(os->microseconds(), wrap + 13000);
}

TEST_F(WindowTest, CloseButtonAndCtrlQQuit) {
    // The key code this test uses for the right Ctrl key.
    constexpr int kRightCtrl = 228;
    struct Case {
        const char* name;
        bool fullScreen;
        std::vector<InputFrame> script;
        bool quits;
    };
    std::vector<Case> cases = {
        {"close button", false, {frameWith({}, {Event{EventKind::Quit}})}, true},
        {"left ctrl+Q", false, {frameWith({kKeyLeftCtrl, kKeyQ})}, true},
        {"right ctrl+Q", false, {frameWith({kRightCtrl, kKeyQ})}, true},
        {"ctrl+Q tapped between frames",
         false,
         {frameWith({}, {Event{EventKind::KeyDown, kKeyQ, platform::kModCtrl}})},
         true},
        {"Q alone", false, {frameWith({kKeyQ})}, false},
        {"ctrl alone", false, {frameWith({kKeyLeftCtrl})}, false},
        {"ctrl+Q unfocused",
         false,
         {frameWith({kKeyLeftCtrl, kKeyQ}, {Event{EventKind::FocusLost}})},
         false},
        {"ctrl+Q full screen unfocused",
         true,
         {frameWith({kKeyLeftCtrl, kKeyQ}, {Event{EventKind::FocusLost}})},
         true},
    };
    // Each case rebuilds the platform and window so a quit flag or lost focus from the previous
    // case does not carry over; ctrl+Q is ignored unfocused only when windowed.
    for (const Case& c : cases) {
        KWindow::resetForTests();
        os = std::make_unique<platform::ScriptedPlatform>();
        os->setQuitWhenScriptEnds(false);
        platform::install(os.get());
        open(!c.fullScreen);
        os->setScript(c.script);
        // One call reads the single scripted frame, both held keys and queued events.
        KWindow::processEvents();
        EXPECT_EQ(KWindow::isQuit(), c.quits) << c.name;
    }
}

TEST_F(WindowTest, LosingFocusHoldsTheFlipUntilFocusReturns) {
    open();
    // Six empty frames: frame 1 loses focus and frame 4 regains it.
    std::vector<InputFrame> script(6);
    script[1].events = {Event{EventKind::FocusLost}};
    script[4].events = {Event{EventKind::FocusGained}};
    os->setScript(script);
    KWindow::flipBackBuffer(true); // swapping enters frame 1: focus lost
    // The held flip keeps pumping frames until focus comes back, so it stops in frame 4.
    EXPECT_EQ(os->frameIndex(), 4);
    EXPECT_TRUE(KWindow::hasFocus());
    EXPECT_FALSE(KWindow::isQuit());
}

TEST_F(WindowTest, UnfocusedFlipRunsOnWithoutTheFlagOrInFullScreen) {
    for (bool fullScreen : {false, true}) {
        KWindow::resetForTests();
        os = std::make_unique<platform::ScriptedPlatform>();
        os->setQuitWhenScriptEnds(false);
        platform::install(os.get());
        open(!fullScreen);
        std::vector<InputFrame> script(6);
        script[1].events = {Event{EventKind::FocusLost}};
        os->setScript(script);
        KWindow::flipBackBuffer(fullScreen); // windowed: without the flag
        // Either way the flip returns right after entering frame 1, despite the lost focus.
        EXPECT_EQ(os->frameIndex(), 1) << (fullScreen ? "full screen" : "flag false");
    }
}

TEST_F(WindowTest, QuitEndsTheFocusHold) {
    open();
    std::vector<InputFrame> script(3);
    script[1].events = {Event{EventKind::FocusLost}};
    os->setScript(script);
    // The script ends after frame 2 while still unfocused; the quit at script end must release the
    // hold.
    os->setQuitWhenScriptEnds(true);
    KWindow::flipBackBuffer(true);
    EXPECT_TRUE(KWindow::isQuit());
}

TEST_F(WindowTest, EventHookSeesEveryEventOfTheFrame) {
    // Static so the capture-free hook lambda can reach it.
    static std::vector<EventKind> seen;
    seen.clear();
    KWindow::setEventHook([](const Event& event) { seen.push_back(event.kind); });
    open();
    os->setScript({frameWith({kKeyA}, {Event{EventKind::JoyAdded}, Event{EventKind::JoyAxis}})});
    KWindow::processEvents();
    // The held A key arrives as a KeyDown ahead of the frame's own events.
    EXPECT_EQ(seen, (std::vector<EventKind>{EventKind::KeyDown, EventKind::JoyAdded,
                                            EventKind::JoyAxis}));
}

TEST_F(WindowTest, TitleIsCutTo255Characters) {
    open();
    std::string longTitle(300, 'x');
    // Both the stored name and the title passed to the platform keep only the first 255
    // characters.
    KWindow::setTitle(longTitle.c_str());
    EXPECT_EQ(std::string(KWindow::_windowName), std::string(255, 'x'));
    EXPECT_EQ(os->windowTitle, std::string(255, 'x'));
}

TEST_F(WindowTest, WindowIsTheLargestWholeMultipleThatFitsTheDesktop) {
    struct Case {
        int desktopWidth, desktopHeight;
        int width, height;
    };
    // The scale is the largest whole multiple of 800x600 that fits, but never below 1: 1920x1080
    // gets 1, since 1600x1200 is too tall; 2560x1440 gets 2; 3840x2160 gets 3; and 640x480 still
    // gets 800x600.
    for (Case c : {Case{1920, 1080, 800, 600}, Case{1024, 768, 800, 600}, Case{640, 480, 800, 600},
                   Case{2560, 1440, 1600, 1200}, Case{3840, 2160, 2400, 1800}}) {
        KWindow::resetForTests();
        os = std::make_unique<platform::ScriptedPlatform>();
        platform::install(os.get());
        os->fakeDesktopWidth = c.desktopWidth;
        os->fakeDesktopHeight = c.desktopHeight;
        open();
        int width = 0, height = 0;
        os->windowSize(width, height);
        EXPECT_EQ(width, c.width) << c.desktopWidth << "x" << c.desktopHeight;
        EXPECT_EQ(height, c.height) << c.desktopWidth << "x" << c.desktopHeight;
        EXPECT_DOUBLE_EQ(screenMapping().scale, width / 800.0);
        // The window is exactly the scaled picture, so there is no side offset.
        EXPECT_DOUBLE_EQ(screenMapping().offsetX, 0);
    }
}

TEST_F(WindowTest, FullScreenLetterboxesTheMouseMapping) {
    os->fakeDesktopWidth = 1920;
    os->fakeDesktopHeight = 1080;
    open(false);
    EXPECT_TRUE(KWindow::_fullscreen);
    ScreenMapping& mapping = screenMapping();
    // The scale is 1080 / 600 = 1.8, so the picture is 1440 wide, leaving bars of (1920 - 1440) /
    // 2 = 240 on each side.
    EXPECT_DOUBLE_EQ(mapping.scale, 1.8);
    EXPECT_DOUBLE_EQ(mapping.offsetX, 240);
    EXPECT_DOUBLE_EQ(mapping.offsetY, 0);
    EXPECT_EQ(mapping.toLogicalX(240), 0);
    // (1679 - 240) / 1.8 = 799.4, truncated to 799, the last logical column.
    EXPECT_EQ(mapping.toLogicalX(1679), 799);

    KWindow::toggleFullScreen(false);
    EXPECT_FALSE(KWindow::_fullscreen);
    EXPECT_DOUBLE_EQ(mapping.scale, 1.0);
    EXPECT_DOUBLE_EQ(mapping.offsetX, 0);
    KWindow::toggleFullScreen(false); // the current mode: nothing happens
    EXPECT_FALSE(KWindow::_fullscreen);
    // Switching back to full screen restores the letterboxed scale.
    KWindow::toggleFullScreen(true);
    EXPECT_DOUBLE_EQ(mapping.scale, 1.8);
}

TEST_F(WindowTest, DrawingWithoutADisplayIsHarmless) {
    open();
    // The scripted platform has no renderer; the drawing calls below must return without showing
    // any message box.
    EXPECT_FALSE(KWindow::hasRenderer());
    EXPECT_EQ(KGraphic::screenWidth, 800);
    KGraphic image;
    EXPECT_TRUE(os->messageBoxes.empty());
    image.blitRect(0, 0, 10, 10, 0, 0, false, false);
    KGraphic::drawRect(0, 0, 10, 10, 1, 1, 1, 1);
    // Grabbing still succeeds and takes the logical screen's 800 width.
    EXPECT_TRUE(image.grabBackBuffer());
    EXPECT_EQ(image.getWidth(), 800);
    image.blitAlphaRectFx(0, 0, 800, 600, 0, 0, 45, 2, 0.5f, true, true);
    KWindow::flipBackBuffer(true);
    uint8_t pixel[4] = {};
    // With no renderer there is no screen to read back.
    EXPECT_FALSE(KWindow::readScreen(pixel));
}

TEST_F(WindowTest, FrameReportCountsEveryFlipOnceStartedAndIsEmptyBefore) {
    open();
    KWindow::setMaxFrameRate(80);
    flip();
    // The report stays empty until startFrameReport is called, even after a flip.
    EXPECT_EQ(KWindow::frameReport(), "");
    KWindow::startFrameReport();
    for (int i = 0; i < 25; i++) flip();
    std::string text = KWindow::frameReport();
    // rfind at position 0 checks that the text starts with the count of 25 flips.
    EXPECT_EQ(text.rfind("25 frames", 0), 0u) << text;
    // The report names the 12 ms cap set by the 80 fps rate.
    EXPECT_NE(text.find("longer than 12 ms"), std::string::npos) << text;
}

} // namespace
