// artgen: renders vector drawings (.vec) from assets/ into the game's data folder.
#include "ImageIO.h"
#include "Parser.h"
#include "Render.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

// Filled from the command line before any drawing is loaded, and read by load for every drawing.
std::vector<std::string> fontDirs;

bool load(const std::string& src, artgen::Drawing& drawing, std::string& error) {
    std::ifstream in(src, std::ios::binary);
    if (!in) {
        error = "cannot read the file";
        return false;
    }
    std::ostringstream text;
    text << in.rdbuf();
    // The source path is passed on so that parse errors name the file and include lines resolve
    // relative to it.
    return artgen::parseDrawing(text.str(), src, fontDirs, drawing, error);
}

// Every frame side by side, magnified, over a checkerboard: for looking at a drawing
// while editing it.
bool preview(const artgen::Drawing& d, const std::string& png, int zoom, std::string& error) {
    const int gap = 4;
    // Example: width 32, zoom 4 and 3 frames make a sheet (128 + 4) * 3 + 4 = 400 pixels wide and
    // 32 * 4 + 8 = 136 high.
    artlib::Canvas sheet((d.width * zoom + gap) * d.frames + gap, d.height * zoom + 2 * gap);
    // The backdrop is a checkerboard of 8-pixel squares, so transparent parts of the frames stay
    // visible.
    for (int y = 0; y < sheet.height(); ++y)
        for (int x = 0; x < sheet.width(); ++x)
            sheet.at(x, y) = ((x / 8 + y / 8) % 2) ? artlib::Color{0.32f, 0.36f, 0.42f, 1}
                                                   : artlib::Color{0.22f, 0.25f, 0.3f, 1};
    for (int f = 0; f < d.frames; ++f) {
        artlib::Canvas frame;
        if (!artgen::renderFrame(d, f, frame, error)) return false;
        artlib::Canvas big(d.width * zoom, d.height * zoom);
        for (int y = 0; y < big.height(); ++y)
            for (int x = 0; x < big.width(); ++x) big.at(x, y) = frame.at(x / zoom, y / zoom);
        sheet.composite(big, gap + f * (d.width * zoom + gap), gap, artlib::Blend::Over);
    }
    return artlib::writeImage(sheet, png, artlib::FileFormat::Png);
}

} // namespace

int main(int argc, char** argv) {
    // Leading "--fonts DIR" pairs name the folders where `text` items find their fonts.
    while (argc >= 3 && std::string(argv[1]) == "--fonts") {
        fontDirs.push_back(argv[2]);
        // Shifting argv makes the modes below see the remaining arguments as if no font options
        // had been given.
        argv += 2;
        argc -= 2;
    }
    if (argc >= 4 && std::string(argv[1]) == "--preview") {
        artgen::Drawing d;
        std::string error;
        // A ZOOM that is not a number reads as 0 and is clamped to 1; larger values stop at 16.
        const int zoom = argc >= 5 ? std::clamp(std::atoi(argv[4]), 1, 16) : 4;
        if (!load(argv[3], d, error) || !preview(d, argv[2], zoom, error)) {
            std::fprintf(stderr, "artgen: %s: %s\n", argv[3], error.c_str());
            return 1;
        }
        return 0;
    }
    if (argc < 3) {
        std::fprintf(stderr,
                     "usage: artgen [--fonts DIR]... OUTPUT-DIR DRAWING.vec...\n"
                     "       artgen [--fonts DIR]... --preview OUT.png DRAWING.vec [ZOOM]\n");
        return 2;
    }
    const std::string outDir = argv[1];
    for (int i = 2; i < argc; ++i) {
        const std::string src = argv[i];
        artgen::Drawing drawing;
        std::string error;
        // Example: "assets/ship.vec" is written as "ship.tga" unless the drawing names its own
        // outputs.
        const std::string name = std::filesystem::path(src).stem().string() + ".tga";
        if (!load(src, drawing, error) || !artgen::renderDrawing(drawing, outDir, name, error)) {
            std::fprintf(stderr, "artgen: %s: %s\n", src.c_str(), error.c_str());
            // The first drawing that fails stops the run, so later drawings are not rendered.
            return 1;
        }
    }
    return 0;
}
