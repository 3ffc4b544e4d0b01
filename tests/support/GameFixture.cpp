// Game test support: clean globals, and the ship and particle system as the game loop makes them.
#include "support/GameFixture.h"

#include "aliens/WaveScheduler.h"
#include "engine/KMiscTools.h"
#include "engine/KSound.h"
#include "engine/KText.h"
#include "engine/KWindow.h"
#include "game/Game.h"
#include "game/Preferences.h"
#include "game/SoundRegistry.h"
#include "ship/CParticles.h"
#include "ship/CShip.h"

#include <cstdlib>

namespace testing_support {

void resetGame() {
    // Deleting null does nothing, so this also runs when no test left a ship, particles or score
    // text.
    delete mainShip;
    delete cparticles;
    delete text_score;
    resetGameGlobals();
    resetShipGlobals();
    KMiscTools::initMiscTools();
    KMiscTools::setFileSource(true);
}

void makeShip(short style) {
    // The particle system is made before the ship, the order the header gives for doGame. The ship
    // is then reset for the style.
    cparticles = new CParticles();
    mainShip = new CShip();
    mainShip->resetShip(style);
}

platform::InputFrame inputFrame(std::initializer_list<int> keys, int mouseX, int mouseY,
                                bool leftButton) {
    platform::InputFrame frame;
    // Only the listed keys are set. The rest keep InputFrame's defaults.
    for (int key : keys) frame.keys[static_cast<size_t>(key)] = true;
    frame.mouse.x = mouseX;
    frame.mouse.y = mouseY;
    frame.mouse.left = leftButton;
    return frame;
}

platform::JoystickInfo gameController(int instanceId) {
    platform::JoystickInfo pad;
    pad.instanceId = instanceId;
    pad.gameController = true;
    pad.axes = 6;
    pad.buttons = 15;
    return pad;
}

// The scripted platform comes first, then clean globals, the ship and an empty wave scheduler.
// TearDown undoes these in reverse order.
void ShipGameTest::SetUp() {
    ScriptedTest::SetUp();
    resetGame();
    makeShip(1);
    resetWaveScheduler();
}

void ShipGameTest::TearDown() {
    resetWaveScheduler();
    resetGame();
    ScriptedTest::TearDown();
}

void FrontEndTest::SetUp() {
    ScriptedTest::SetUp();
    clean();
    // The last argument overwrites any existing value, so the game's data folder lands in the
    // temporary directory. TearDown unsets the variable rather than restoring an earlier value.
    setenv("XDG_DATA_HOME", home.path().c_str(), 1);
}

void FrontEndTest::TearDown() {
    unsetenv("XDG_DATA_HOME");
    clean();
    ScriptedTest::TearDown();
}

// Shared by SetUp, TearDown and tests that run the front end more than once. Preferences go back
// to their defaults last.
void FrontEndTest::clean() {
    resetGame();
    resetSoundRegistryForTests();
    KWindow::resetForTests();
    KSound::resetForTests();
    preferences = defaultPreferences();
}

} // namespace testing_support
