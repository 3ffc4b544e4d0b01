// The display surface: window and full screen over the platform, the logical screen in an
// off-screen framebuffer, the event pump, frame pacing and gamma-ramp fades.
#include "engine/KWindow.h"

#include "engine/KInput.h"

#include "engine/FrameReport.h"
#include "engine/GlApi.h"
#include "engine/KGraphic.h"
#include "engine/KMiscTools.h"
#include "engine/KSound.h"
#include "engine/ScreenMapping.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>

short KWindow::_windowWidth = 0;
short KWindow::_windowHeight = 0;
short KWindow::_windowDepth = 0;
char KWindow::_windowName[256] = {};
bool KWindow::_fullscreen = false;
bool KWindow::_quit = false;
uint16_t KWindow::_redTable[256] = {};
uint16_t KWindow::_greenTable[256] = {};
uint16_t KWindow::_blueTable[256] = {};
bool KWindow::hasRectangleText = false;
bool KWindow::isAccelerated = true;
int32_t KWindow::_maxFrameTime = 15;
float KWindow::_gamma = 1.0f;

namespace {

constexpr int kKeyQ = 20; // physical keys (USB HID usage codes)
constexpr int kKeyLeftCtrl = 224;
constexpr int kKeyRightCtrl = 228;
constexpr uint64_t kPollNapMicroseconds = 200; // the last millisecond of a frame wait
constexpr uint64_t kUnfocusedWaitMicroseconds = 50000;

struct WindowState {
    GLuint framebuffer = 0; // the logical screen, where it is not the window's own back buffer
    GLuint screenTexture = 0;
    bool software = false; // the renderer is Mesa's software rasteriser
    bool direct = false;   // drawing goes straight into the window's back buffer
    bool shownOnce = false;
    FrameReport report;
    std::chrono::steady_clock::time_point frameStart{};
    uint32_t lastFlipEnd = 0;
    bool flippedBefore = false;
    bool rampsSaved = false; // _redTable and friends hold the display's own ramps
    bool rampsWork = true;   // false once the display refused a ramp
    KWindow::EventHook eventHook = nullptr;
    int chosenScale = 0; // 0: automatic
};

WindowState gState;

platform::Platform& os() {
    return platform::current();
}

// The chosen multiple of the logical screen, else the largest that fits in 90% of the usable
// desktop.
int windowScale(int width, int height) {
    if (gState.chosenScale > 0) return gState.chosenScale;
    int desktopWidth = 0, desktopHeight = 0;
    if (!os().usableDesktopSize(desktopWidth, desktopHeight)) return 1;
    int byWidth = desktopWidth * 9 / 10 / width;
    int byHeight = desktopHeight * 9 / 10 / height;
    return std::max(1, std::min(byWidth, byHeight));
}

struct Placement {
    double scale;
    double x, y; // top-left corner of the logical screen
};

// Where the logical screen sits in an area: as large as fits, aspect kept, centred.
Placement placeIn(int areaWidth, int areaHeight) {
    double logicalWidth = KWindow::_windowWidth, logicalHeight = KWindow::_windowHeight;
    if (areaWidth <= 0 || areaHeight <= 0 || logicalWidth <= 0 || logicalHeight <= 0)
        return {1.0, 0, 0};
    double scale = std::min(areaWidth / logicalWidth, areaHeight / logicalHeight);
    return {scale, (areaWidth - logicalWidth * scale) / 2,
            (areaHeight - logicalHeight * scale) / 2};
}

void updateScreenMapping() {
    int width = 0, height = 0;
    os().windowSize(width, height);
    Placement place = placeIn(width, height);
    ScreenMapping& mapping = screenMapping();
    mapping.scale = place.scale;
    mapping.offsetX = place.x;
    mapping.offsetY = place.y;
}

// Made outside any frame (at start, or when full screen changes the window's shape), so it
// talks to the driver directly and leaves the drawing state as it found it.
bool createLogicalScreen(int width, int height) {
    gl::flush();
    gl::real::GenTextures(1, &gState.screenTexture);
    gl::real::BindTexture(GL_TEXTURE_2D, gState.screenTexture);
    // No alpha channel: destination alpha reads as 1, which the glow blend mode relies on.
    gl::real::TexImage2D(GL_TEXTURE_2D, 0, GL_RGB8, width, height, 0, GL_RGB, GL_UNSIGNED_BYTE,
                         nullptr);
    gl::real::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    gl::real::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    gl::real::BindTexture(GL_TEXTURE_2D, 0);
    KGraphic::_oldBindedText = -1;
    gl::real::GenFramebuffers(1, &gState.framebuffer);
    gl::real::BindFramebuffer(GL_FRAMEBUFFER, gState.framebuffer);
    gl::real::FramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D,
                                   gState.screenTexture, 0);
    if (gl::real::CheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) return false;
    GLfloat clear[4];
    gl::real::GetFloatv(GL_COLOR_CLEAR_VALUE, clear);
    gl::real::ClearColor(0, 0, 0, 1);
    gl::real::Clear(GL_COLOR_BUFFER_BIT);
    gl::real::ClearColor(clear[0], clear[1], clear[2], clear[3]);
    return true;
}

