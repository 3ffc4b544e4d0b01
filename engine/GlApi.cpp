// OpenGL entry points resolved at run time, with no-op stand-ins while there is no context.
#include "engine/GlApi.h"

#include <string>
#include <type_traits>

namespace gl {

#define VELUNOR_GL_DEFINE(ret, name, params) ret(*name) params = nullptr;
VELUNOR_GL_FUNCTIONS(VELUNOR_GL_DEFINE)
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

} // namespace

void unload() {
#define VELUNOR_GL_NOOP(ret, name, params) makeNoOp(name);
    VELUNOR_GL_FUNCTIONS(VELUNOR_GL_NOOP)
#undef VELUNOR_GL_NOOP
    GenTextures = &fakeGenTextures;
    gLive = false;
}

bool load(platform::Platform& os) {
    bool all = true;
#define VELUNOR_GL_RESOLVE(ret, name, params) all = resolve(os, name, "gl" #name) && all;
    VELUNOR_GL_FUNCTIONS(VELUNOR_GL_RESOLVE)
#undef VELUNOR_GL_RESOLVE
    if (!all) {
        unload();
        return false;
    }
    gLive = true;
    return true;
}

bool live() {
    return gLive;
}

namespace {
// Entry points are never null, even before the first window.
const bool gStartedEmpty = (unload(), true);
} // namespace

} // namespace gl
