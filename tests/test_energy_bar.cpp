// The energy bar's rules and the game-over screen: the low-energy alert, the ship's death, fire
// held from play, the countdown and its ways out, and the high-score table.
#include "aliens/AlienLife.h"
#include "aliens/Kamikaze.h"
#include "aliens/WaveScheduler.h"
#include "engine/KWindow.h"
#include "engine/platform/Replay.h"
#include "game/Game.h"
#include "game/Preferences.h"
#include "game/Replays.h"
#include "game/SoundRegistry.h"
#include "ship/CShip.h"
#include "support/GameFixture.h"
#include "support/SoundFiles.h"

#include <vector>

using platform::InputFrame;
using testing_support::Bytes;
using testing_support::inputFrame;

namespace {

std::vector<InputFrame> frames(int count, std::initializer_list<int> keys = {}) {
    return std::vector<InputFrame>(static_cast<size_t>(count), inputFrame(keys, 400, 300));
}

void append(std::vector<InputFrame>& script, const std::vector<InputFrame>& more) {
    script.insert(script.end(), more.begin(), more.end());
}

class EnergyBarTest : public testing_support::SoundTest {
  protected:
    void SetUp() override {
        SoundTest::SetUp();
        testing_support::resetGame();
        resetWaveScheduler();
        resetSoundRegistryForTests();
        KWindow::resetForTests();
        testing_support::makeShip(1);
        gCurrentLevel = 1;
    }
    void TearDown() override {
        resetSoundRegistryForTests();
        resetWaveScheduler();
        testing_support::resetGame();
        KWindow::resetForTests();
        SoundTest::TearDown();
    }
    // A sample of the given length in frames of play (12 ms, 300 samples at 25 kHz each).
    KSound* sampleOf(int gameFrames) {
        auto* sound = new KSound();
        Bytes pcm(static_cast<size_t>(gameFrames) * 300 * 2, 1);
        EXPECT_TRUE(sound->loadSample(
            file("s.wav", testing_support::wavFile(1, 25000, 16, pcm)).c_str(), 100, false, 1));
        return sound;
    }
};

// With a bar of 140 pixels: the frames (from 1) in which the alert starts.
TEST_F(EnergyBarTest, AlertRepeatsEvery131FramesButNeverOverItself) {
    struct Case {
        int length; // frames the alert sample lasts
        std::vector<int> starts;
    };
    // A long alert plays out first: the next starts in the frame after it ends.
    for (const Case& c : {Case{100, {131, 262, 393, 524}}, Case{200, {131, 331, 531}}}) {
        resetShipGlobals();
        delete snd_alert;
        snd_alert = sampleOf(c.length);
        std::vector<int> starts;
        bool wasPlaying = false;
        for (int frame = 1; frame <= 600; frame++) {
            mainShip->energy = 17.5f;
            mainShip->displayBar();
            if (!wasPlaying && snd_alert->isPlaying()) starts.push_back(frame);
            KSound::advanceFrameClock();
            wasPlaying = snd_alert->isPlaying();
        }
        EXPECT_EQ(starts, c.starts) << c.length;
    }
}

TEST_F(EnergyBarTest, NoAlertWithALongBar) {
    snd_alert = sampleOf(10);
    for (int frame = 1; frame <= 300; frame++) {
        mainShip->energy = 17.625f; // bar 141
        mainShip->displayBar();
        EXPECT_FALSE(snd_alert->isPlaying()) << frame;
    }
}

// From the frame the energy is gone: six explosions in the first 26 frames, 101 frames in all,
// then the game-over screen (here left at once with Escape).
TEST_F(EnergyBarTest, DeathCountsOneHundredAndOneFramesWithSixExplosions) {
    os->setScript(frames(1, {testing_support::kKeyEscape}));
    mainShip->energy = 0;
    std::vector<int> counters, explosions;
    bool over = false;
    int calls = 0;
    while (!over && calls < 200) {
        over = mainShip->displayBar();
        calls++;
        counters.push_back(deathFrameCount());
        explosions.push_back(deathExplosionCount());
    }
    EXPECT_EQ(calls, 101);
    EXPECT_EQ(counters[0], 1);
    EXPECT_EQ(counters[99], 100);
    for (int call = 1; call <= 100; call++) {
        int expected = call > 26 ? 6 : (call + 4) / 5;
        EXPECT_EQ(explosions[static_cast<size_t>(call - 1)], expected) << call;
    }
    EXPECT_EQ(os->swapCount, 0) << "Escape ends the game-over screen at once";
    mainShip->energy = 20;
    mainShip->displayBar();
    EXPECT_EQ(deathFrameCount(), 0);
}

// How the game-over screen ends for a given input: continue (false) or game over (true), and
// the frames it showed.
TEST_F(EnergyBarTest, GameOverScreenEndsByButtonEscapeCountdownOrClosing) {
    struct Case {
        const char* name;
        std::vector<InputFrame> script;
        bool over;
        int shown;
    };
    std::vector<InputFrame> heldFire = frames(50, {testing_support::kKeySpace});
    append(heldFire, frames(10));
    append(heldFire, frames(5, {testing_support::kKeySpace}));
    std::vector<InputFrame> escape = frames(30, {testing_support::kKeyReturn});
    append(escape, frames(5, {testing_support::kKeyEscape}));
    InputFrame mouse = inputFrame({}, 400, 300, true);
    std::vector<InputFrame> click = frames(3);
    click.push_back(mouse);
    const Case cases[] = {
        // Fire held from play must be let go before it may continue.
        {"held fire, released, pressed again", heldFire, false, 60},
        {"a mouse click continues", click, false, 3},
        {"Escape ends at once", escape, true, 30},
        // Return is not a button here: the countdown runs out. The blend passes 1 in the 20th
        // frame; from there each of 9 .. 1 shows for 200 frames and "0" once.
        {"Return alone", frames(2000, {testing_support::kKeyReturn}), true, 1819},
        {"the window closes", frames(100), true, 100},
        // Fire held from play through the whole countdown neither continues nor holds it back.
        {"fire held throughout", frames(2000, {testing_support::kKeySpace}), true, 1819},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        KWindow::resetForTests();
        os->setScript(c.script);
        os->swapCount = 0;
        mainShip->score = 700;
        mainShip->energy = 0;
        EXPECT_EQ(mainShip->showGameOver(), c.over);
        EXPECT_EQ(os->swapCount, c.shown);
        if (!c.over) {
            EXPECT_EQ(mainShip->energy, 20);
            EXPECT_EQ(mainShip->score, 0);
            EXPECT_EQ(gCurrentLevel, 1);
            EXPECT_GT(alienWave.getLayerCount(), 0) << "the level starts again";
        }
    }
}

TEST_F(EnergyBarTest, GameOverSilencesLoopsFadesTheMusicAndKeepsTheRazor) {
    for (KSound** sound : {&snd_shield, &snd_truxton, &snd_beaming, &snd_pump, &snd_razor}) {
        *sound = new KSound();
        (*sound)->setVolume(45);
    }
    snd_music = new KSound();
    snd_music->setVolume(100);
    os->setScript(frames(40));
    std::vector<long> music;
    int lastSwap = 0;
    os->onPump = [&] {
        if (os->swapCount == lastSwap || !snd_music) return;
        lastSwap = os->swapCount;
        music.push_back(snd_music->getVolume());
    };
    EXPECT_TRUE(mainShip->showGameOver());
    os->onPump = nullptr;
    for (KSound* loop : {snd_shield, snd_truxton, snd_beaming, snd_pump})
        EXPECT_EQ(loop->getVolume(), 0);
    EXPECT_EQ(snd_razor->getVolume(), 45) << "a one-shot would stay mute for the rest of the run";
    EXPECT_EQ(snd_music, nullptr) << "the music goes with the game";
    ASSERT_GE(music.size(), 25u);
    EXPECT_EQ(music[0], 95);
    EXPECT_GT(music[17], 0);
    EXPECT_EQ(music[19], 0);
    for (size_t i = 1; i < music.size(); i++) EXPECT_LE(music[i], music[i - 1]);
}

// Fire held from play: the screen starts at once (its sound, the music fading from the first
// frame) instead of holding the frozen frame until the button is let go; a new press continues.
TEST_F(EnergyBarTest, HeldFireShowsTheGameOverScreenAtOnce) {
    snd_music = new KSound();
    snd_music->setVolume(100);
    snd_gameover = sampleOf(3000);
    std::vector<InputFrame> script = frames(100, {testing_support::kKeySpace});
    append(script, frames(3));
    append(script, frames(1, {testing_support::kKeySpace}));
    os->setScript(script);
    std::vector<long> music;
    bool soundingFirst = false;
    int lastSwap = 0;
    os->onPump = [&] {
        if (os->swapCount == lastSwap) return;
        lastSwap = os->swapCount;
        if (music.empty()) soundingFirst = snd_gameover->isPlaying();
        music.push_back(snd_music->getVolume());
    };
    EXPECT_FALSE(mainShip->showGameOver()) << "continued by the new press";
    os->onPump = nullptr;
    EXPECT_EQ(os->swapCount, 103);
    EXPECT_TRUE(soundingFirst);
    ASSERT_GE(music.size(), 30u);
    EXPECT_EQ(music[0], 95);
    EXPECT_EQ(music[25], 0);
}

TEST_F(EnergyBarTest, OnlyABetterScoreEntersTheTable) {
    struct Case {
        int scene, style, difficulty;
        int32_t score;
        bool enters;
    };
    const Case cases[] = {
        {1, 1, 1, 1001, true},  {2, 3, 3, 1201, true},  {1, 2, 2, 1100, false}, // equal
        {2, 1, 3, 900, false},  {1, 0, 1, 5000, false}, {1, 4, 1, 5000, false},
        {3, 1, 1, 5000, false}, {1, 1, 0, 5000, false},
    };
    for (const Case& c : cases) {
        preferences = defaultPreferences();
        const sPreferences before = preferences;
        preferences.scene = static_cast<int16_t>(c.scene);
        preferences.difficultyLevel = static_cast<int16_t>(c.difficulty);
        mainShip->gameStyle = static_cast<short>(c.style);
        mainShip->score = c.score;
        mainShip->transferHighscores();
        int changed = 0;
        for (int s = 0; s < 2; s++)
            for (int g = 0; g < 3; g++)
                for (int d = 0; d < 3; d++)
                    if (preferences.highScores[s][g][d] != before.highScores[s][g][d]) {
                        changed++;
                        EXPECT_EQ(s + 1, c.scene);
                        EXPECT_EQ(g + 1, c.style);
                        EXPECT_EQ(d + 1, c.difficulty);
                        EXPECT_EQ(preferences.highScores[s][g][d], c.score);
                    }
        EXPECT_EQ(changed, c.enters ? 1 : 0) << c.scene << c.style << c.difficulty << c.score;
    }
}

// A game that dies with fire held, waits on the game-over screen, continues and plays on replays
// to the state it was recorded in: the screen's waits run on frames like the rest of the game.
class GameOverReplay : public testing_support::ScriptedTest {
  protected:
    void SetUp() override {
        ScriptedTest::SetUp();
        clean();
    }
    void TearDown() override {
        endReplay();
        platform::install(nullptr);
        clean();
        ScriptedTest::TearDown();
    }
    void clean() {
        testing_support::resetGame();
        resetWaveScheduler();
        resetAlienLife();
        resetSoundRegistryForTests();
        KWindow::resetForTests();
    }
    void play() {
        gCurrentLevel = 1;
        initKamikazes();
        doGame(1);
    }
};

TEST_F(GameOverReplay, DeathGameOverAndContinueReplayToTheSameState) {
    std::vector<InputFrame> script = frames(20);
    append(script, frames(60, {testing_support::kKeyLeftShift, 86})); // keypad minus: to 0
    append(script, frames(150, {testing_support::kKeySpace}));        // held through the death
    append(script, frames(30));
    append(script, frames(1, {testing_support::kKeySpace})); // continue
    append(script, frames(60, {testing_support::kKeyRight}));
    os->setScript(script);
    platform::RecordingPlatform recorder(*os);
    platform::install(&recorder);
    beginReplayRecording(recorder);
    play();
    endReplay();
    recorder.finish();
    platform::install(nullptr);
    platform::Replay recorded = recorder.replay();
    ASSERT_GT(recorded.hashFrame, 20u + 60 + 150 + 30 + 30) << "play went on after the continue";

    clean();
    platform::ReplayPlatform player(recorded);
    platform::install(&player);
    beginReplayCheck(player, recorded.hashFrame);
    play();
    endReplay();
    platform::install(nullptr);
    ASSERT_TRUE(replayCheckReached());
    EXPECT_EQ(replayCheckHash(), recorded.stateHash);
}

} // namespace
