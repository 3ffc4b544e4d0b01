// The real platform over SDL2 and POSIX.
#include "engine/platform/SdlPlatform.h"
#include "engine/platform/DialogModule.h"
#include "engine/platform/Files.h"

#include "engine/platform/Signals.h"

#include <SDL.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <malloc.h>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#ifdef __SANITIZE_ADDRESS__
#include <dlfcn.h>
#include <link.h>
#include <vector>
#endif

extern char** environ;

namespace platform {

namespace {

constexpr int kMaxSticks = 8;
constexpr int kLargeBlockBytes = 128 * 1024; // glibc's own starting threshold
constexpr int kHeldFreeBytes = 32 * 1024 * 1024;

struct Stick {
    int instanceId = -1;
    SDL_Joystick* joystick = nullptr;
    SDL_GameController* controller = nullptr;
};

} // namespace

struct SdlPlatform::State {
    SDL_Window* window = nullptr;
    SDL_GLContext context = nullptr;
    int windowedWidth = 0; // the size the window returns to when it leaves full screen
    int windowedHeight = 0;
    bool videoUp = false;
    bool joystickUp = false;
    SDL_AudioDeviceID audio = 0;
    AudioCallback audioCallback = nullptr;
    void* audioUser = nullptr;
    Stick sticks[kMaxSticks];
    JoystickListener joystickListener = nullptr;
    void* joystickUser = nullptr;
    bool watching = false;
    unsigned endRequestsSeen = 0;
    bool pictureLost = false;
};

SdlPlatform::SdlPlatform() : state_(new State) {
    // Large blocks (pictures being decoded, the driver's textures) come from the system and go
    // back to it when freed. Left to itself, glibc raises this threshold after the first such
    // block is freed and keeps the later ones in its heap: about 4 MB more held in play.
    mallopt(M_MMAP_THRESHOLD, kLargeBlockBytes);
    // Fixing that threshold also fixes the one above which free memory at the top of the heap goes
    // back to the system, at 128 kB: the software rasteriser frees a busy frame's few MB of small
    // blocks when the frame is drawn, and the next frame would then fault every page back in.
    mallopt(M_TRIM_THRESHOLD, kHeldFreeBytes);
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    SDL_Init(SDL_INIT_EVENTS);
}

SdlPlatform::~SdlPlatform() {
    closeAudio();
    for (Stick& stick : state_->sticks)
        if (stick.instanceId >= 0) closeJoystick(stick.instanceId);
    setJoystickListener(nullptr, nullptr);
    destroyWindow();
    SDL_Quit();
    delete state_;
}

uint64_t SdlPlatform::microseconds() {
    timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<uint64_t>(now.tv_sec) * 1000000u +
           static_cast<uint64_t>(now.tv_nsec) / 1000u;
}

void SdlPlatform::sleepMicroseconds(uint64_t us) {
    timespec wait{static_cast<time_t>(us / 1000000u), static_cast<long>(us % 1000000u) * 1000};
    while (nanosleep(&wait, &wait) != 0 && errno == EINTR) {}
}

#ifdef __SANITIZE_ADDRESS__
// SDL unloads the GL driver before the leak check at exit, which then takes the blocks the driver
// still holds for lost, in a module it cannot name. Every library loaded with the context stays.
static void keepLoadedLibraries() {
    std::vector<std::string> names;
    dl_iterate_phdr(
        [](dl_phdr_info* info, size_t, void* all) {
            if (info->dlpi_name && info->dlpi_name[0])
                static_cast<std::vector<std::string>*>(all)->push_back(info->dlpi_name);
            return 0;
        },
        &names);
    for (const std::string& name : names)
        dlopen(name.c_str(), RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
}
#endif

// Without a display SDL falls back to drawing off screen, where nobody can play: that counts as no
// display, unless SDL was asked for that driver by name (SDL_VIDEODRIVER).
static bool offScreenByDefault() {
    const char* driver = SDL_GetCurrentVideoDriver();
    if (!driver || (std::strcmp(driver, "offscreen") != 0 && std::strcmp(driver, "dummy") != 0))
        return false;
    const char* asked = SDL_GetHint(SDL_HINT_VIDEODRIVER);
    return !asked || !std::strstr(asked, driver);
}

static bool startVideo(bool& up) {
    if (up) return true;
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        std::fprintf(stderr, "velunor: no display: %s\n", SDL_GetError());
        return false;
    }
    if (offScreenByDefault()) {
        static bool told = false; // the desktop's size and the window both ask
        if (!told)
            std::fprintf(stderr, "velunor: no display: DISPLAY and WAYLAND_DISPLAY name none\n");
        told = true;
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return false;
    }
    up = true;
    return true;
}

bool SdlPlatform::createWindow(const WindowSpec& spec) {
    if (state_->window) return true;
    if (!startVideo(state_->videoUp)) return false;
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 2);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 1);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI;
    if (spec.fullScreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    state_->window = SDL_CreateWindow(spec.title, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                      spec.width, spec.height, flags);
    if (!state_->window) return false;
    state_->windowedWidth = spec.width;
    state_->windowedHeight = spec.height;
    state_->context = SDL_GL_CreateContext(state_->window);
    if (!state_->context) {
        SDL_DestroyWindow(state_->window);
        state_->window = nullptr;
        return false;
    }
    SDL_GL_MakeCurrent(state_->window, state_->context);
#ifdef __SANITIZE_ADDRESS__
    keepLoadedLibraries();
#endif
    return true;
}

