// Support for tests of the ship, the background and the game loop: clean game globals, and a
// particle system and ship made the way the game loop makes them.
#pragma once

#include "engine/platform/ScriptedPlatform.h"
#include "support/TestPlatform.h"

#include <initializer_list>

namespace testing_support {

// Every global of the game, the ship's steering values and the background offsets back to their
// start-of-run values; deletes a ship and particle system left by a test.
void resetGame();

// cparticles and mainShip as doGame makes them (the ship reset for the given style).
void makeShip(short style);

// One scripted input frame holding the given keys (HID usage codes) and the mouse.
platform::InputFrame inputFrame(std::initializer_list<int> keys, int mouseX, int mouseY,
                                bool leftButton = false);

// A gamepad known to the controller database, as the platform describes it.
platform::JoystickInfo gameController(int instanceId);

// A scripted platform with a fresh particle system and a keyboard-steered ship, and an empty
// wave; everything is cleaned up again after the test.
class ShipGameTest : public ScriptedTest {
  protected:
    void SetUp() override;
    void TearDown() override;
};

// The front end's screens on scripted input: clean globals, sounds and window state before and
// after each test (and by clean() between runs), and the user's data folder in a temporary
// directory so nothing touches the real one.
class FrontEndTest : public ScriptedTest {
  protected:
    void SetUp() override;
    void TearDown() override;
    void clean();

    TempDir home;
};

} // namespace testing_support
