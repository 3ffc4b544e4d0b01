// The same game with or without a sound device: rules that wait for a sound to end (eggs, the
// snakes' eggs, the alert, the elephant's charge) ask the game's frame clock, never the audio
// thread, so a silent machine, a late audio thread and a working one all play the same level.
#include "engine/KMiscTools.h"
#include "engine/KSound.h"
#include "engine/KWindow.h"
#include "game/Game.h"
#include "game/Levels.h"
#include "game/Preferences.h"
#include "game/SoundRegistry.h"
#include "game/StateHash.h"
#include "ship/CParticles.h"
#include "ship/CShip.h"
#include "support/GameFixture.h"
#include "support/TestPlatform.h"

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

namespace {

enum class Sound { None, LateThread, Working };

struct Outcome {
    uint64_t hash = 0;
    int eggFrames = 0; // frames with an egg on screen
};

class SoundIndependence : public testing_support::ScriptedTest {
  protected:
    void SetUp() override {
        ScriptedTest::SetUp();
        fresh();
    }
    void TearDown() override {
        gGameFrameHook = nullptr;
        resetSoundRegistryForTests();
        testing_support::resetGame();
        KWindow::resetForTests();
        KSound::resetForTests();
        ScriptedTest::TearDown();
    }
    // A new platform (its clock seeds the level) and every process-wide value back to its start.
    void fresh() {
        os = std::make_unique<platform::ScriptedPlatform>();
        platform::install(os.get());
        KMiscTools::resetForTests();
        testing_support::resetGame();
        resetProcessCounters();
        std::snprintf(KMiscTools::currentFilePath, sizeof(KMiscTools::currentFilePath), "%s",
                      VELUNOR_TEST_BINARY_DIR);
    }

    // Level 4 of scene 1 for the eagle (egg layers over the sea, where snakes swim), 1500
    // frames of weaving and firing.
    Outcome play(Sound sound) {
        fresh();
        os->audioDeviceWorks = sound != Sound::None;
        std::vector<int16_t> audio(2 * 529);
        if (sound == Sound::Working) os->onPump = [&] { os->renderAudio(audio.data(), 529); };
        std::vector<platform::InputFrame> script;
        for (int f = 0; f < 1600; f++) {
            int steer = (f / 50) % 2 ? testing_support::kKeyLeft : testing_support::kKeyRight;
            script.push_back(f % 9 < 4 ? testing_support::inputFrame(
                                             {steer, testing_support::kKeySpace}, 400, 300)
                                       : testing_support::inputFrame({steer}, 400, 300));
        }
        os->setScript(script);
        KWindow::createGameWindow(800, 600, 16, true, "Velunor");
        initSound();
        preferences = defaultPreferences();
        static Outcome outcome;
        static int frame;
        outcome = Outcome{};
        frame = 0;
        gGameFrameHook = [] {
            if (++frame == 1) {
                gCurrentLevel = 4;
                loadLevel(4);
            }
            mainShip->energy = 100; // the run must not end early with a death
            outcome.eggFrames +=
                std::any_of(std::begin(cparticles->bullets), std::end(cparticles->bullets),
                            [](const sennemyBullet& b) { return b.life > 0 && b.kind == 8; });
            if (frame == 1500) {
                outcome.hash = gameStateHash();
                KWindow::terminate();
            }
        };
        doGame(1);
        gGameFrameHook = nullptr;
        os->onPump = nullptr;
        freeSound();
        return outcome;
    }
};

TEST_F(SoundIndependence, ALevelThatLaysEggsPlaysAlikeWithAnySoundDevice) {
    Outcome silent = play(Sound::None);
    EXPECT_GT(silent.eggFrames, 50) << "eggs were laid";
    for (Sound sound : {Sound::LateThread, Sound::Working}) {
        SCOPED_TRACE(static_cast<int>(sound));
        Outcome heard = play(sound);
        EXPECT_EQ(heard.hash, silent.hash);
        EXPECT_EQ(heard.eggFrames, silent.eggFrames);
    }
}

} // namespace
