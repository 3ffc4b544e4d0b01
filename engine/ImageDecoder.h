// Decodes TGA and BMP images held in memory into 8-bit RGBA pixels, top row first.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace image {

enum class DecodeStatus {
    Ok,
    Unknown,   // not an image this decoder understands
    Empty,     // zero width or height
    TooLarge,  // larger than the caller allows
    Corrupt,   // recognised but could not be decoded
    Truncated, // the pixel data ends before the picture its header announces
};

struct Image {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgba; // width * height * 4 bytes; images without alpha are opaque
};

// maxSide bounds each side and maxPixels the area, and a header must not announce more pixels
// than the bytes after it could hold, so a small hostile header cannot ask for a huge allocation.
DecodeStatus decode(const uint8_t* bytes, size_t size, int maxSide, long maxPixels, Image& out);

} // namespace image
