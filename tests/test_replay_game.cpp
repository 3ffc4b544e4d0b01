// Whole runs replayed: a recorded run of the real game plays back to the state it was recorded
// in, whatever machine replays it.
#include "engine/KGraphic.h"
#include "engine/KMiscTools.h"
#include "engine/KSound.h"
#include "engine/KWindow.h"
#include "engine/platform/Replay.h"
#include "game/Entry.h"
#include "game/Game.h"
#include "game/Preferences.h"
#include "game/Replays.h"
#include "game/SoundRegistry.h"
#include "support/GameFixture.h"
#include "support/TestPlatform.h"

#include <cstdlib>
#include <fstream>
#include <initializer_list>
#include <string>
#include <vector>

using platform::Replay;

namespace {

// Every process-wide value a run touches back to its start, and the user's files in a folder of
// the test's own (a stored difficulty would change the game).
class WholeRun : public ::testing::Test {
  protected:
    void SetUp() override {
        setenv("XDG_DATA_HOME", home.path().c_str(), 1);
        KGraphic::resetForTests();
        KMiscTools::resetForTests();
        resetSoundRegistryForTests();
        startAsANewProgram();
    }
    // The game's process-wide values as a program that has just started finds them: a replay
    // that follows another run in this process must not inherit its counters.
    static void startAsANewProgram() {
        testing_support::resetGame();
        resetProcessCounters();
    }
    void TearDown() override {
        endReplay();
        platform::install(nullptr);
        testing_support::resetGame();
        KWindow::resetForTests();
        unsetenv("XDG_DATA_HOME");
    }
    enum class Sound { None, LateThread, Working };
    // Plays the replay through the whole program; the state hash at its recorded frame. With a
    // working device the audio is pulled every frame; a late thread never pulls any.
    uint64_t play(const Replay& replay, Sound sound = Sound::None) {
        platform::ReplayPlatform player(replay);
        player.scripted().audioDeviceWorks = sound != Sound::None;
        std::vector<int16_t> audio(2 * 529);
        if (sound == Sound::Working)
            player.scripted().onPump = [&] { player.scripted().renderAudio(audio.data(), 529); };
        platform::install(&player);
        beginReplayCheck(player, replay.hashFrame);
        runGame(false);
        endReplay();
        platform::install(nullptr);
        EXPECT_TRUE(replayCheckReached()) << "the run ended before frame " << replay.hashFrame;
        return replayCheckHash();
    }

