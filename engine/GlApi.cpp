// OpenGL entry points resolved at run time, with no-op stand-ins while there is no context, and
// the list that holds a frame's drawing back until the frame ends.
#include "engine/GlApi.h"

#include <cstdint>
#include <cstring>
#include <string>
#include <tuple>
#include <type_traits>
#include <vector>

namespace gl {

#define VELUNOR_GL_DEFINE(ret, name, params) ret(*name) params = nullptr;
VELUNOR_GL_FUNCTIONS(VELUNOR_GL_DEFINE)
namespace real {
VELUNOR_GL_FUNCTIONS(VELUNOR_GL_DEFINE)
}
#undef VELUNOR_GL_DEFINE

namespace {

bool gLive = false;
GLuint gNextFakeTexture = 1;

template <typename R, typename... A> R doNothing(A...) {
    if constexpr (!std::is_void_v<R>) return R{};
}

template <typename R, typename... A> void makeNoOp(R (*&fn)(A...)) {
    fn = &doNothing<R, A...>;
}

// Without a context, texture names still come out distinct so that images keep their sizes
// and the rules that depend on a live texture hold in display-less tests.
void fakeGenTextures(GLsizei n, GLuint* textures) {
    for (GLsizei i = 0; i < n; i++) textures[i] = gNextFakeTexture++;
}

template <typename Fn> bool resolve(platform::Platform& os, Fn& fn, const char* name) {
    void* found = os.glProcAddress(name);
    if (!found) found = os.glProcAddress((std::string(name) + "EXT").c_str());
    fn = reinterpret_cast<Fn>(found);
    return found != nullptr;
}

// --- the held-back frame: each call is its operation number followed by its arguments, all in
// 32-bit words, so that two frames compare as plain memory ---

enum Op : uint32_t {
#define VELUNOR_GL_OP(ret, name, params) op##name,
    VELUNOR_GL_DRAWING(VELUNOR_GL_OP)
#undef VELUNOR_GL_OP
};

// Room for the busiest frame several times over; a frame that fills it is sent in parts.
constexpr size_t kFrameWords = size_t{1} << 20;

struct Frames {
    std::vector<uint32_t> current, previous; // capacity reserved once: no allocation per frame
    bool previousValid = false;
    int repeats = 0;       // frames in a row that repeated the one before
    bool spilled = false;  // part of this frame reached the driver before its end
    bool covered = false;  // this frame paints every pixel opaquely
    bool relative = false; // this frame builds on a matrix it did not load itself
    GLenum matrixMode = GL_MODELVIEW;
    bool loaded[2] = {}; // model-view and projection matrices loaded in this frame
};

Frames gFrames;

template <typename T> constexpr size_t wordsOf() {
    return (sizeof(T) + 3) / 4;
}

template <typename T> void put(std::vector<uint32_t>& out, T value) {
    uint32_t words[wordsOf<T>()] = {};
    std::memcpy(words, &value, sizeof(T));
    out.insert(out.end(), words, words + wordsOf<T>());
}

template <typename T> T take(const uint32_t*& at) {
    T value;
    std::memcpy(&value, at, sizeof(T));
    at += wordsOf<T>();
    return value;
}

template <typename R, typename... A> const uint32_t* replayWith(R (*fn)(A...), const uint32_t* at) {
    std::tuple<A...> args{take<A>(at)...}; // braced lists read left to right
    std::apply(fn, args);
    return at;
}

template <auto* Slot> const uint32_t* replayCall(const uint32_t* at) {
    return replayWith(*Slot, at);
}

using Replayer = const uint32_t* (*)(const uint32_t*);
constexpr Replayer kReplayers[] = {
#define VELUNOR_GL_REPLAYER(ret, name, params) &replayCall<&real::name>,
    VELUNOR_GL_DRAWING(VELUNOR_GL_REPLAYER)
#undef VELUNOR_GL_REPLAYER
};

void replay(const std::vector<uint32_t>& list) {
    const uint32_t* at = list.data();
    const uint32_t* end = at + list.size();
    while (at < end) {
        uint32_t op = *at++;
        at = kReplayers[op](at);
    }
}

int matrixSlot(GLenum mode) {
    return mode == GL_MODELVIEW ? 0 : mode == GL_PROJECTION ? 1 : -1;
}

// What the frame's comparison needs to know beyond the calls themselves.
template <uint32_t Id, typename... A> void note(A... args) {
    Frames& f = gFrames;
    auto firstArg = [](auto first, auto...) { return first; };
    if constexpr (Id == opClear) {
        if (static_cast<GLbitfield>(firstArg(args...)) & GL_COLOR_BUFFER_BIT) f.covered = true;
    } else if constexpr (Id == opMatrixMode) {
        f.matrixMode = static_cast<GLenum>(firstArg(args...));
    } else if constexpr (Id == opLoadIdentity) {
        int slot = matrixSlot(f.matrixMode);
        if (slot >= 0) f.loaded[slot] = true;
    } else if constexpr (Id == opOrtho || Id == opTranslatef || Id == opRotatef || Id == opScalef) {
        int slot = matrixSlot(f.matrixMode);
        if (slot < 0 || !f.loaded[slot]) f.relative = true;
    } else if constexpr (Id == opPushMatrix || Id == opPopMatrix) {
        f.relative = true; // the stack outlives the frame
    }
}

template <uint32_t Id, typename... A> void recordCall(A... args) {
    Frames& f = gFrames;
    constexpr size_t words = 1 + (wordsOf<A>() + ... + 0);
    if (f.current.size() + words > f.current.capacity()) flush();
    f.current.push_back(Id);
    (put(f.current, args), ...);
    note<Id>(args...);
}

template <uint32_t Id, typename... A> void bindRecorder(void (*&fn)(A...)) {
    fn = &recordCall<Id, A...>;
}

// Anything outside the drawing list lands after the drawing held back, and may change what the
// next frames draw with (a texture's pixels): no frame around it is left out.
template <auto* Slot, typename R, typename... A> R immediateCall(A... args) {
    flush();
    return (*Slot)(args...);
}

template <auto* Slot, typename R, typename... A> void bindImmediate(R (*&fn)(A...)) {
    fn = &immediateCall<Slot, R, A...>;
}

void resetFrames() {
    Frames& f = gFrames;
    f.current.clear();
    f.previous.clear();
    f.previousValid = false;
    f.repeats = 0;
    f.spilled = f.covered = f.relative = false;
    f.matrixMode = GL_MODELVIEW;
    f.loaded[0] = f.loaded[1] = false;
}

} // namespace

void unload() {
#define VELUNOR_GL_NOOP(ret, name, params)                                                         \
    makeNoOp(name);                                                                                \
    makeNoOp(real::name);
    VELUNOR_GL_FUNCTIONS(VELUNOR_GL_NOOP)
#undef VELUNOR_GL_NOOP
    GenTextures = real::GenTextures = &fakeGenTextures;
    gLive = false;
    resetFrames();
}

bool load(platform::Platform& os) {
    bool all = true;
#define VELUNOR_GL_RESOLVE(ret, name, params) all = resolve(os, real::name, "gl" #name) && all;
    VELUNOR_GL_FUNCTIONS(VELUNOR_GL_RESOLVE)
#undef VELUNOR_GL_RESOLVE
    if (!all) {
        unload();
        return false;
    }
#define VELUNOR_GL_BIND_RECORDER(ret, name, params) bindRecorder<op##name>(name);
    VELUNOR_GL_DRAWING(VELUNOR_GL_BIND_RECORDER)
#undef VELUNOR_GL_BIND_RECORDER
#define VELUNOR_GL_BIND_IMMEDIATE(ret, name, params) bindImmediate<&real::name>(name);
    VELUNOR_GL_IMMEDIATE(VELUNOR_GL_BIND_IMMEDIATE)
#undef VELUNOR_GL_BIND_IMMEDIATE
    resetFrames();
    gFrames.current.reserve(kFrameWords);
    gFrames.previous.reserve(kFrameWords);
    gLive = true;
    return true;
}

bool live() {
    return gLive;
}

void flush() {
    Frames& f = gFrames;
    f.spilled = true;
    replay(f.current);
    f.current.clear();
}

void coverScreen() {
    gFrames.covered = true;
}

bool submitFrame() {
    if (!gLive) return true;
    Frames& f = gFrames;
    bool same =
        !f.spilled && f.previousValid && f.current.size() == f.previous.size() &&
        std::memcmp(f.current.data(), f.previous.data(), f.current.size() * sizeof(uint32_t)) == 0;
    f.repeats = same ? f.repeats + 1 : 0;
    // Two repeats: the state the frame starts from is then the one the frame before started
    // from, as every state a call list sets is the same after it runs once or twice.
    bool drawsNothing = f.current.empty() && !f.spilled;
    bool skip = drawsNothing || (same && f.repeats >= 2 && f.covered && !f.relative);
    if (!skip) replay(f.current);
    std::swap(f.current, f.previous);
    f.previousValid = !f.spilled;
    f.current.clear();
    f.spilled = f.covered = f.relative = false;
    f.loaded[0] = f.loaded[1] = false;
    return !skip;
}

void forgetFrames() {
    gFrames.previousValid = false;
    gFrames.repeats = 0;
}

namespace {
// Entry points are never null, even before the first window.
const bool gStartedEmpty = (unload(), true);
} // namespace

} // namespace gl
