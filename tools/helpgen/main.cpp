// helpgen: writes the help pages and their pictures into the data folder.
// Usage: helpgen TEMPLATE DATA_FOLDER OUTPUT_FOLDER
#include "HelpPage.h"

#include "Canvas.h"
#include "ImageIO.h"

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

namespace {

// The bonus item's picture from the data folder, as a PNG a browser can show.
std::string convertBonusPicture(int kind, const std::string& data, const std::string& out) {
    std::string name = helpgen::bonusPictureName(kind);
    artlib::Canvas picture;
    if (!artlib::readImage(data + "/gfx/bonus/" + name + ".tga", picture)) return "";
    std::string relative = "pictures/" + name + ".png";
    if (!artlib::writeImage(picture, out + "/" + relative, artlib::FileFormat::Png)) return "";
    return relative;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: helpgen TEMPLATE DATA_FOLDER OUTPUT_FOLDER\n");
        return 2;
    }
    std::ifstream in(argv[1], std::ios::binary);
    std::stringstream source;
    source << in.rdbuf();
    if (!in) {
        std::fprintf(stderr, "helpgen: cannot read %s\n", argv[1]);
        return 1;
    }
    std::string data = argv[2], out = argv[3], page, error;
    auto picture = [&](int kind) { return convertBonusPicture(kind, data, out); };
    if (!helpgen::expandHelpPage(source.str(), picture, page, error)) {
        std::fprintf(stderr, "helpgen: %s: %s\n", argv[1], error.c_str());
        return 1;
    }
    std::ofstream(out + "/index.html", std::ios::binary) << page;
    return 0;
}
