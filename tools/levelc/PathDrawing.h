// Drawing of a level's entry paths, formation slots and dive paths into a PNG picture.
#pragma once

#include <string>
#include <vector>

// Compiles the level source and the dive path sources and draws them; false with error set
// when a source does not compile or the picture cannot be written.
bool drawLevel(const std::string& levelSource, const std::vector<std::string>& diveSources,
               const char* pngPath, std::string& error);