void destroyLogicalScreen() {
    if (gState.framebuffer) gl::real::DeleteFramebuffers(1, &gState.framebuffer);
    if (gState.screenTexture) gl::real::DeleteTextures(1, &gState.screenTexture);
    gState.framebuffer = gState.screenTexture = 0;
}

// Where the window's drawable is exactly the logical screen, a software rasteriser draws
// straight into the window's back buffer: a separate logical screen would cost a full-screen
// copy every frame. Mesa's software back buffer keeps its pixels across swaps, which reading the
// screen after a flip and leaving out unchanged frames rely on.
bool wantsDirect(int width, int height) {
    int pixelWidth = 0, pixelHeight = 0;
    os().windowPixelSize(pixelWidth, pixelHeight);
    return gState.software && pixelWidth == width && pixelHeight == height;
}

bool isSoftwareRenderer() {
    const char* name = reinterpret_cast<const char*>(gl::real::GetString(GL_RENDERER));
    if (!name) return false;
    return std::strstr(name, "llvmpipe") || std::strstr(name, "softpipe") ||
           std::strstr(name, "swrast");
}

// The window's back buffer as the logical screen, cleared to black, or given the off-screen
// screen's pixels when there is one. Its alpha is set to 1 here and never written again, so
// destination alpha reads as 1 for the glow blend mode, as in the alpha-less off-screen screen.
void startDirect(int width, int height) {
    GLfloat clear[4];
    gl::real::GetFloatv(GL_COLOR_CLEAR_VALUE, clear);
    gl::real::BindFramebuffer(GL_FRAMEBUFFER, 0);
    gl::real::ColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    gl::real::ClearColor(0, 0, 0, 1);
    gl::real::Clear(GL_COLOR_BUFFER_BIT);
    gl::real::ClearColor(clear[0], clear[1], clear[2], clear[3]);
    if (gState.framebuffer) {
        gl::real::BindFramebuffer(GL_READ_FRAMEBUFFER, gState.framebuffer);
        gl::real::BlitFramebuffer(0, 0, width, height, 0, 0, width, height, GL_COLOR_BUFFER_BIT,
                                  GL_NEAREST);
        destroyLogicalScreen();
        gl::real::BindFramebuffer(GL_FRAMEBUFFER, 0);
    }
    gl::real::ColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_FALSE);
    gState.direct = true;
}

// Moves the logical screen between the window's back buffer and an off-screen one when the
// drawable's size changes (full screen on and off), keeping its pixels.
void chooseScreen(int width, int height) {
    bool direct = wantsDirect(width, height);
    if (direct == gState.direct) return;
    gl::forgetFrames();
    if (direct) {
        startDirect(width, height);
        return;
    }
    gState.direct = false;
    if (!createLogicalScreen(width, height)) return;
    gl::real::BindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    gl::real::BindFramebuffer(GL_DRAW_FRAMEBUFFER, gState.framebuffer);
    gl::real::BlitFramebuffer(0, 0, width, height, 0, 0, width, height, GL_COLOR_BUFFER_BIT,
                              GL_NEAREST);
    gl::real::BindFramebuffer(GL_FRAMEBUFFER, gState.framebuffer);
}

