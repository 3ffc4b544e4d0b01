// TGA/BMP/PNG writing, image reading through stb_image, and quad-font labels.
#include "ImageIO.h"

#include "Geometry.h"
#include "Raster.h"

#include <stb/stb_easy_font.h>

// The stb reader and writer are compiled here with internal linkage, so that programs linking
// this library together with another copy of stb (the game's) see no duplicate symbols.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wsign-compare"
#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#include <stb/stb_image.h>
#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>
#pragma GCC diagnostic pop

#include <filesystem>
#include <fstream>

namespace artlib {

namespace {

// Little-endian, low byte first, as both header formats store integers; put32 writes the low half
// and then the high half.
void put16(std::vector<uint8_t>& out, uint32_t v) {
    out.push_back(v & 0xff);
    out.push_back((v >> 8) & 0xff);
}

void put32(std::vector<uint8_t>& out, uint32_t v) {
    put16(out, v & 0xffff);
    put16(out, v >> 16);
}

// After the fixed header bytes come width and height, then pixels from the bottom row up with each
// RGBA pixel reordered to BGRA, matching the descriptor byte.
std::vector<uint8_t> encodeTga(const std::vector<uint8_t>& rgba, int w, int h) {
    std::vector<uint8_t> out;
    out.insert(out.end(), {0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0});
    put16(out, w);
    put16(out, h);
    out.push_back(32);
    out.push_back(0x08); // eight alpha bits, rows stored bottom to top
    for (int y = h - 1; y >= 0; --y) {
        for (int x = 0; x < w; ++x) {
            const uint8_t* p = &rgba[(static_cast<size_t>(y) * w + x) * 4];
            out.insert(out.end(), {p[2], p[1], p[0], p[3]});
        }
    }
    return out;
}

std::vector<uint8_t> encodeBmp(const std::vector<uint8_t>& rgba, int w, int h, bool alpha) {
    const int bytesPerPixel = alpha ? 4 : 3;
    // Rows are padded to a multiple of four bytes: w = 5 at 3 bytes per pixel is 15 bytes, rounded
    // to 16; the resize below zero-fills the padding.
    const uint32_t rowSize = (static_cast<uint32_t>(w) * bytesPerPixel + 3) & ~3u;
    const uint32_t imageSize = rowSize * h;
    std::vector<uint8_t> out;
    out.push_back('B');
    out.push_back('M');
    put32(out, 54 + imageSize);
    put32(out, 0);
    put32(out, 54);
    put32(out, 40);
    put32(out, w);
    put32(out, h); // positive height: rows bottom to top
    put16(out, 1);
    put16(out, bytesPerPixel * 8);
    put32(out, 0); // uncompressed; 32-bit files carry alpha in the fourth byte
    put32(out, imageSize);
    put32(out, 2835);
    put32(out, 2835);
    put32(out, 0);
    put32(out, 0);
    for (int y = h - 1; y >= 0; --y) {
        const size_t rowStart = out.size();
        for (int x = 0; x < w; ++x) {
            const uint8_t* p = &rgba[(static_cast<size_t>(y) * w + x) * 4];
            out.insert(out.end(), {p[2], p[1], p[0]});
            if (alpha) out.push_back(p[3]);
        }
        out.resize(rowStart + rowSize, 0);
    }
    return out;
}

} // namespace

// Only all-lowercase or all-uppercase extensions match, so ".Png" or no extension writes a TGA;
// Bmp32 is never chosen here.
FileFormat formatForName(const std::string& path) {
    const std::string ext = std::filesystem::path(path).extension().string();
    if (ext == ".bmp" || ext == ".BMP") return FileFormat::Bmp24;
    if (ext == ".png" || ext == ".PNG") return FileFormat::Png;
    return FileFormat::Tga32;
}

bool writeImage(const Canvas& canvas, const std::string& path, FileFormat format) {
    const std::filesystem::path parent = std::filesystem::path(path).parent_path();
    std::error_code ec;
    // Errors go into ec and are not checked; a parent that still doesn't exist shows up as the
    // stream failing below.
    if (!parent.empty()) std::filesystem::create_directories(parent, ec);
    const int w = canvas.width(), h = canvas.height();
    std::vector<uint8_t> rgba = canvas.toRgba8();
    if (format == FileFormat::Png)
        return stbi_write_png(path.c_str(), w, h, 4, rgba.data(), w * 4) != 0;
    // The product of channel and alpha is at most 255 * 255 in int arithmetic; e.g. a value of 200
    // under alpha 128 becomes 100.
    if (format == FileFormat::Bmp24) {
        // An opaque picture: composite over black so that partial alpha does not brighten.
        for (size_t i = 0; i < rgba.size(); i += 4)
            for (int c = 0; c < 3; ++c)
                rgba[i + c] = static_cast<uint8_t>(rgba[i + c] * rgba[i + 3] / 255);
    }
    const std::vector<uint8_t> bytes = format == FileFormat::Tga32
                                           ? encodeTga(rgba, w, h)
                                           : encodeBmp(rgba, w, h, format == FileFormat::Bmp32);
    // trunc drops any longer old contents; the result is the stream state after writing, so a file
    // that could not be opened also gives false.
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(out);
}

bool readRgba(const std::string& path, int& width, int& height, std::vector<uint8_t>& rgba) {
    int n = 0;
    // Asking for 4 channels makes stb_image expand grey or RGB files to RGBA; n gets the file's
    // own channel count and is not used.
    stbi_uc* data = stbi_load(path.c_str(), &width, &height, &n, 4);
    if (!data) return false;
    rgba.assign(data, data + static_cast<size_t>(width) * height * 4);
    stbi_image_free(data);
    return true;
}

bool readImage(const std::string& path, Canvas& out) {
    int w = 0, h = 0;
    std::vector<uint8_t> rgba;
    if (!readRgba(path, w, h, rgba)) return false;
    // Replaces out whole, then stores each pixel as premultiplied float colour.
    out = Canvas(w, h);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            const uint8_t* p = &rgba[(static_cast<size_t>(y) * w + x) * 4];
            out.at(x, y) =
                Color{p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f, p[3] / 255.0f}.premultiplied();
        }
    }
    return true;
}

void drawLabel(Canvas& canvas, float x, float y, const std::string& text, const Color& color,
               float scale) {
    // static keeps this large vertex buffer off the stack; stb_easy_font_print fills it and
    // returns how many quads it wrote.
    static char buffer[200000];
    // stb_easy_font takes a non-const char pointer, hence the copy.
    std::string copy = text;
    const int quads = stb_easy_font_print(0, 0, copy.data(), nullptr, buffer, sizeof buffer);
    std::vector<Polyline> polys;
    const float* v = reinterpret_cast<const float*>(buffer);
    // Each quad becomes one four-point polygon, scaled and offset by (x, y); the font's per-vertex
    // colour is ignored in favour of `color`.
    for (int q = 0; q < quads; ++q) {
        Polyline poly;
        for (int k = 0; k < 4; ++k) {
            const float* vert = v + (q * 4 + k) * 4; // x, y, z, colour
            poly.points.push_back({x + vert[0] * scale, y + vert[1] * scale});
        }
        polys.push_back(poly);
    }
    fillPolygons(canvas, polys, Paint::solid(color), {}, 1.0f, Blend::Over);
}

int labelWidth(const std::string& text) {
    std::string copy = text;
    return stb_easy_font_width(copy.data());
}

} // namespace artlib