void SdlPlatform::destroyWindow() {
    if (state_->context) SDL_GL_DeleteContext(state_->context);
    if (state_->window) SDL_DestroyWindow(state_->window);
    state_->context = nullptr;
    state_->window = nullptr;
}

bool SdlPlatform::hasWindow() {
    return state_->window != nullptr;
}

bool SdlPlatform::setFullScreen(bool fullScreen) {
    if (!state_->window) return false;
    if (SDL_SetWindowFullscreen(state_->window, fullScreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) !=
        0)
        return false;
    if (!fullScreen) {
        // Not every desktop gives the window its own size back (none does without a window
        // manager), so ask for it, centred as when it was made.
        SDL_SetWindowSize(state_->window, state_->windowedWidth, state_->windowedHeight);
        SDL_SetWindowPosition(state_->window, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED);
    }
    return true;
}

void SdlPlatform::windowPixelSize(int& width, int& height) {
    width = height = 0;
    if (state_->window) SDL_GL_GetDrawableSize(state_->window, &width, &height);
}

void SdlPlatform::windowSize(int& width, int& height) {
    width = height = 0;
    if (state_->window) SDL_GetWindowSize(state_->window, &width, &height);
}

bool SdlPlatform::usableDesktopSize(int& width, int& height) {
    width = height = 0;
    if (!startVideo(state_->videoUp)) return false;
    int display = state_->window ? SDL_GetWindowDisplayIndex(state_->window) : 0;
    SDL_Rect area;
    if (SDL_GetDisplayUsableBounds(display < 0 ? 0 : display, &area) != 0) return false;
    width = area.w;
    height = area.h;
    return true;
}

void SdlPlatform::swapBuffers() {
    if (state_->window) SDL_GL_SwapWindow(state_->window);
}

void SdlPlatform::setSwapInterval(int interval) {
    if (state_->context) SDL_GL_SetSwapInterval(interval);
}

bool SdlPlatform::setGammaRamp(const uint16_t* red, const uint16_t* green, const uint16_t* blue) {
    return state_->window && SDL_SetWindowGammaRamp(state_->window, red, green, blue) == 0;
}

bool SdlPlatform::getGammaRamp(uint16_t* red, uint16_t* green, uint16_t* blue) {
    return state_->window && SDL_GetWindowGammaRamp(state_->window, red, green, blue) == 0;
}

