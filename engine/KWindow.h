// The game's one display surface: window or full screen, the event pump, the quit flag, frame
// pacing and display fades. Everything is drawn into a logical screen that each flip shows
// scaled into the window, aspect kept; a frame that would draw the same picture again is
// neither drawn nor shown.
#pragma once

#include "engine/platform/Platform.h"

#include <cstdint>
#include <string>

class KWindow {
  public:
    // Brackets the program's use of the display; all state is static.
    KWindow();
    ~KWindow();
    KWindow(const KWindow&) = delete;
    KWindow& operator=(const KWindow&) = delete;

    // Opens the window (or full screen) with a logical screen of width by height pixels.
    static bool createGameWindow(short width, short height, short depth, bool windowed,
                                 const char* title);
    // Size of the window createGameWindow opens, in whole multiples of the logical screen; 0
    // (the start value) takes the largest multiple that fits the desktop.
    static void setWindowScale(int scale);
    static void setTitle(const char* title);
    static void toggleFullScreen(bool fullScreen);
    // Shows the frame drawn so far, pumps events and paces the frame rate; with the flag, holds
    // while the window has lost the focus.
    static void flipBackBuffer(bool waitWhileInactive);
    static void setMaxFrameRate(long framesPerSecond);
    static void processEvents();
    static bool isQuit() { return _quit; }
    static void terminate() { _quit = true; }
    static bool hasFocus();
    static bool getAccelerationCap() { return isAccelerated; }
    static bool getRectangleTexCap() { return hasRectangleText; }
    // Display ramps = the ramps found at start times intensity (1 as found, 0 black), where the
    // display allows it.
    static void fadeToIntensity(float intensity);

    // Every event processEvents takes off the queue is also handed to this function (input).
    using EventHook = void (*)(const platform::Event& event);
    static void setEventHook(EventHook hook);

    // Copies the logical screen as drawn so far: width x height RGBA pixels, top row first.
    // False (buffer untouched) when there is no real rendering context.
    static bool readScreen(uint8_t* rgba);
    // True while drawing reaches a real OpenGL context (false in display-less tests).
    static bool hasRenderer();

    // Counts every frame from now on for frameReport (the --frame-report option).
    static void startFrameReport();
    // Frames, mean, 95th and 99th percentile frame time and dropped frames, in one line; empty
    // when the report was not started.
    static std::string frameReport();

    // Back to the state at program start (tests).
    static void resetForTests();

    static short _windowWidth, _windowHeight, _windowDepth;
    static char _windowName[256];
    static bool _fullscreen;
    static bool _quit;
    static uint16_t _redTable[256], _greenTable[256], _blueTable[256];
    static bool hasRectangleText;
    static bool isAccelerated;
    static int32_t _maxFrameTime;
    static float _gamma;

  private:
    static void detectCaps();
    static bool switchToFullScreen();
    static void doGammaAdjustment();
    static void present();
    static void showFrame();
    static void waitForFrameEnd(uint32_t lastEnd);
};
