// Readable text form of wave files and kamikaze path files, compiled to and from their bytes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace wavesource {

// Wave source text to the 238120 bytes of a wave file. On failure, error is "LINE: message", to
// follow a file name and a colon.
bool compileWave(const std::string& text, std::vector<uint8_t>& out, std::string& error);

// Wave file bytes to source text. Refuses a file whose bytes the text cannot reproduce exactly
// (wrong size, reserved bytes set, data past the counts), so that compiling the text again
// always gives back the same file.
bool decompileWave(const uint8_t* data, size_t size, std::string& text, std::string& error);

// Kamikaze path source (segment lines only) to the 7424 bytes of a path file, and back.
bool compilePath(const std::string& text, std::vector<uint8_t>& out, std::string& error);
bool decompilePath(const uint8_t* data, size_t size, std::string& text, std::string& error);

} // namespace wavesource