void SdlPlatform::setWindowTitle(const char* title) {
    if (state_->window) SDL_SetWindowTitle(state_->window, title ? title : "");
}

void* SdlPlatform::glProcAddress(const char* name) {
    return SDL_GL_GetProcAddress(name);
}

bool SdlPlatform::hasFocus() {
    return state_->window && (SDL_GetWindowFlags(state_->window) & SDL_WINDOW_INPUT_FOCUS) != 0;
}

void SdlPlatform::pumpEvents() {
    SDL_PumpEvents();
}

static int modsOf(Uint16 sdlMods) {
    int mods = 0;
    if (sdlMods & KMOD_CTRL) mods |= kModCtrl;
    if (sdlMods & KMOD_SHIFT) mods |= kModShift;
    if (sdlMods & KMOD_ALT) mods |= kModAlt;
    if (sdlMods & KMOD_GUI) mods |= kModSuper;
    return mods;
}

static bool isController(const Stick* sticks, int instanceId) {
    for (int i = 0; i < kMaxSticks; i++)
        if (sticks[i].instanceId == instanceId) return sticks[i].controller != nullptr;
    return false;
}

// Turns one SDL event into ours; false for events the engine does not use.
static bool translate(const SDL_Event& in, Event& out, const Stick* sticks) {
    out = Event{};
    switch (in.type) {
    case SDL_QUIT:
        out.kind = EventKind::Quit;
        return true;
    case SDL_WINDOWEVENT:
        if (in.window.event == SDL_WINDOWEVENT_CLOSE)
            out.kind = EventKind::Quit;
        else if (in.window.event == SDL_WINDOWEVENT_FOCUS_GAINED)
            out.kind = EventKind::FocusGained;
        else if (in.window.event == SDL_WINDOWEVENT_FOCUS_LOST)
            out.kind = EventKind::FocusLost;
        else
            return false;
        return true;
    case SDL_KEYDOWN:
    case SDL_KEYUP:
        out.kind = in.type == SDL_KEYDOWN ? EventKind::KeyDown : EventKind::KeyUp;
        out.key = in.key.keysym.scancode;
        out.mods = modsOf(in.key.keysym.mod);
        return true;
    case SDL_JOYDEVICEADDED:
        out.kind = EventKind::JoyAdded;
        out.device = in.jdevice.which;
        return true;
    case SDL_JOYDEVICEREMOVED:
        out.kind = EventKind::JoyRemoved;
        out.device = in.jdevice.which;
        return true;
    case SDL_JOYAXISMOTION:
        if (isController(sticks, in.jaxis.which)) return false;
        out = {EventKind::JoyAxis, 0, 0, in.jaxis.which, in.jaxis.axis, in.jaxis.value};
        return true;
    case SDL_JOYBUTTONDOWN:
    case SDL_JOYBUTTONUP:
        if (isController(sticks, in.jbutton.which)) return false;
        out = {EventKind::JoyButton, 0, 0, in.jbutton.which, in.jbutton.button, in.jbutton.state};
        return true;
    case SDL_JOYHATMOTION:
        if (isController(sticks, in.jhat.which)) return false;
        out = {EventKind::JoyHat, 0, 0, in.jhat.which, in.jhat.hat, in.jhat.value};
        return true;
    case SDL_CONTROLLERAXISMOTION:
        out = {EventKind::PadAxis, 0, 0, in.caxis.which, in.caxis.axis, in.caxis.value};
        return true;
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP:
        out = {EventKind::PadButton, 0, 0, in.cbutton.which, in.cbutton.button, in.cbutton.state};
        return true;
    default:
        return false;
    }
}

