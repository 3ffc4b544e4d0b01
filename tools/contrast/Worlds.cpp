// The layers of each play background, drawn in the game's order with its blends and offsets.
#include "Worlds.h"

namespace contrast {

bool Pictures::load(const std::string& dataDir, std::string& missing) {
    struct Entry {
        Picture* picture;
        const char* file;
    };
    // Each member is bound to its file under the data folder. Loading stops at the first failure,
    // so the pictures after it stay empty while those before it are loaded.
    const Entry entries[] = {
        {&jungle, "gfx/jungle.tga"},      {&marine, "gfx/marine.tga"},
        {&water, "gfx/water.tga"},        {&lava, "gfx/lava.tga"},
        {&volcano, "gfx/volcano.tga"},    {&planet1, "gfx/planet1.tga"},
        {&planet2, "gfx/planet2.tga"},    {&weapons, "gfx/weapons.tga"},
        {&textFont, "gfx/trebuchet.tga"}, {&bonusFont, "gfx/fonte2.tga"},
        {&menuItems, "gfx/tamsu.bmp"},
    };
    for (const Entry& e : entries)
        if (!e.picture->load(dataDir + "/" + e.file)) {
            missing = e.file;
            return false;
        }
    return true;
}

const char* worldName(World world) {
    switch (world) {
    case World::Jungle:
        return "jungle";
    case World::Sea:
        return "sea";
    case World::Volcano:
        return "volcano";
    case World::Space:
        return "space";
    }
    // This is reached only for a value outside the enum.
    return "?";
}

namespace {

// Whole copies of the picture over the screen, rows starting at firstRow, as the game tiles.
void tile(Screen& screen, const Picture& pic, int firstRow, Blend blend, const Tint& tint = {}) {
    const int w = pic.width(), h = pic.height();
    // An empty picture would make the loop steps zero, so nothing is drawn.
    if (w <= 0 || h <= 0) return;
    // Copies start at column 0 and at firstRow, and continue until they pass the bottom-right
    // corner; copies that fall wholly off-screen are dropped pixel by pixel in blendPixel.
    for (int x = 0; x <= kScreenWidth; x += w)
        for (int y = firstRow; y <= kScreenHeight; y += h)
            screen.blit(pic, {0, 0, w, h}, x, y, blend, tint);
}

int firstRow(float offset, const Picture& pic) {
    // Starts one picture height above the offset so the top of the screen is covered: offset 100
    // with height 256 gives rows -156, 100 and 356.
    return static_cast<int>(offset - pic.height());
}

// One of the three copies, 512 pixels apart, of a planet layer (the game truncates to short).
int planetRow(float offset, int k) {
    // The cast truncates toward zero, so an offset of -3.7 becomes row -3.
    return static_cast<int>(offset + 512.0f * k);
}

void drawSpace(Screen& screen, const Pictures& pics, const WorldState& s) {
    // The layers are drawn back to front: an opaque tiled base, an opaque middle band at the slow
    // offset, then normal-blended side pieces at the middle and fast offsets.
    tile(screen, pics.planet1, static_cast<int>(s.tile) - pics.planet1.height(), Blend::Opaque);
    for (int k = -1; k <= 1; ++k)
        screen.blit(pics.planet1, {272, 0, 527, 512}, 272, planetRow(s.slow, k), Blend::Opaque);
    for (int k = -1; k <= 1; ++k) {
        screen.blit(pics.planet2, {0, 0, 255, 512}, 100, planetRow(s.middle, k), Blend::Normal);
        screen.blit(pics.planet2, {256, 0, 512, 512}, 444, planetRow(s.middle, k), Blend::Normal);
    }
    for (int k = -1; k <= 1; ++k) {
        screen.blit(pics.planet1, {0, 0, 255, 512}, 0, planetRow(s.fast, k), Blend::Normal);
        screen.blit(pics.planet1, {545, 0, 800, 512}, 545, planetRow(s.fast, k), Blend::Normal);
    }
}

} // namespace

void drawWorld(Screen& screen, const Pictures& pics, World world, const WorldState& s) {
    switch (world) {
    case World::Jungle:
        tile(screen, pics.jungle, static_cast<int>(s.tile) - pics.jungle.height(), Blend::Opaque);
        break;
    case World::Sea:
        tile(screen, pics.marine, static_cast<int>(s.tile) - pics.marine.height(), Blend::Opaque);
        tile(screen, pics.water, firstRow(s.water, pics.water), Blend::Normal);
        break;
    case World::Volcano:
        // The pulse scales the lava's colour before it is drawn opaque, and the volcano plates are
        // then blended over it, so lava shows only where the plates are transparent.
        tile(screen, pics.lava, firstRow(s.lava, pics.lava), Blend::Opaque,
             {s.pulse, s.pulse, s.pulse, 1});
        tile(screen, pics.volcano, static_cast<int>(s.tile) - pics.volcano.height(), Blend::Normal);
        break;
    case World::Space:
        drawSpace(screen, pics, s);
        break;
    }
}

bool lavaShows(const Pictures& pics, const WorldState& s, int x, int y) {
    const int w = pics.volcano.width(), h = pics.volcano.height();
    if (w <= 0 || h <= 0) return false;
    const int top = static_cast<int>(s.tile) - h;
    // The double modulo keeps the row positive when y lies above the plates' first row: y = 10,
    // top = -200 and h = 256 give row 210. The rows line up with the tile() copies of the plates.
    const int py = ((y - top) % h + h) % h;
    // Plates under half opacity count as letting the lava show; x % w assumes x is not negative,
    // as the tiles start at column 0.
    return pics.volcano.alpha(x % w, py) < 0.5f;
}

} // namespace contrast
