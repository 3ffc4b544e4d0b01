// contactsheet: one labelled PNG of every picture of the data folder, for looking at the art:
// fonts with sample text, backgrounds tiled 2 x 2 and as they appear in play, the weapons sheet
// with its rectangles marked, and the places where bullets, shots and texts stand out least.
#include "ImageIO.h"
#include "Raster.h"

#include "Figures.h"
#include "Measure.h"

#include "engine/KText.h"
#include "game/Fonts.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

namespace fs = std::filesystem;
using artlib::Canvas;
using artlib::Color;

// Shelves wrap as soon as the next column plus its padding would pass this width in pixels.
constexpr int kSheetWidth = 2200;
// Gap in pixels between columns, between shelves and at the sheet's edges.
constexpr int kPad = 12;
// Picture labels use kInk; section headings use kHead.
const Color kInk{0.92f, 0.94f, 1.0f, 1};
const Color kHead{1.0f, 0.8f, 0.3f, 1};

// Pictures laid out left to right in shelves, each with a label above it.
class Sheet {
  public:
    // The canvas is allocated 12000 rows tall and filled with the backdrop colour up front; finish
    // crops it to the rows actually used.
    Sheet() : canvas_(kSheetWidth, 12000) {
        for (int y = 0; y < canvas_.height(); ++y)
            for (int x = 0; x < canvas_.width(); ++x) canvas_.at(x, y) = {0.1f, 0.11f, 0.14f, 1};
    }

    // Starts a fresh shelf, draws the heading at scale 3 and reserves 40 rows for it; the next add
    // then begins below it on an empty shelf.
    void heading(const std::string& text) {
        newShelf();
        artlib::drawLabel(canvas_, kPad, y_ + 4, text, kHead, 3);
        y_ += 40;
    }

    // Places `pic` (drawn over a checkerboard) with a label; returns its top-left corner.
    std::pair<int, int> add(const Canvas& pic, const std::string& label) {
        // A column is as wide as its picture or its label plus 4 pixels, whichever is wider, so a
        // long label never runs into the next picture.
        const int w = std::max(pic.width(), artlib::labelWidth(label) + 4);
        // A picture wider than the whole sheet still goes at x 0 on the current shelf when that
        // shelf is empty: newShelf with shelf_ 0 leaves y_ where it is.
        if (x_ + w + kPad > kSheetWidth) newShelf();
        // The label takes the 16 rows above the picture.
        const int px = x_ + kPad, py = y_ + 16;
        artlib::drawLabel(canvas_, px, y_ + 4, label, kInk);
        // The checkerboard goes down first, so transparent parts of the picture show as checks
        // rather than as the backdrop.
        checker(px, py, pic.width(), pic.height());
        canvas_.composite(pic, px, py, artlib::Blend::Over);
        x_ += w + kPad;
        // The shelf's height tracks its tallest picture plus the 20 rows of label band above it.
        shelf_ = std::max(shelf_, pic.height() + 20);
        return {px, py};
    }

    Canvas& canvas() { return canvas_; }

    Canvas finish() {
        newShelf();
        // The crop is capped at the canvas height, so anything laid out past 12000 rows is
        // dropped.
        return canvas_.crop(0, 0, kSheetWidth, std::min(y_ + kPad, canvas_.height()));
    }

  private:
    Canvas canvas_;
    // x_ is the right end of the last column on the shelf, y_ the shelf's top and shelf_ the
    // height of its tallest entry.
    int x_ = 0, y_ = kPad, shelf_ = 0;

    void newShelf() {
        // Padding is added only below a shelf that holds something. For example, shelf_ 120 moves
        // y_ down 132 rows, while shelf_ 0 moves it not at all, so back-to-back headings or finish
        // add no extra gaps.
        y_ += shelf_ + (shelf_ ? kPad : 0);
        x_ = 0;
        shelf_ = 0;
    }
    // Alternating 8 x 8 squares; pixels outside the canvas are skipped.
    void checker(int x0, int y0, int w, int h) {
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                if (canvas_.inside(x0 + x, y0 + y))
                    canvas_.at(x0 + x, y0 + y) = ((x / 8 + y / 8) % 2)
                                                     ? Color{0.36f, 0.38f, 0.44f, 1}
                                                     : Color{0.24f, 0.26f, 0.31f, 1};
    }
};

