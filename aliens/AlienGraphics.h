// The alien sprite sheets (one picture per sprite number) and the life points of each alien type.
#pragma once

#include <cstdint>

class KGraphic;
class KIniReader;

constexpr int kAlienTableSize = 150;

extern KGraphic* surf_aliens[kAlienTableSize];   // index = sprite number; null when not loaded
extern int32_t alienLifePoints[kAlienTableSize]; // index = alien type

// What the sprite list names: picture file names by sprite number (1 to pictureCount) and life
// points by alien type (2 to lastType).
struct SpriteList {
    int pictureCount;
    int lastType;
    char pictures[kAlienTableSize][256];
    int32_t lifePoints[kAlienTableSize];
};
void readSpriteList(const KIniReader& ini, SpriteList& out);

// Loads the pictures and life points named by "data\sprites\sprites.ini".
void initAlienGraphics();
// Deletes every loaded picture.
void freeAlienGraphics();

// The picture of a sprite number, or null when the number is outside the table or not loaded.
KGraphic* alienPicture(long frame);
// Life points of an alien type; 0 outside the table.
int32_t alienLifeOf(long type);
