// Alien pictures and life points from the sprite list.
#include "aliens/AlienGraphics.h"

#include "engine/KGraphic.h"
#include "engine/KIniReader.h"
#include "engine/KMiscTools.h"

#include <cstdio>
#include <memory>

// Both tables start zeroed. The loaders below never fill slot 0.
KGraphic* surf_aliens[kAlienTableSize] = {};
int32_t alienLifePoints[kAlienTableSize] = {};

// Numbering gaps end each list: the file must name its entries from 1 (pictures) and from 2
// (alien types) without holes.
void readSpriteList(const KIniReader& ini, SpriteList& out) {
    out = SpriteList{};
    // Keys A1, A2 and on are read until the first missing one. pictureCount is therefore the last
    // consecutive number found, or 0 when A1 is absent.
    for (int n = 1; n < kAlienTableSize; n++) {
        char key[16];
        std::snprintf(key, sizeof(key), "A%d", n);
        if (!ini.getString("ALIENSGFX", key, out.pictures[n], sizeof(out.pictures[n]))) break;
        out.pictureCount = n;
    }
    // A value of 1 means no alien type was listed, and the life loop below then copies nothing.
    out.lastType = 1;
    for (int n = 2; n < kAlienTableSize; n++) {
        char key[16], value[256];
        std::snprintf(key, sizeof(key), "SP%d", n);
        if (!ini.getString("SPRITES", key, value, sizeof(value))) break;
        std::snprintf(key, sizeof(key), "LIFE%d", n);
        // A LIFE key is read only for types whose SP key exists.
        out.lifePoints[n] = static_cast<int32_t>(ini.getValue("SPRITES", key));
        out.lastType = n;
    }
}

void initAlienGraphics() {
    auto ini = std::make_unique<KIniReader>();
    ini->setIni(KMiscTools::makeFilePath("data\\sprites\\sprites.ini"));
    // Earlier pictures are freed first, so a second call replaces them.
    freeAlienGraphics();
    // The list holds about 38 KB of names, so it is allocated on the heap.
    auto list = std::make_unique<SpriteList>();
    readSpriteList(*ini, *list);
    for (int n = 1; n <= list->pictureCount; n++) {
        char name[280];
        std::snprintf(name, sizeof(name), "data\\sprites\\%s", list->pictures[n]);
        surf_aliens[n] = new KGraphic();
        surf_aliens[n]->loadPicture(KMiscTools::makeFilePath(name), true, false);
    }
    // Types past lastType keep whatever life points they had before.
    for (int n = 2; n <= list->lastType; n++) alienLifePoints[n] = list->lifePoints[n];
}

void freeAlienGraphics() {
    for (KGraphic*& picture : surf_aliens) {
        delete picture;
        picture = nullptr;
    }
}

KGraphic* alienPicture(long frame) {
    // Out-of-range numbers give null, as do numbers that were never loaded.
    return frame >= 0 && frame < kAlienTableSize ? surf_aliens[frame] : nullptr;
}

int32_t alienLifeOf(long type) {
    return type >= 0 && type < kAlienTableSize ? alienLifePoints[type] : 0;
}
