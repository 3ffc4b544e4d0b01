// Where the 800x600 logical screen sits inside the window, for turning mouse positions into
// logical pixels and back. The window keeps it up to date; input reads it.
#pragma once

struct ScreenMapping {
    double scale = 1.0; // window coordinates per logical pixel
    double offsetX = 0; // window coordinates of the logical screen's top-left corner
    double offsetY = 0;

    // Logical pixels; outside the logical screen they go below 0 or past 799/599.
    int toLogicalX(int windowX) const;
    int toLogicalY(int windowY) const;
    int toWindowX(int logicalX) const;
    int toWindowY(int logicalY) const;
};

ScreenMapping& screenMapping();