    testing_support::TempDir home;
};

// Recorded with "velunor --record tests/replays/first-contact.vrp": through the title menu and the
// style screen, then level 1 with keys, mouse, fire, the shield and a pause. A change to the rules
// of play changes the state it reaches: record it again then, and say so in the change.
TEST_F(WholeRun, CommittedReplayReachesItsRecordedState) {
    Replay replay;
    std::string path = std::string(VELUNOR_TEST_SOURCE_DIR) + "/tests/replays/first-contact.vrp";
    ASSERT_TRUE(platform::loadReplay(path.c_str(), replay));
    ASSERT_GE(replay.frames.size(), 2000u);
    ASSERT_GE(replay.hashFrame, 2000u);
    for (Sound sound : {Sound::None, Sound::LateThread, Sound::Working}) {
        SCOPED_TRACE(static_cast<int>(sound));
        startAsANewProgram();
        EXPECT_EQ(play(replay, sound), replay.stateHash) << "the same game, heard or not";
    }
}

// A run recorded here from scripted input plays back to the same state, and a replay whose input
// was altered reaches another one.
TEST_F(WholeRun, RecordedRunReplaysAndAlteredInputDoesNot) {
    platform::ScriptedPlatform source;
    // Through the menu (play once the logo is in) and the style screen (eagle, on the left)
    // first: those frames are part of the recording too.
    std::vector<platform::InputFrame> script;
    auto hold = [&](int count, std::initializer_list<int> keys, int x, int y) {
        for (int i = 0; i < count; i++) script.push_back(testing_support::inputFrame(keys, x, y));
    };
    hold(40, {}, 400, 300);
    hold(1, {testing_support::kKeyReturn}, 400, 300);
    hold(60, {}, 100, 300);
    hold(1, {testing_support::kKeyReturn}, 100, 300);
    const uint32_t menuFrames = static_cast<uint32_t>(script.size());
    for (int f = 0; f < 600; f++) {
        int key = (f / 40) % 3 == 0 ? testing_support::kKeyRight : testing_support::kKeyLeft;
        script.push_back(
            testing_support::inputFrame({key}, 400 + (f % 200 < 5 ? f : 0), 300, f % 50 < 10));
    }
    source.setScript(script);
    // Recorded with sound, replayed without.
    source.audioDeviceWorks = true;
    std::vector<int16_t> audio(2 * 529);
    source.onPump = [&] { source.renderAudio(audio.data(), 529); };
    platform::RecordingPlatform recorder(source);
    platform::install(&recorder);
    beginReplayRecording(recorder);
    runGame(false);
    endReplay();
    recorder.finish();
    platform::install(nullptr);
    Replay recorded = recorder.replay();
    ASSERT_GE(recorded.hashFrame, menuFrames + 590u);
    EXPECT_EQ(preferences.gameStyle, 1);

    startAsANewProgram();
    EXPECT_EQ(play(recorded), recorded.stateHash);

    Replay altered = recorded;
    altered.frames[menuFrames + 580].keys.flip(testing_support::kKeyUp);
    startAsANewProgram();
    EXPECT_NE(play(altered), recorded.stateHash);
}

// The stored options (game style, difficulty) would steer a run through the style screen and
// the levels: recording and replaying start from the defaults and leave the file as it was.
TEST_F(WholeRun, StoredOptionsNeitherSteerNorTakeARecordedRun) {
    auto storeOptions = [](int16_t style, int16_t level) {
        preferences = defaultPreferences();
        preferences.gameStyle = style;
        preferences.difficultyLevel = level;
        preferences.highScores[0][0][0] = 5150 + style;
        ASSERT_TRUE(savePrefs());
    };
    std::string file = home.path() + "/run.vrp";
    char program[] = "velunor", record[] = "--record", replay[] = "--replay";
    char* recordArgs[] = {program, record, file.data()};
    char* replayArgs[] = {program, replay, file.data()};

    storeOptions(3, 3);
    platform::ScriptedPlatform source;
    std::vector<platform::InputFrame> script;
    auto hold = [&](int count, std::initializer_list<int> keys) {
        for (int i = 0; i < count; i++) script.push_back(testing_support::inputFrame(keys, 50, 50));
    };
    hold(40, {});
    hold(1, {testing_support::kKeyReturn});
    hold(60, {});
    hold(1, {testing_support::kKeyRight}); // eagle to tiger; from a stored dragon it would stay
    hold(1, {testing_support::kKeyReturn});
    hold(300, {testing_support::kKeyLeft});
    source.setScript(script);
    platform::install(&source);
    ASSERT_EQ(velunorMain(3, recordArgs), 0);
    platform::install(nullptr);
    EXPECT_TRUE(source.dialog.calls.empty()) << "a recorded run never shows the launcher";
    EXPECT_EQ(preferences.gameStyle, 2);
    loadPrefs();
    EXPECT_EQ(preferences.gameStyle, 3) << "the file is left alone";
    EXPECT_EQ(preferences.highScores[0][0][0], 5153);

    startAsANewProgram();
    storeOptions(1, 1);
    platform::ScriptedPlatform video;
    platform::install(&video);
    EXPECT_EQ(velunorMain(3, replayArgs), 0) << "same game whatever is stored";
    platform::install(nullptr);
    EXPECT_TRUE(video.dialog.calls.empty()) << "a replayed run never shows the launcher";
}

// Options changed inside a recorded run (an easier game) are part of the run: the replay takes
// the same way through the options screen to the same state, and neither run writes the file.
TEST_F(WholeRun, OptionsChangedDuringARecordedRunReplayWithoutTouchingTheFile) {
    std::string file = home.path() + "/options.vrp";
    std::string prefsFile = home.path() + "/velunor/preferences.raw";
    char program[] = "velunor", record[] = "--record", replay[] = "--replay";
    char* recordArgs[] = {program, record, file.data()};
    char* replayArgs[] = {program, replay, file.data()};

    std::vector<platform::InputFrame> script;
    auto hold = [&](int count, std::initializer_list<int> keys, int x = 50, int y = 50,
                    bool left = false) {
        for (int i = 0; i < count; i++)
            script.push_back(testing_support::inputFrame(keys, x, y, left));
    };
    hold(40, {});
    hold(1, {testing_support::kKeyDown});
    hold(1, {testing_support::kKeyReturn}); // options
    hold(12, {});
    hold(1, {}, 360, 380, true); // difficulty 1
    hold(1, {}, 360, 380);
    hold(1, {}, 700, 550, true); // back
    hold(30, {}, 700, 550);
    hold(1, {testing_support::kKeyUp});
    hold(1, {testing_support::kKeyReturn}); // play
    hold(60, {});
    hold(1, {testing_support::kKeyReturn});
    hold(300, {testing_support::kKeyLeft});
    platform::ScriptedPlatform source;
    source.setScript(script);
    platform::install(&source);
    ASSERT_EQ(velunorMain(3, recordArgs), 0);
    platform::install(nullptr);
    EXPECT_EQ(preferences.difficultyLevel, 1) << "the options screen was used";

    startAsANewProgram();
    preferences = defaultPreferences();
    platform::ScriptedPlatform video;
    platform::install(&video);
    EXPECT_EQ(velunorMain(3, replayArgs), 0) << "the replay reaches the recorded state";
    platform::install(nullptr);
    EXPECT_EQ(preferences.difficultyLevel, 1);
    EXPECT_FALSE(std::ifstream(prefsFile).good()) << "no preferences file was written";
}

} // namespace