// Connects the drawing code to the window's context and makes the logical screen; without a
// context (display-less tests) every drawing call stays a no-op.
bool startRenderer(int width, int height) {
    destroyLogicalScreen(); // a second createGameWindow makes a new one
    gState.direct = false;
    if (!os().glProcAddress("glGetString")) {
        gl::unload();
        return true;
    }
    if (!gl::load(os())) {
        std::fprintf(stderr, "velunor: OpenGL 2.1 with framebuffer objects is needed\n");
        return false;
    }
    gState.software = isSoftwareRenderer();
    if (wantsDirect(width, height)) {
        startDirect(width, height);
        return true;
    }
    if (!createLogicalScreen(width, height)) {
        std::fprintf(stderr, "velunor: OpenGL 2.1 with framebuffer objects is needed\n");
        destroyLogicalScreen();
        gl::unload();
        return false;
    }
    return true;
}

void saveDisplayRamps() {
    if (gState.rampsSaved) return;
    gState.rampsSaved =
        os().getGammaRamp(KWindow::_redTable, KWindow::_greenTable, KWindow::_blueTable);
}

void fadeOut() {
    for (int step = 1000; step >= 0; step--) {
        if (!gState.rampsSaved || !gState.rampsWork) return;
        KWindow::fadeToIntensity(step / 1000.0f);
    }
}

bool hasExtension(const char* all, const char* wanted) {
    size_t length = std::strlen(wanted);
    for (const char* at = std::strstr(all, wanted); at; at = std::strstr(at + 1, wanted)) {
        bool starts = at == all || at[-1] == ' ';
        bool ends = at[length] == '\0' || at[length] == ' ';
        if (starts && ends) return true;
    }
    return false;
}

} // namespace

KWindow::KWindow() {
    _fullscreen = false;
    _quit = false;
    os().showCursor(true);
}

KWindow::~KWindow() {
    closeHID();
    if (_fullscreen) fadeOut();
    destroyLogicalScreen();
    gl::unload();
    if (gState.rampsSaved) os().setGammaRamp(_redTable, _greenTable, _blueTable);
    os().showCursor(true);
    os().destroyWindow();
    _fullscreen = false;
    _quit = false;
    gState.rampsSaved = false;
    gState.rampsWork = true;
}

void KWindow::resetForTests() {
    destroyLogicalScreen();
    gl::unload();
    _windowWidth = _windowHeight = _windowDepth = 0;
    _windowName[0] = '\0';
    _fullscreen = _quit = false;
    hasRectangleText = false;
    isAccelerated = true;
    _maxFrameTime = 15;
    _gamma = 1.0f;
    gState = WindowState{};
    screenMapping() = ScreenMapping{};
    KGraphic::resetForTests();
}

bool KWindow::createGameWindow(short width, short height, short depth, bool windowed,
                               const char* title) {
    std::snprintf(_windowName, sizeof(_windowName), "%s", title ? title : "");
    _windowWidth = width;
    _windowHeight = height;
    _windowDepth = depth > 0 ? depth : 16;
    KMiscTools::initMiscTools();
    if (width <= 0 || height <= 0) return false;

    int scale = windowScale(width, height);
    platform::WindowSpec spec;
    spec.title = _windowName;
    spec.width = width * scale;
    spec.height = height * scale;
    spec.fullScreen = !windowed;
    if (!os().createWindow(spec)) {
        if (!windowed) KMiscTools::messageBox("Could not create context", "openGL");
        return false;
    }
    // A full-screen start fades the display out while the screen is set up, and back in.
    saveDisplayRamps();
    if (!windowed) fadeOut();
    if (!startRenderer(width, height)) {
        os().destroyWindow();
        return false;
    }
    _fullscreen = !windowed;
    // Game motion is counted in frames: the frame cap paces the game, never the display refresh.
    os().setSwapInterval(0);
    KGraphic::setScreenSize(width, height, _windowDepth);
    detectCaps();
    updateScreenMapping();
    // Input starts with the window (null means full screen): the pointer count restarts and the
    // gamepads are discovered.
    KInput::initInput(windowed ? static_cast<void*>(_windowName) : nullptr);
    if (!windowed) fadeToIntensity(1.0f);
    return true;
}

void KWindow::setWindowScale(int scale) {
    gState.chosenScale = scale > 0 ? scale : 0;
}

