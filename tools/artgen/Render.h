// Renders a parsed vector drawing into frame canvases and writes its output files.
#pragma once

#include "Drawing.h"

#include <string>

namespace artgen {

// Draws frame `index` (0-based) of the drawing. Fails with a message on an unknown group.
bool renderFrame(const Drawing& d, int index, artlib::Canvas& out, std::string& error);

// Renders every frame and writes the drawing's outputs into `outDir`; `defaultName` is used
// when the drawing names no output.
bool renderDrawing(const Drawing& d, const std::string& outDir, const std::string& defaultName,
                   std::string& error);

} // namespace artgen