// Nearest-neighbour scaling in which each output pixel copies source pixel (x / f, y / f), clamped
// to the last row and column. With f 0.5, output x 3 reads source x 6; with f 2, it reads source x
// 1. Each side is at least 1 pixel.
Canvas scaled(const Canvas& src, float f) {
    const int w = std::max(1, static_cast<int>(src.width() * f));
    const int h = std::max(1, static_cast<int>(src.height() * f));
    Canvas out(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            out.at(x, y) = src.at(std::min(src.width() - 1, static_cast<int>(x / f)),
                                  std::min(src.height() - 1, static_cast<int>(y / f)));
    return out;
}

// Four copies at the corners of a double-size canvas, so edges that do not match show where the
// copies meet.
Canvas tiled2x2(const Canvas& src) {
    Canvas out(src.width() * 2, src.height() * 2);
    for (int k = 0; k < 4; ++k)
        out.composite(src, (k % 2) * src.width(), (k / 2) * src.height(), artlib::Blend::Over);
    return out;
}

// A text set with a glyph table the way the game does: shared top edge, pen advance + spacing.
Canvas sampleText(const Canvas& font, const KFont* table, const std::string& text, int spacing) {
    // The first pass only measures the text: width is the sum of advance plus spacing over the
    // characters found, and height is the tallest glyph. Characters absent from the table, which
    // ends at an entry whose character is 0, add nothing.
    int width = 0, height = 0;
    for (char c : text)
        for (const KFont* g = table; g->character; ++g)
            if (g->character == c) {
                width += g->advance + spacing;
                height = std::max<int>(height, g->bottom - g->top + 1);
                break;
            }
    // At least 1 x 1, so an empty text, or one with no known characters, still gives a usable
    // canvas.
    Canvas out(std::max(width, 1), std::max(height, 1));
    int x = 0;
    for (char c : text) {
        for (const KFont* g = table; g->character; ++g) {
            if (g->character != c) continue;
            // Glyph rectangles are inclusive at right and bottom, hence the + 1 in both sizes.
            const Canvas glyph =
                font.crop(g->left, g->top, g->right - g->left + 1, g->bottom - g->top + 1);
            out.composite(glyph, x, 0, artlib::Blend::Over);
            x += g->advance + spacing;
            break;
        }
    }
    return out;
}

// The corners (x0, y0) and (x1, y1) are both inclusive; pixels off the canvas are skipped.
void outlineRect(Canvas& c, int x0, int y0, int x1, int y1, const Color& col) {
    for (int x = x0; x <= x1; ++x) {
        if (c.inside(x, y0)) c.at(x, y0) = col;
        if (c.inside(x, y1)) c.at(x, y1) = col;
    }
    for (int y = y0; y <= y1; ++y) {
        if (c.inside(x0, y)) c.at(x0, y) = col;
        if (c.inside(x1, y)) c.at(x1, y) = col;
    }
}

// For each font: the font picture at x2, then its sample lines set with that font's glyph table at
// x2. A font picture that does not load is skipped together with its samples.
void addFonts(Sheet& sheet, const fs::path& data) {
    sheet.heading("Fonts");
    struct Sample {
        const char* file;
        const KFont* table;
        std::vector<std::string> lines;
    };
    const Sample samples[] = {
        {"gfx/trebuchet.tga",
         theTextFont,
         {"SCORE 1234567890 $", "Level 12: The Coral Depths", "PAUSED - press P to go on!",
          "ABCDEFGHIJKLMNOPQRSTUVWXYZ", "abcdefghijklmnopqrstuvwxyz", "!/-*&@;<>+,."}},
        {"gfx/fonte2.tga",
         bonusFont,
         {"Cool! Yeah! Awesome! WOW! WoooO! Great!", "Good Job! Perfect! Brilliant! Well done!",
          "Fantastic! Super! Terrific! Holala!", "0123456789 / @ . ? !"}},
    };
    for (const Sample& s : samples) {
        Canvas font;
        if (!artlib::readImage((data / s.file).string(), font)) continue;
        sheet.add(scaled(font, 2), std::string(s.file) + " (x2)");
        Canvas block(900, 1);
        std::vector<Canvas> lines;
        int h = 0;
        for (const std::string& line : s.lines) {
            lines.push_back(scaled(sampleText(font, s.table, line, 1), 2));
            // Each line adds its height plus a 6-row gap, so the block ends with 6 empty rows.
            h += lines.back().height() + 6;
        }
        block = Canvas(900, h);
        int y = 0;
        for (const Canvas& l : lines) {
            block.composite(l, 0, y, artlib::Blend::Over);
            y += l.height() + 6;
        }
        sheet.add(block, std::string(s.file) + " sample text (x2)");
    }
    Canvas high;
    // rotw.tga is shown enlarged x3 on its own, with no sample text.
    if (artlib::readImage((data / "gfx/rotw.tga").string(), high))
        sheet.add(scaled(high, 3), "gfx/rotw.tga (x3)");
}

// Each line that is neither blank nor a # comment must hold a name and four integers; lines that
// do not parse are skipped silently, and a file that cannot be opened gives an empty list.
std::vector<std::pair<std::string, std::array<int, 4>>> readRects(const std::string& path) {
    std::vector<std::pair<std::string, std::array<int, 4>>> out;
    std::ifstream in(path);
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#') continue;
        std::istringstream ls(line);
        std::string name;
        std::array<int, 4> r{};
        // addWeapons treats r[0], r[1] as the top-left corner and r[2], r[3] as exclusive right
        // and bottom ends.
        if (ls >> name >> r[0] >> r[1] >> r[2] >> r[3]) out.push_back({name, r});
    }
    return out;
}