void KWindow::setTitle(const char* title) {
    if (!os().hasWindow()) return;
    std::snprintf(_windowName, sizeof(_windowName), "%s", title ? title : "");
    os().setWindowTitle(_windowName);
}

void KWindow::detectCaps() {
    const char* extensions = reinterpret_cast<const char*>(gl::GetString(GL_EXTENSIONS));
    if (!extensions) return;
    // Mesa offers rectangle textures under the ARB name; the target is the same.
    if (hasExtension(extensions, "GL_ARB_texture_rectangle") ||
        hasExtension(extensions, "GL_EXT_texture_rectangle") ||
        hasExtension(extensions, "GL_NV_texture_rectangle"))
        hasRectangleText = true;
}

void KWindow::toggleFullScreen(bool fullScreen) {
    if (fullScreen == _fullscreen || !os().hasWindow()) return;
    _fullscreen = fullScreen;
    gl::forgetFrames();
    if (fullScreen) {
        fadeOut();
        os().setFullScreen(true);
        fadeToIntensity(1.0f);
    } else {
        os().setFullScreen(false);
    }
    updateScreenMapping();
}

void KWindow::fadeToIntensity(float intensity) {
    if (!gState.rampsSaved || !gState.rampsWork) return;
    intensity = std::clamp(intensity, 0.0f, 1.0f);
    uint16_t red[256], green[256], blue[256];
    for (int i = 0; i < 256; i++) {
        red[i] = static_cast<uint16_t>(_redTable[i] * intensity);
        green[i] = static_cast<uint16_t>(_greenTable[i] * intensity);
        blue[i] = static_cast<uint16_t>(_blueTable[i] * intensity);
    }
    if (!os().setGammaRamp(red, green, blue)) gState.rampsWork = false;
}

bool KWindow::hasFocus() {
    return _fullscreen || os().hasFocus();
}

void KWindow::setEventHook(EventHook hook) {
    gState.eventHook = hook;
}

bool KWindow::hasRenderer() {
    return gl::live() && (gState.framebuffer != 0 || gState.direct);
}

void KWindow::setMaxFrameRate(long framesPerSecond) {
    _maxFrameTime = framesPerSecond > 0 ? static_cast<int32_t>(1000 / framesPerSecond) : 0;
    os().setSwapInterval(0);
}

void KWindow::processEvents() {
    platform::Platform& system = os();
    bool ctrl = system.keyDown(kKeyLeftCtrl) || system.keyDown(kKeyRightCtrl);
    if (ctrl && hasFocus() && system.keyDown(kKeyQ)) _quit = true;
    // Every pending event, not one per call: a stream of pad events must not fall behind.
    platform::Event event;
    while (system.pollEvent(event)) {
        if (event.kind == platform::EventKind::Quit) _quit = true;
        // A quick tap can fall between two frames' key states; its key-down event cannot.
        if (event.kind == platform::EventKind::KeyDown && event.key == kKeyQ &&
            (event.mods & platform::kModCtrl) && hasFocus())
            _quit = true;
        if (gState.eventHook) gState.eventHook(event);
    }
}

void KWindow::doGammaAdjustment() {
    KGraphic::setDefaultWorldView();
    float alpha = std::max(0.0f, 1.0f - _gamma);
    KGraphic::drawRect(0, 0, _windowWidth, _windowHeight, 0, 0, 0, alpha);
}

// Shows the logical screen scaled into the window, black bars around it where the shapes differ.
void KWindow::present() {
    if (!hasRenderer()) {
        os().swapBuffers();
        return;
    }
    chooseScreen(_windowWidth, _windowHeight);
    if (gState.direct) {
        os().swapBuffers();
        return;
    }
    int width = 0, height = 0;
    os().windowPixelSize(width, height);
    Placement place = placeIn(width, height);
    int left = static_cast<int>(place.x + 0.5), bottom = static_cast<int>(place.y + 0.5);
    int right = width - left, top = height - bottom;
    gl::real::BindFramebuffer(GL_READ_FRAMEBUFFER, gState.framebuffer);
    gl::real::BindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    if (left > 0 || bottom > 0) {
        GLfloat clear[4];
        gl::real::GetFloatv(GL_COLOR_CLEAR_VALUE, clear);
        gl::real::ClearColor(0, 0, 0, 1);
        gl::real::Clear(GL_COLOR_BUFFER_BIT);
        gl::real::ClearColor(clear[0], clear[1], clear[2], clear[3]);
    }
    bool wholeMultiple = place.scale == static_cast<int>(place.scale);
    gl::real::BlitFramebuffer(0, 0, _windowWidth, _windowHeight, left, bottom, right, top,
                              GL_COLOR_BUFFER_BIT, wholeMultiple ? GL_NEAREST : GL_LINEAR);
    os().swapBuffers();
    gl::real::BindFramebuffer(GL_FRAMEBUFFER, gState.framebuffer);
}

