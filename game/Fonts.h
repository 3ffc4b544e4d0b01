// The glyph tables of the game's three bitmap fonts.
#pragma once

#include "engine/KText.h"

extern const KFont
    theTextFont[];              // "data\gfx\trebuchet.tga"; generated with the image at build time
extern const KFont bonusFont[]; // "data\gfx\fonte2.tga"; generated with the image at build time
extern const KFont theHighFont[]; // "data\gfx\rotw.tga": high-score digits
