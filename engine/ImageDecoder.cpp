// TGA and BMP decoding through a private build of stb_image limited to those two formats.
#include "engine/ImageDecoder.h"

#include <climits>
#include <cstring>

#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_TGA
#define STBI_ONLY_BMP
#define STBI_NO_STDIO
#define STBI_NO_LINEAR
#define STBI_MAX_DIMENSIONS 16384
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wimplicit-fallthrough"
#include <stb_image.h>
#pragma GCC diagnostic pop

namespace image {

namespace {

uint32_t le16(const uint8_t* p) {
    return static_cast<uint32_t>(p[0] | p[1] << 8);
}
uint32_t le32(const uint8_t* p) {
    return le16(p) | le16(p + 2) << 16;
}

// stb_image reads zeros past the end of the bytes, so a cut file would decode as if whole; these
// check, from the header as stb_image reads it, that every pixel's bytes are there. `pixels` is
// width times height; all arithmetic is 64-bit, so no header can make it wrap.

bool bmpHoldsAllPixels(const uint8_t* bytes, size_t size, uint64_t width, uint64_t height) {
    if (size < 30) return false;
    uint64_t offset = le32(bytes + 10);
    uint64_t bits = le32(bytes + 14) == 12 ? le16(bytes + 24) : le16(bytes + 28);
    uint64_t stride = (width * bits + 31) / 32 * 4; // rows are padded to four bytes
    uint64_t lastRow = (width * bits + 7) / 8;
    return offset + stride * (height - 1) + lastRow <= size;
}

bool tgaHoldsAllPixels(const uint8_t* bytes, size_t size, uint64_t pixels) {
    if (size < 18) return false;
    bool indexed = bytes[1] != 0, runLength = bytes[2] >= 8;
    uint64_t paletteBits = bytes[7], bits = bytes[16];
    uint64_t at = 18 + uint64_t{bytes[0]};
    if (indexed) {
        uint64_t entryBytes = paletteBits == 15 || paletteBits == 16 ? 2 : paletteBits / 8;
        at += le16(bytes + 3) + le16(bytes + 5) * entryBytes;
    }
    uint64_t pixelBytes = bits == 15 ? 2 : (bits + 7) / 8;
    if (!runLength) return at + pixels * pixelBytes <= size;
    // Packets: a count byte, then one pixel repeated (high bit set) or count pixels.
    for (uint64_t done = 0; done < pixels;) {
        if (at >= size) return false;
        uint8_t packet = bytes[at++];
        uint64_t count = 1 + (packet & 127u);
        at += packet & 128u ? pixelBytes : count * pixelBytes;
        if (at > size) return false;
        done += count;
    }
    return true;
}

} // namespace

DecodeStatus decode(const uint8_t* bytes, size_t size, int maxSide, long maxPixels, Image& out) {
    out = Image{};
    if (!bytes || size == 0 || size > static_cast<size_t>(INT_MAX)) return DecodeStatus::Unknown;
    int length = static_cast<int>(size);
    int width = 0, height = 0, channels = 0;
    if (!stbi_info_from_memory(bytes, length, &width, &height, &channels))
        return DecodeStatus::Unknown;
    if (width <= 0 || height <= 0) return DecodeStatus::Empty;
    uint64_t pixels = static_cast<uint64_t>(width) * static_cast<uint64_t>(height);
    if (width > maxSide || height > maxSide || pixels > static_cast<uint64_t>(maxPixels))
        return DecodeStatus::TooLarge;
    bool bmp = size >= 2 && bytes[0] == 'B' && bytes[1] == 'M'; // else TGA, the only other
    bool whole = bmp ? bmpHoldsAllPixels(bytes, size, uint64_t(width), uint64_t(height))
                     : tgaHoldsAllPixels(bytes, size, pixels);
    if (!whole) return DecodeStatus::Truncated;
    int decodedWidth = 0, decodedHeight = 0;
    stbi_uc* decoded =
        stbi_load_from_memory(bytes, length, &decodedWidth, &decodedHeight, &channels, 4);
    if (!decoded) return DecodeStatus::Corrupt;
    if (decodedWidth != width || decodedHeight != height) {
        stbi_image_free(decoded);
        return DecodeStatus::Corrupt;
    }
    out.width = width;
    out.height = height;
    out.rgba.assign(decoded, decoded + pixels * 4);
    stbi_image_free(decoded);
    return DecodeStatus::Ok;
}

} // namespace image
