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

DecodeStatus decode(const uint8_t* bytes, size_t size, int maxSide, long maxPixels, Image& out) {
    out = Image{};
    if (!bytes || size == 0 || size > static_cast<size_t>(INT_MAX)) return DecodeStatus::Unknown;
    int length = static_cast<int>(size);
    int width = 0, height = 0, channels = 0;
    if (!stbi_info_from_memory(bytes, length, &width, &height, &channels))
        return DecodeStatus::Unknown;
    if (width <= 0 || height <= 0) return DecodeStatus::Empty;
    if (width > maxSide || height > maxSide || static_cast<long>(width) * height > maxPixels)
        return DecodeStatus::TooLarge;
    int decodedWidth = 0, decodedHeight = 0;
    stbi_uc* pixels =
        stbi_load_from_memory(bytes, length, &decodedWidth, &decodedHeight, &channels, 4);
    if (!pixels) return DecodeStatus::Corrupt;
    if (decodedWidth != width || decodedHeight != height) {
        stbi_image_free(pixels);
        return DecodeStatus::Corrupt;
    }
    out.width = width;
    out.height = height;
    out.rgba.assign(pixels, pixels + static_cast<size_t>(width) * static_cast<size_t>(height) * 4);
    stbi_image_free(pixels);
    return DecodeStatus::Ok;
}

} // namespace image