// The window events after which the desktop may show the window without its last picture.
static bool losesPicture(const SDL_Event& event) {
    if (event.type != SDL_WINDOWEVENT) return false;
    switch (event.window.event) {
    case SDL_WINDOWEVENT_SHOWN:
    case SDL_WINDOWEVENT_EXPOSED:
    case SDL_WINDOWEVENT_SIZE_CHANGED:
    case SDL_WINDOWEVENT_RESTORED:
    case SDL_WINDOWEVENT_MAXIMIZED:
        return true;
    default:
        return false;
    }
}

bool SdlPlatform::pollEvent(Event& event) {
    if (takeEndRequest(state_->endRequestsSeen)) {
        event = Event{}; // a signal asked the program to end: as if the window were closed
        return true;
    }
    SDL_Event sdlEvent;
    while (SDL_PollEvent(&sdlEvent)) {
        if (losesPicture(sdlEvent)) state_->pictureLost = true;
        if (translate(sdlEvent, event, state_->sticks)) return true;
    }
    return false;
}

bool SdlPlatform::takePictureLost() {
    bool lost = state_->pictureLost;
    state_->pictureLost = false;
    return lost;
}

void SdlPlatform::waitForEvents(uint64_t maxMicroseconds) {
    int ms = static_cast<int>(maxMicroseconds > 1000000u ? 1000 : (maxMicroseconds + 999) / 1000);
    SDL_WaitEventTimeout(nullptr, ms);
}

// Hands joystick events to the listener as SDL queues them (during a pump, on this thread), so
// they reach the gamepad layer whoever drains the queue.
static int SDLCALL watchJoysticks(void* user, SDL_Event* sdlEvent) {
    const auto* state = static_cast<const SdlPlatform::State*>(user);
    if (!state->joystickListener) return 0;
    if (sdlEvent->type < SDL_JOYAXISMOTION || sdlEvent->type >= SDL_FINGERDOWN) return 0;
    Event event;
    if (translate(*sdlEvent, event, state->sticks))
        state->joystickListener(state->joystickUser, event);
    return 0;
}

void SdlPlatform::setJoystickListener(JoystickListener listener, void* user) {
    state_->joystickListener = listener;
    state_->joystickUser = user;
    if (listener && !state_->watching) SDL_AddEventWatch(watchJoysticks, state_);
    if (!listener && state_->watching) SDL_DelEventWatch(watchJoysticks, state_);
    state_->watching = listener != nullptr;
}

bool SdlPlatform::joystickValue(int instanceId, EventKind kind, int index, int& value) {
    value = 0;
    const Stick* found = nullptr;
    for (const Stick& stick : state_->sticks)
        if (stick.instanceId == instanceId && stick.joystick) found = &stick;
    if (!found || index < 0) return false;
    SDL_Joystick* joystick = found->joystick;
    SDL_GameController* controller = found->controller;
    switch (kind) {
    case EventKind::JoyAxis:
        if (index >= SDL_JoystickNumAxes(joystick)) return false;
        value = SDL_JoystickGetAxis(joystick, index);
        return true;
    case EventKind::JoyButton:
        if (index >= SDL_JoystickNumButtons(joystick)) return false;
        value = SDL_JoystickGetButton(joystick, index);
        return true;
    case EventKind::JoyHat:
        if (index >= SDL_JoystickNumHats(joystick)) return false;
        value = SDL_JoystickGetHat(joystick, index);
        return true;
    case EventKind::PadAxis:
        if (!controller || index >= SDL_CONTROLLER_AXIS_MAX) return false;
        value = SDL_GameControllerGetAxis(controller, static_cast<SDL_GameControllerAxis>(index));
        return true;
    case EventKind::PadButton:
        if (!controller || index >= SDL_CONTROLLER_BUTTON_MAX) return false;
        value =
            SDL_GameControllerGetButton(controller, static_cast<SDL_GameControllerButton>(index));
        return true;
    default:
        return false;
    }
}

