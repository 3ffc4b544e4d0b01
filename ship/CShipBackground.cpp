// The scrolling background behind the play: fade and change of kind, scroll easing, tiling and
// the lava, water and planet layers.
#include "engine/KGraphic.h"
#include "engine/KMiscTools.h"
#include "game/Game.h"
#include "ship/CParticles.h"
#include "ship/CShip.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace {

// Offsets of the whole run, kept across levels and games.
float tileOffset = 0, waterOffset = 0, lavaOffset = 0, lavaPhase = 0;
// The three planet layers move 0.2, 0.5 and 1 pixel per step, and each wraps to 0 at 512, the
// height of the band they draw.
float planetSlow = 0, planetMiddle = 0, planetFast = 0;

// Returns a new graphic that the caller owns and must delete.
KGraphic* loadPicture(const char* name) {
    KGraphic* picture = new KGraphic();
    picture->loadPicture(KMiscTools::makeFilePath(name), true, true);
    return picture;
}

// Deletes the old picture first, so a null name just empties the slot. The pointer is rewritten in
// place, so the caller's field is never left pointing at freed memory.
void replace(KGraphic*& image, const char* name) {
    delete image;
    image = name ? loadPicture(name) : nullptr;
}

// Resets to 0 rather than subtracting 512, so any overshoot is dropped: 511.8 plus 0.5 gives 0,
// not 0.3.
float wrapPlanet(float offset, float step) {
    offset += step;
    return offset >= 512 ? 0 : offset;
}

} // namespace

// Needed because these offsets otherwise carry over from one level or game to the next.
void resetBackgroundGlobals() {
    tileOffset = waterOffset = lavaOffset = lavaPhase = 0;
    planetSlow = planetMiddle = planetFast = 0;
}

BackgroundOffsets backgroundOffsets() {
    return {tileOffset, waterOffset, lavaOffset, lavaPhase, planetSlow, planetMiddle, planetFast};
}

void CShip::setBackGround(long kind, long mode) {
    // Explosions, messages and snakes on screen hold back both the change and the level's mode.
    if (cparticles && cparticles->explosionCount > 0) return;
    // Set first so a Shown background follows the level's mode; both fade branches then override
    // it with Cruise.
    scrollMode = static_cast<float>(mode);
    if (backgroundFade == background::FadingIn) {
        scrollMode = scroll::Cruise;
        // At 0.05 a call, twenty calls take the brightness from 0 to 1.
        backgroundBrightness += 0.05f;
        if (backgroundBrightness >= 1) {
            backgroundBrightness = 1;
            backgroundFade = background::Shown;
        }
    } else if (backgroundFade == background::FadingOut) {
        scrollMode = scroll::Cruise;
        backgroundBrightness -= 0.05f;
        // The swap waits until the screen is dark, and happens only when a different kind is asked
        // for.
        if (backgroundBrightness <= 0 && backgroundId != kind) changeBackgroundKind(kind);
    }
}

// Loads the pictures of another kind while the screen is dark, then starts the fade-in.
void CShip::changeBackgroundKind(long kind) {
    // The base image is replaced before the switch, so an unknown kind leaves an empty graphic,
    // while the overlay and the water and lava flags keep their old values.
    delete backgroundImage;
    backgroundImage = new KGraphic();
    switch (kind) {
    case background::Jungle:
        replace(backgroundOverlay, nullptr);
        waterOn = lavaOn = false;
        backgroundImage->loadPicture(KMiscTools::makeFilePath("data\\gfx\\jungle.tga"), true, true);
        break;
    case background::Sea:
        waterOn = true;
        lavaOn = false;
        backgroundImage->loadPicture(KMiscTools::makeFilePath("data\\gfx\\marine.tga"), true, true);
        replace(backgroundOverlay, "data\\gfx\\water.tga");
        break;
    case background::Lava:
        replace(backgroundOverlay, "data\\gfx\\lava.tga");
        lavaOn = true;
        waterOn = false;
        backgroundImage->loadPicture(KMiscTools::makeFilePath("data\\gfx\\volcano.tga"), true,
                                     true);
        break;
    case background::Planets:
        replace(backgroundOverlay, "data\\gfx\\planet2.tga");
        waterOn = lavaOn = false;
        backgroundImage->loadPicture(KMiscTools::makeFilePath("data\\gfx\\planet1.tga"), true,
                                     true);
        break;
    default:
        break;
    }
    // Recorded even for an unknown kind, so setBackGround stops asking to change to it.
    backgroundId = static_cast<int>(kind);
    // Brightness starts from wherever the fade-out left it, at or below 0.
    backgroundFade = background::FadingIn;
}

// Covers the screen with whole copies of the image, rows starting at firstRow. An image without a
// size (failed load, unknown kind) draws nothing rather than looping in place.
void CShip::tile(KGraphic* image, int firstRow, bool blended) {
    int w = static_cast<int>(image->getWidth());
    int h = static_cast<int>(image->getHeight());
    if (w <= 0 || h <= 0) return;
    // Both bounds are inclusive: with a 256-wide image, columns start at 0, 256, 512 and 768, and
    // the last one runs past 800.
    for (int atX = 0; atX <= 800; atX += w)
        for (int atY = firstRow; atY <= 600; atY += h) {
            auto sx = static_cast<short>(atX), sy = static_cast<short>(atY);
            if (blended)
                image->blitAlphaRect(0, 0, static_cast<float>(w), static_cast<float>(h), sx, sy,
                                     false, false);
            else
                image->blitRect(0, 0, static_cast<float>(w), static_cast<float>(h), sx, sy, false,
                                false);
        }
}

