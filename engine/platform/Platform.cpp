// Which platform the engine talks to.
#include "engine/platform/Platform.h"

#include "engine/platform/SdlPlatform.h"

#include <memory>

namespace platform {

namespace {
Platform* gInstalled = nullptr;

// The SDL platform is made on first use without an installed one, and kept until exit.
Platform& defaultPlatform() {
    static std::unique_ptr<SdlPlatform> sdl;
    if (!sdl) sdl = std::make_unique<SdlPlatform>();
    return *sdl;
}
} // namespace

Platform& current() {
    return gInstalled ? *gInstalled : defaultPlatform();
}

// The caller keeps ownership; the platform must outlive its installation.
void install(Platform* platform) {
    gInstalled = platform;
}

} // namespace platform
