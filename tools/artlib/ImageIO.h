// Image file writers (TGA, BMP, PNG) and readers for the contact sheet and the measuring tools.
#pragma once

#include "Canvas.h"

#include <cstdint>
#include <string>
#include <vector>

namespace artlib {

enum class FileFormat { Tga32, Bmp24, Bmp32, Png };

// The format a file name asks for: ".tga" 32-bit TGA, ".bmp" 24-bit BMP, ".png" PNG.
FileFormat formatForName(const std::string& path);

// Writes the canvas; transparent pixels keep the colour given by Canvas::bleedEdges.
// Creates missing parent directories. Returns false when the file cannot be written.
bool writeImage(const Canvas& canvas, const std::string& path, FileFormat format);

// Reads a TGA, BMP or PNG file into a canvas; false when it cannot be read.
bool readImage(const std::string& path, Canvas& out);
// The same file as straight 8-bit RGBA, top row first: colours under alpha 0 kept.
bool readRgba(const std::string& path, int& width, int& height, std::vector<uint8_t>& rgba);

// Draws a short label with the built-in stroke font at (x, y), `scale` pixels per font unit.
void drawLabel(Canvas& canvas, float x, float y, const std::string& text, const Color& color,
               float scale = 1.0f);
// Width in pixels of a label drawn at scale 1.
int labelWidth(const std::string& text);

} // namespace artlib