bool SdlPlatform::keyDown(int physicalKey) {
    int count = 0;
    const Uint8* keys = SDL_GetKeyboardState(&count);
    return physicalKey >= 0 && physicalKey < count && keys[physicalKey] != 0;
}

MouseState SdlPlatform::mouse() {
    MouseState state;
    Uint32 buttons = SDL_GetMouseState(&state.x, &state.y);
    state.left = (buttons & SDL_BUTTON_LMASK) != 0;
    state.right = (buttons & SDL_BUTTON_RMASK) != 0;
    state.middle = (buttons & SDL_BUTTON_MMASK) != 0;
    return state;
}

void SdlPlatform::warpMouse(int x, int y) {
    if (state_->window) SDL_WarpMouseInWindow(state_->window, x, y);
}

void SdlPlatform::showCursor(bool visible) {
    SDL_ShowCursor(visible ? SDL_ENABLE : SDL_DISABLE);
}

bool SdlPlatform::joystickInit() {
    if (state_->joystickUp) return true;
    if (SDL_InitSubSystem(SDL_INIT_JOYSTICK | SDL_INIT_GAMECONTROLLER) != 0) return false;
    state_->joystickUp = true;
    return true;
}

int SdlPlatform::joystickCount() {
    return state_->joystickUp ? SDL_NumJoysticks() : 0;
}

bool SdlPlatform::joystickInfo(int deviceIndex, JoystickInfo& info) {
    info = JoystickInfo{};
    if (!state_->joystickUp || deviceIndex < 0 || deviceIndex >= SDL_NumJoysticks()) return false;
    info.instanceId = SDL_JoystickGetDeviceInstanceID(deviceIndex);
    info.gameController = SDL_IsGameController(deviceIndex) == SDL_TRUE;
    const char* name = info.gameController ? SDL_GameControllerNameForIndex(deviceIndex)
                                           : SDL_JoystickNameForIndex(deviceIndex);
    std::snprintf(info.name, sizeof(info.name), "%s", name ? name : "");
    for (const Stick& stick : state_->sticks) {
        if (stick.instanceId != info.instanceId || !stick.joystick) continue;
        info.axes = SDL_JoystickNumAxes(stick.joystick);
        info.buttons = SDL_JoystickNumButtons(stick.joystick);
        info.hats = SDL_JoystickNumHats(stick.joystick);
    }
    return true;
}

bool SdlPlatform::openJoystick(int deviceIndex) {
    if (!state_->joystickUp || deviceIndex < 0 || deviceIndex >= SDL_NumJoysticks()) return false;
    int instanceId = SDL_JoystickGetDeviceInstanceID(deviceIndex);
    Stick* free = nullptr;
    for (Stick& stick : state_->sticks) {
        if (stick.instanceId == instanceId) return true;
        if (stick.instanceId < 0 && !free) free = &stick;
    }
    if (!free) return false;
    if (SDL_IsGameController(deviceIndex)) {
        free->controller = SDL_GameControllerOpen(deviceIndex);
        free->joystick =
            free->controller ? SDL_GameControllerGetJoystick(free->controller) : nullptr;
    } else {
        free->joystick = SDL_JoystickOpen(deviceIndex);
    }
    if (!free->joystick) return false;
    free->instanceId = instanceId;
    return true;
}

void SdlPlatform::closeJoystick(int instanceId) {
    for (Stick& stick : state_->sticks) {
        if (stick.instanceId != instanceId) continue;
        if (stick.controller)
            SDL_GameControllerClose(stick.controller);
        else if (stick.joystick)
            SDL_JoystickClose(stick.joystick);
        stick = Stick{};
    }
}

void SdlPlatform::messageBox(const char* first, const char* second) {
    // Without a display there is nobody to show it to; the caller has already written stderr.
    if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY")) return;
    struct Box {
        std::string text;
        SDL_Window* parent;
    } box{std::string(first) + "\n\n" + second, state_->window};
    // SDL draws the box in a process of its own; runDialog ties that process to the game's life.
    runDialog(
        [](void* user) {
            auto* shown = static_cast<Box*>(user);
            SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_INFORMATION, "Velunor", shown->text.c_str(),
                                     shown->parent);
        },
        &box);
}