void addWeapons(Sheet& sheet, const fs::path& data, const std::string& rectFile) {
    Canvas weapons;
    // If the weapons picture does not load, the whole section is left out, heading included.
    if (!artlib::readImage((data / "gfx/weapons.tga").string(), weapons)) return;
    sheet.heading("Weapons sheet (x2, rectangles of the game marked)");
    Canvas big = scaled(weapons, 2);
    // 600 extra columns to the right of the doubled picture hold the numbered list; the loop below
    // paints them in the backdrop colour.
    Canvas marked(big.width() + 600, big.height());
    marked.composite(big, 0, 0, artlib::Blend::Over);
    for (int y = 0; y < marked.height(); ++y)
        for (int x = big.width(); x < marked.width(); ++x)
            marked.at(x, y) = {0.1f, 0.11f, 0.14f, 1};
    int listY = 4;
    int n = 0;
    for (const auto& [name, r] : readRects(rectFile)) {
        // Colour per index: each channel is 0.6 + 0.4 * ((n * k) % 10) / 10. For n = 1 this gives
        // 0.88, 0.72, 0.64, and the colours repeat every 10 entries.
        const Color col{0.6f + 0.4f * ((n * 37) % 10) / 10.0f,
                        0.6f + 0.4f * ((n * 53) % 10) / 10.0f,
                        0.6f + 0.4f * ((n * 71) % 10) / 10.0f, 1};
        // Coordinates are doubled to match the x2 picture, and the exclusive ends become last
        // pixels: rectangle x 5..11 is outlined from 10 to 21.
        outlineRect(marked, r[0] * 2, r[1] * 2, r[2] * 2 - 1, r[3] * 2 - 1, col.withAlpha(0.8f));
        artlib::drawLabel(marked, r[0] * 2 + 2, r[1] * 2 + 1, std::to_string(n), col);
        // List entries step down 12 rows each. Once listY passes the picture height minus 14,
        // entries move to a second column 300 pixels further right, starting at listY - height +
        // 18; with height 512 and listY 500, that is row 6.
        artlib::drawLabel(marked, big.width() + 10 + (listY > big.height() - 14 ? 300 : 0),
                          (listY > big.height() - 14 ? listY - big.height() + 18 : listY),
                          std::to_string(n) + " " + name + " (" + std::to_string(r[0]) + "," +
                              std::to_string(r[1]) + ")-(" + std::to_string(r[2]) + "," +
                              std::to_string(r[3]) + ")",
                          col);
        listY += 12;
        ++n;
    }
    // The marked picture and its list go on the sheet as one entry at full size.
    sheet.add(marked, "gfx/weapons.tga");
}

// Only regular files are taken, sorted by path so the order is the same on every run. The
// error_code overload means a folder that cannot be opened yields no files instead of throwing.
void addFolder(Sheet& sheet, const fs::path& data, const std::string& folder,
               const std::vector<std::string>& skip, bool backgrounds) {
    std::vector<fs::path> files;
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(data / folder, ec))
        if (e.is_regular_file()) files.push_back(e.path());
    std::sort(files.begin(), files.end());
    for (const fs::path& f : files) {
        const std::string rel = folder + "/" + f.filename().string();
        // Skip entries must use the same "folder/file" form that is built here.
        if (std::find(skip.begin(), skip.end(), rel) != skip.end()) continue;
        Canvas pic;
        // Files that do not read as images are passed over without a message.
        if (!artlib::readImage(f.string(), pic)) continue;
        const std::string size =
            " " + std::to_string(pic.width()) + "x" + std::to_string(pic.height());
        // With backgrounds set, pictures are shown tiled 2 x 2 at half size, the same way as the
        // background tiles section in main.
        if (backgrounds)
            sheet.add(scaled(tiled2x2(pic), 0.5f), rel + size + " (2x2, half size)");
        else
            sheet.add(pic, rel + size);
    }
}

// Reads the screen relative to its origin, so out(0, 0) is the pixel at (originX, originY); alpha
// is set to 1.
Canvas fromScreen(const contrast::Screen& s) {
    Canvas out(s.width(), s.height());
    for (int y = 0; y < s.height(); ++y)
        for (int x = 0; x < s.width(); ++x) {
            const contrast::Rgb c = s.at(s.originX() + x, s.originY() + y);
            out.at(x, y) = {c.r, c.g, c.b, 1};
        }
    return out;
}

