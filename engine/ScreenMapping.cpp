// Logical-screen placement shared by the window and the input code.
#include "engine/ScreenMapping.h"

#include <cmath>

namespace {
ScreenMapping gMapping;

int toLogical(int window, double offset, double scale) {
    return static_cast<int>(std::floor((window - offset) / scale));
}

int toWindow(int logical, double offset, double scale) {
    // The centre of the logical pixel, so that mapping back lands on the same pixel.
    return static_cast<int>(std::floor(offset + (logical + 0.5) * scale));
}
} // namespace

ScreenMapping& screenMapping() {
    return gMapping;
}

int ScreenMapping::toLogicalX(int windowX) const {
    return toLogical(windowX, offsetX, scale);
}
int ScreenMapping::toLogicalY(int windowY) const {
    return toLogical(windowY, offsetY, scale);
}
int ScreenMapping::toWindowX(int logicalX) const {
    return toWindow(logicalX, offsetX, scale);
}
int ScreenMapping::toWindowY(int logicalY) const {
    return toWindow(logicalY, offsetY, scale);
}
