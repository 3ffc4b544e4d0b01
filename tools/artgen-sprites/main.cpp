// spritesheet: lays every alien picture out, labelled, over light, biome and dark bands, so
// their readability against each background can be judged at a glance; and a play-sized
// mock-up of small aliens turned to face down in formation over the four biome colours.
#include "ImageIO.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

namespace {

struct Band {
    const char* name;
    artlib::Color paper, ink;
};

const Band kBands[] = {
    {"light", artlib::Color::fromHex(0xe8e6dc), artlib::Color::fromHex(0x202020)},
    {"jungle", artlib::Color::fromHex(0x2f6a2c), artlib::Color::fromHex(0xf0f0f0)},
    {"sea", artlib::Color::fromHex(0x1c4f8c), artlib::Color::fromHex(0xf0f0f0)},
    {"volcano", artlib::Color::fromHex(0x6a1a0c), artlib::Color::fromHex(0xf0f0f0)},
    {"dark", artlib::Color::fromHex(0x0a0b14), artlib::Color::fromHex(0xf0f0f0)},
};

constexpr int kWidth = 1600, kPad = 8, kLabel = 12;

struct Placed {
    int number, x, y;
    artlib::Canvas picture;
};

std::string label(const Placed& p) {
    return std::to_string(p.number) + " " + std::to_string(p.picture.width()) + "x" +
           std::to_string(p.picture.height());
}

// Flows the pictures left to right into rows of the sheet width; returns the band height.
int layOut(std::vector<Placed>& items) {
    int x = kPad, y = kPad + kLabel, rowHeight = 0;
    for (Placed& p : items) {
        const int w = std::max(p.picture.width(), artlib::labelWidth(label(p)));
        if (x + w + kPad > kWidth) {
            x = kPad;
            y += rowHeight + kLabel + kPad;
            rowHeight = 0;
        }
        p.x = x;
        p.y = y;
        x += w + kPad;
        rowHeight = std::max(rowHeight, p.picture.height());
    }
    return y + rowHeight + kPad;
}

// The picture turned by 180 degrees, as the game draws an alien in formation.
artlib::Canvas turned(const artlib::Canvas& c) {
    artlib::Canvas out(c.width(), c.height());
    for (int y = 0; y < c.height(); ++y)
        for (int x = 0; x < c.width(); ++x)
            out.at(c.width() - 1 - x, c.height() - 1 - y) = c.at(x, y);
    return out;
}

// 800 x 600, one column per biome, each holding rows of the small aliens facing down, and the
// player's ship (when given) at the bottom for scale.
artlib::Canvas formation(const std::vector<Placed>& items, const artlib::Canvas& ship) {
    artlib::Canvas screen(800, 600);
    const int columns = 4, columnWidth = 800 / columns;
    for (int c = 0; c < columns; ++c) {
        const artlib::Color paper = kBands[c + 1 < 4 ? c + 1 : 4].paper;
        for (int y = 0; y < 600; ++y)
            for (int x = 0; x < columnWidth; ++x) screen.at(c * columnWidth + x, y) = paper;
        int x = c * columnWidth + 8, y = 10;
        for (const Placed& p : items) {
            if (p.picture.width() > 64) continue;
            if (x + p.picture.width() > (c + 1) * columnWidth) {
                x = c * columnWidth + 8;
                y += 64;
            }
            if (y + p.picture.height() > 600 - 86) break; // leave the bottom to the ship
            screen.composite(turned(p.picture), x, y, artlib::Blend::Over);
            x += p.picture.width() + 6;
        }
        if (ship.width() > 0)
            screen.composite(ship, c * columnWidth + (columnWidth - ship.width()) / 2,
                             600 - ship.height() - 8, artlib::Blend::Over);
    }
    return screen;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: spritesheet SPRITE-DIR SHEET.png FORMATION.png\n");
        return 2;
    }
    std::vector<Placed> items;
    for (int n = 1; n <= 39; ++n) {
        char name[32];
        std::snprintf(name, sizeof name, "/alien%02d.tga", n);
        Placed p{n, 0, 0, {}};
        if (!artlib::readImage(argv[1] + std::string(name), p.picture)) {
            std::fprintf(stderr, "spritesheet: cannot read %s%s\n", argv[1], name);
            return 1;
        }
        items.push_back(std::move(p));
    }
    // The ship picture holds three 46 x 70 frames stacked; the first is level flight.
    artlib::Canvas ship, sheetOfShip;
    if (artlib::readImage(argv[1] + std::string("/../gfx/shippy.tga"), sheetOfShip))
        ship = sheetOfShip.crop(0, 0, sheetOfShip.width(), 70);
    const int bandHeight = layOut(items);
    const int bands = int(std::size(kBands));
    artlib::Canvas sheet(kWidth, bandHeight * bands);
    for (int b = 0; b < bands; ++b) {
        const int top = b * bandHeight;
        for (int y = 0; y < bandHeight; ++y)
            for (int x = 0; x < kWidth; ++x) sheet.at(x, top + y) = kBands[b].paper;
        for (const Placed& p : items) {
            artlib::drawLabel(sheet, float(p.x), float(top + p.y - kLabel + 2), label(p),
                              kBands[b].ink);
            sheet.composite(p.picture, p.x, top + p.y, artlib::Blend::Over);
        }
        artlib::drawLabel(sheet, kWidth - 60.0f, top + 2.0f, kBands[b].name, kBands[b].ink);
    }
    return artlib::writeImage(sheet, argv[2], artlib::FileFormat::Png) &&
                   artlib::writeImage(formation(items, ship), argv[3], artlib::FileFormat::Png)
               ? 0
               : 1;
}
