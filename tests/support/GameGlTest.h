// Real-rendering fixture for the game loop, the ship and the background: a data folder of small
// plain pictures whose colours are easy to find on screen, clean game globals, and a per-frame
// observer of the game loop.
#pragma once

#include "support/GlTest.h"
#include "support/TestPlatform.h"

#include <functional>
#include <string>

namespace testing_support {

// Colours of the test pictures.
inline const Rgb kShipColour{255, 0, 255};
inline const Rgb kJungleColour{0, 200, 0};
inline const Rgb kJungleMark{255, 0, 0}; // one column at x 100 of each 200-pixel jungle tile
inline const Rgb kMarineColour{0, 0, 200};
inline const Rgb kLavaColour{200, 100, 0};
inline const Rgb kVolcanoColour{128, 128, 128}; // left half of the volcano tile; right half clear
inline const Rgb kPlanetColour{250, 250, 250};

class GameGlTest : public GlTest {
  protected:
    void SetUp() override;
    void TearDown() override;

    // Runs doGame on the scripted input; onFrame runs after every game frame is shown, with the
    // number of game frames so far (from 1).
    void runGame(short style, const std::function<void(int frame)>& onFrame);

    // Clean globals for another game in the same test, on the same test pictures.
    void cleanUpGame();

    TempDir data;
};

} // namespace testing_support