void CShip::displayBackGround() {
    // Cruise eases toward 4, rising by 0.025 and falling by 0.005. Both tests run in the same
    // call, so 3.99 becomes 4.015 and then 4.01.
    if (scrollMode == scroll::Cruise) {
        if (scrollSpeed < 4) scrollSpeed += 0.025f;
        if (scrollSpeed > 4) scrollSpeed -= 0.005f;
    } else if (scrollMode == scroll::Fast) {
        // Fast only climbs, so going from 4 to 8 takes 160 calls.
        if (scrollSpeed < 8) scrollSpeed += 0.025f;
    } else if (scrollMode == scroll::Slow) {
        // Slow falls by 0.01 and is clamped at 0.4.
        if (scrollSpeed > 0.4f) {
            scrollSpeed -= 0.01f;
            if (scrollSpeed < 0.4f) scrollSpeed = 0.4f;
        }
    }
    // The speed eases even when no picture is loaded.
    if (!backgroundImage) return;

    // The offset restarts at 0 rather than wrapping by the height, as the tiles always have.
    tileOffset += scrollSpeed;
    if (tileOffset > static_cast<int>(backgroundImage->getHeight())) tileOffset = 0;
    // A positive redTintSpeed, such as the 0.01 set when a FadedGhost dies, drifts the tint back
    // up to 1.
    redTint = std::clamp(redTint + redTintSpeed, 0.5f, 1.0f);

    // While tinted, the red channel stays full and the fade brightness is ignored.
    if (redTint != 1)
        KGraphic::setColor(1, redTint, redTint, 1);
    else
        KGraphic::setColor(backgroundBrightness, backgroundBrightness, backgroundBrightness, 1);
    // One row starts above the screen. With height 256 and offset 100, rows start at -156, 100 and
    // 356.
    int firstRow = static_cast<int>(tileOffset) - static_cast<int>(backgroundImage->getHeight());
    // Lava is drawn first so the blended volcano tiles sit on top of it.
    if (lavaOn) displaylava();
    tile(backgroundImage, firstRow, lavaOn); // volcano tiles are blended over the lava
    if (waterOn) {
        waterBackGround();
        KGraphic::setColor(1, 1, 1, 1);
    }
    if (backgroundId == background::Planets) {
        // On the planet background the main ship's tint is forced back to 1 on every frame.
        if (mainShip) mainShip->redTint = 1;
        planetBackground();
    }
    // Undoes only the red tint; an untinted pass leaves the brightness colour set.
    if (redTint != 1) KGraphic::setColor(1, 1, 1, 1);
}

void CShip::displaylava() {
    if (!backgroundOverlay) return;
    // The phase wraps near 2π after about 126 calls, so the brightness pulses between 0.7 and 0.9.
    lavaPhase += 0.05f;
    if (lavaPhase > 6.28f) lavaPhase = 0;
    float brightness = 0.1f * std::sin(lavaPhase) + 0.8f;
    // Lava scrolls 1.5 times faster than the base tiles.
    lavaOffset += 1.5f * scrollSpeed;
    float h = backgroundOverlay->getHeight();
    if (lavaOffset > h) lavaOffset = 0;
    KGraphic::setColor(brightness, brightness, brightness, 1);
    tile(backgroundOverlay, static_cast<int>(lavaOffset - h), false);
    KGraphic::setColor(1, 1, 1, 1);
}

void CShip::waterBackGround() {
    if (!backgroundOverlay) return;
    for (long i = 0; i < 5; i++) cparticles->doSnake(i);
    waterOn = true;
    waterOffset += 1.5f * scrollSpeed;
    float h = backgroundOverlay->getHeight();
    if (waterOffset > h) {
        waterOffset = 0;
        // There is one chance in 35 of adding a snake each time the water offset wraps.
        if (std::rand() % 35 == 1) cparticles->addSnake();
    }
    tile(backgroundOverlay, static_cast<int>(waterOffset - h), true);
}

void CShip::planetBackground() {
    // With gscrpeed at 0, each layer still takes one step.
    for (int step = 0; step < gscrpeed + 1; step++) {
        planetFast = wrapPlanet(planetFast, 1);
        planetSlow = wrapPlanet(planetSlow, 0.2f);
        planetMiddle = wrapPlanet(planetMiddle, 0.5f);
    }
    // Three copies, at -512, 0 and +512 from the offset, cover the 600-high screen for any offset:
    // an offset of 300 gives -212, 300 and 812.
    for (int k = -1; k <= 1; k++)
        backgroundImage->blitRect(272, 0, 527, 512, 272, static_cast<short>(planetSlow + 512 * k),
                                  false, false);
    if (backgroundOverlay)
        for (int k = -1; k <= 1; k++) {
            auto atY = static_cast<short>(planetMiddle + 512 * k);
            // The overlay's two halves are placed at x 100 and x 444.
            backgroundOverlay->blitAlphaRect(0, 0, 255, 512, 100, atY, false, false);
            backgroundOverlay->blitAlphaRect(256, 0, 512, 512, 444, atY, false, false);
        }
    for (int k = -1; k <= 1; k++) {
        auto atY = static_cast<short>(planetFast + 512 * k);
        // The base picture's left and right strips form the fastest layer and are drawn last, on
        // top of everything else.
        backgroundImage->blitAlphaRect(0, 0, 255, 512, 0, atY, false, false);
        backgroundImage->blitAlphaRect(545, 0, 800, 512, 545, atY, false, false);
    }
}