DialogToolkit* SdlPlatform::dialogToolkit() {
    static DialogToolkit* toolkit = [] {
        LoadedDialog loaded = loadDialogModule(dialogModulePath(executableDirectory()));
        if (!loaded.toolkit) std::fprintf(stderr, "velunor: %s\n", loaded.error.c_str());
        return loaded.toolkit;
    }();
    return toolkit;
}

int SdlPlatform::openWithDesktop(const char* fileOrUrl) {
    char program[] = "xdg-open";
    std::string target = fileOrUrl;
    char* argv[] = {program, target.data(), nullptr};
    pid_t pid = 0;
    int error = posix_spawnp(&pid, program, nullptr, nullptr, argv, environ);
    if (error != 0) return error;
    // Reap the helper without making the game wait for the desktop.
    std::thread([pid] {
        int status = 0;
        waitpid(pid, &status, 0);
    }).detach();
    return 0;
}

static void sdlAudio(void* user, Uint8* stream, int bytes) {
    const auto* state = static_cast<const SdlPlatform::State*>(user);
    state->audioCallback(state->audioUser, reinterpret_cast<int16_t*>(stream), bytes / 4);
}

// Opens the default output of the audio subsystem as it is now initialised.
static SDL_AudioDeviceID openOutput(int wantedRate, void* userdata, int& rate) {
    SDL_AudioSpec want{};
    want.freq = wantedRate;
    want.format = AUDIO_S16SYS;
    want.channels = 2;
    want.samples = 1024;
    want.callback = sdlAudio;
    want.userdata = userdata;
    SDL_AudioSpec have{};
    SDL_AudioDeviceID device =
        SDL_OpenAudioDevice(nullptr, 0, &want, &have, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE);
    rate = device ? have.freq : 0;
    return device;
}

// Tries the sound servers first and ALSA only where a sound card exists: on a machine without
// one, ALSA's fallback fills stderr with complaints before failing. A driver named by the user in
// SDL_AUDIODRIVER is taken as it is.
static SDL_AudioDeviceID openAnyOutput(int wantedRate, void* userdata, int& rate) {
    if (std::getenv("SDL_AUDIODRIVER")) {
        if (!SDL_WasInit(SDL_INIT_AUDIO) && SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return 0;
        return openOutput(wantedRate, userdata, rate);
    }
    bool soundCard = access("/dev/snd", F_OK) == 0;
    for (const char* driver : {"pipewire", "pulseaudio", "alsa", "jack"}) {
        if (std::strcmp(driver, "alsa") == 0 && !soundCard) continue;
        SDL_SetHint(SDL_HINT_AUDIODRIVER, driver);
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) continue;
        SDL_AudioDeviceID device = openOutput(wantedRate, userdata, rate);
        if (device) return device;
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
    return 0;
}

bool SdlPlatform::openAudio(int wantedRate, AudioCallback callback, void* user, int& rate) {
    rate = 0;
    if (state_->audio) return false;
    state_->audioCallback = callback;
    state_->audioUser = user;
    state_->audio = openAnyOutput(wantedRate, state_, rate);
    if (!state_->audio) return false;
    SDL_PauseAudioDevice(state_->audio, 0);
    return true;
}

void SdlPlatform::closeAudio() {
    if (!state_->audio) return;
    SDL_CloseAudioDevice(state_->audio);
    state_->audio = 0;
}

void SdlPlatform::lockAudio() {
    if (state_->audio) SDL_LockAudioDevice(state_->audio);
}

void SdlPlatform::unlockAudio() {
    if (state_->audio) SDL_UnlockAudioDevice(state_->audio);
}

} // namespace platform