// Sleeps until about a millisecond before the frame is due, then polls, pumping events all along.
void KWindow::waitForFrameEnd(uint32_t lastEnd) {
    for (;;) {
        uint32_t elapsed = KMiscTools::getMilliseconds() - lastEnd;
        if (elapsed >= static_cast<uint32_t>(_maxFrameTime)) return;
        processEvents();
        uint32_t left = static_cast<uint32_t>(_maxFrameTime) - elapsed;
        os().sleepMicroseconds(left > 1 ? (left - 1) * 1000u : kPollNapMicroseconds);
    }
}

// A frame that would draw the same picture again is neither drawn nor shown; the window still
// shows it again after the desktop lost it.
void KWindow::showFrame() {
    updateScreenMapping();
    bool drawn = gl::submitFrame();
    bool lost = os().takePictureLost();
    if (drawn || lost || !gState.shownOnce) {
        present();
        gState.shownOnce = true;
    } else {
        os().keepFrame();
    }
}

void KWindow::flipBackBuffer(bool waitWhileInactive) {
    KSound::advanceFrameClock(); // the frame's rules have run: its sounds are one frame older
    uint32_t t0 = KMiscTools::getMilliseconds();
    if (_gamma < 1.0f) doGammaAdjustment();
    showFrame();
    if (gState.report.started()) {
        auto shown = std::chrono::steady_clock::now();
        gState.report.add(
            std::chrono::duration<double, std::milli>(shown - gState.frameStart).count());
    }
    processEvents();
    if (_maxFrameTime != 0) {
        bool early = t0 - gState.lastFlipEnd <= static_cast<uint32_t>(_maxFrameTime);
        if (gState.flippedBefore && early) waitForFrameEnd(gState.lastFlipEnd);
        gState.lastFlipEnd = KMiscTools::getMilliseconds();
        gState.flippedBefore = true;
    }
    if (waitWhileInactive && !_fullscreen && os().hasWindow()) {
        while (!_quit && !os().hasFocus()) {
            os().waitForEvents(kUnfocusedWaitMicroseconds);
            processEvents();
        }
    }
    if (gState.report.started()) gState.frameStart = std::chrono::steady_clock::now();
}

// The report's clock is the machine's own, not the platform's: a replay must read the recorded
// clock readings in the order it recorded them.
void KWindow::startFrameReport() {
    gState.report.start(_maxFrameTime);
    gState.frameStart = std::chrono::steady_clock::now();
}

std::string KWindow::frameReport() {
    return gState.report.started() ? gState.report.text() : std::string();
}

bool KWindow::readScreen(uint8_t* rgba) {
    if (!hasRenderer() || !rgba) return false;
    int width = _windowWidth, height = _windowHeight;
    gl::flush(); // the frame drawn so far
    gl::real::BindFramebuffer(GL_FRAMEBUFFER, gState.framebuffer);
    gl::real::ReadBuffer(gState.direct ? GL_BACK : GL_COLOR_ATTACHMENT0);
    gl::real::PixelStorei(GL_PACK_ALIGNMENT, 1);
    gl::real::ReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
    // OpenGL hands the bottom row first.
    size_t stride = static_cast<size_t>(width) * 4;
    uint8_t row[4 * 4096];
    if (stride > sizeof(row)) return false;
    for (int y = 0; y < height / 2; y++) {
        uint8_t* upper = rgba + stride * static_cast<size_t>(y);
        uint8_t* lower = rgba + stride * static_cast<size_t>(height - 1 - y);
        std::memcpy(row, upper, stride);
        std::memcpy(upper, lower, stride);
        std::memcpy(lower, row, stride);
    }
    return true;
}
