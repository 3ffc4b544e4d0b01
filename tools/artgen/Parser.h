// Reads the text of a vector drawing (.vec) into a Drawing.
#pragma once

#include "Drawing.h"

#include <string>

namespace artgen {

// Parses `text`; `path` names the file in messages and anchors `include` lines.
// On failure returns false with a "file:line: message" in `error`.
bool parseDrawing(const std::string& text, const std::string& path, Drawing& out,
                  std::string& error);

} // namespace artgen