// Each play background with all its layers, at half size.
void addWorlds(Sheet& sheet, const contrast::Pictures& pics) {
    sheet.heading("Backgrounds as they appear in play (half size)");
    contrast::WorldState state;
    // One fixed scroll state shared by every world, so each run draws the same pictures.
    state.tile = 100, state.water = 150, state.lava = 150;
    state.slow = 60, state.middle = 200, state.fast = 300;
    for (contrast::World w : {contrast::World::Jungle, contrast::World::Sea,
                              contrast::World::Volcano, contrast::World::Space}) {
        contrast::Screen screen(contrast::kScreenWidth, contrast::kScreenHeight);
        contrast::drawWorld(screen, pics, w, state);
        sheet.add(scaled(fromScreen(screen), 0.5f), contrast::worldName(w));
    }
}

// For every bullet, shot and text: the place at its 10th percentile on the background where it
// does worst, three times enlarged, least contrast first.
void addContrast(Sheet& sheet, const contrast::Pictures& pics) {
    const contrast::Fonts fonts{theTextFont, bonusFont};
    const contrast::Results results = contrast::measureAll(pics, fonts);
    // Indexed by subject, this keeps the cell with the lowest 10th-percentile ratio over all
    // grounds.
    std::vector<const contrast::Cell*> worst(results.subjects.size(), nullptr);
    for (const contrast::Cell& c : results.cells)
        if (!worst[c.subject] || c.p10 < worst[c.subject]->p10) worst[c.subject] = &c;
    // Ascending order puts the least contrast first on the sheet.
    std::sort(worst.begin(), worst.end(),
              [](const contrast::Cell* a, const contrast::Cell* b) { return a->p10 < b->p10; });
    sheet.heading("Contrast: each subject at its 10th percentile on its worst background (x3)");
    for (const contrast::Cell* c : worst) {
        char ratio[32];
        // The label suffix reads, for example, " 2.37:1 (below goal)".
        std::snprintf(ratio, sizeof ratio, " %.2f:1%s", c->p10,
                      c->meetsGoal(results.subjects) ? "" : " (below goal)");
        const Canvas crop =
            fromScreen(contrast::drawSample(pics, fonts, results, *c, c->p10Sample, 8));
        sheet.add(scaled(crop, 3), results.subjects[c->subject].name + " on " +
                                       contrast::groundName(c->ground) + ratio);
    }
}

} // namespace

int main(int argc, char** argv) {
    // Exit status is 2 for wrong usage, 1 when the sheet cannot be written, and 0 otherwise.
    if (argc != 4) {
        std::fprintf(stderr, "usage: contactsheet DATA-DIR WEAPON-RECTS OUT.png\n");
        return 2;
    }
    const fs::path data = argv[1];
    Sheet sheet;
    // These tiles get their own section below and are added to the skip list, so the generic
    // folder listing does not show them twice.
    const std::vector<std::string> tiles = {"gfx/jungle.tga",  "gfx/marine.tga", "gfx/water.tga",
                                            "gfx/volcano.tga", "gfx/lava.tga",   "gfx/planet1.tga",
                                            "gfx/planet2.tga"};
    addFonts(sheet, data);
    addWeapons(sheet, data, argv[2]);
    contrast::Pictures pics;
    std::string missing;
    // Both sections need every picture that pics.load asks for; when load fails, both are left
    // out.
    if (pics.load(data.string(), missing)) {
        addContrast(sheet, pics);
        addWorlds(sheet, pics);
    }
    sheet.heading("Background pictures");
    for (const std::string& t : tiles) {
        Canvas pic;
        if (artlib::readImage((data / t).string(), pic))
            sheet.add(scaled(tiled2x2(pic), 0.5f), t + " (2x2, half size)");
    }
    std::vector<std::string> skip = tiles;
    for (const char* f : {"gfx/weapons.tga", "gfx/trebuchet.tga", "gfx/fonte2.tga", "gfx/rotw.tga"})
        skip.push_back(f);
    sheet.heading("Pictures");
    addFolder(sheet, data, "gfx", skip, false);
    addFolder(sheet, data, "gfx/bonus", skip, false);
    sheet.heading("Sprites");
    addFolder(sheet, data, "sprites", skip, false);
    // finish crops the sheet to the rows used before it is written as PNG.
    if (!artlib::writeImage(sheet.finish(), argv[3], artlib::FileFormat::Png)) {
        std::fprintf(stderr, "contactsheet: cannot write %s\n", argv[3]);
        return 1;
    }
    return 0;
}
