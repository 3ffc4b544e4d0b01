// Reads the text of a vector drawing (.vec) into a Drawing.
#pragma once

#include "Drawing.h"

#include <string>
#include <vector>

namespace artgen {

// Parses `text`; `path` names the file in messages and anchors `include` lines; `text`
// items find their fonts (by file name) in `fontDirs`.
// On failure returns false with a "file:line: message" in `error`.
bool parseDrawing(const std::string& text, const std::string& path,
                  const std::vector<std::string>& fontDirs, Drawing& out, std::string& error);

} // namespace artgen
