// M mutes and unmutes every sound for the run: the device hears silence, while the volumes in
// use and in the preferences file stay as they were.
#include "engine/KSound.h"
#include "engine/KWindow.h"
#include "engine/platform/Platform.h"
#include "game/Entry.h"
#include "game/Preferences.h"
#include "game/SoundRegistry.h"
#include "support/GameFixture.h"
#include "support/TestPlatform.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

using platform::InputFrame;
using namespace testing_support;

namespace {

constexpr int kMenuSettled = 40;

std::vector<InputFrame> frames(int count, std::initializer_list<int> keys = {}) {
    return std::vector<InputFrame>(static_cast<size_t>(count), inputFrame(keys, 0, 0));
}

void append(std::vector<InputFrame>& script, const std::vector<InputFrame>& more) {
    script.insert(script.end(), more.begin(), more.end());
}

// M held for `count` frames, with the keyboard's repeated presses on every frame after the first.
std::vector<InputFrame> holdM(int count) {
    std::vector<InputFrame> held = frames(count, {kKeyM});
    for (size_t i = 1; i < held.size(); i++)
        held[i].events.push_back(platform::Event{platform::EventKind::KeyDown, kKeyM});
    return held;
}

class MuteTest : public FrontEndTest {};

// Through the title menu with its music playing: a press of M silences the device (held, its
// repeats do not unmute), the next press brings the sound back, and quitting saves the stored
// volumes untouched.
TEST_F(MuteTest, MTogglesTheSoundAndLeavesTheVolumesAlone) {
    preferences.musicVolume = 60;
    preferences.effectsVolume = 40;
    ASSERT_TRUE(savePrefs());
    preferences = defaultPreferences();

    std::vector<InputFrame> script = frames(kMenuSettled);
    const int mutedAt = static_cast<int>(script.size());
    append(script, holdM(20));
    append(script, frames(40));
    const int unmutedAt = static_cast<int>(script.size());
    append(script, holdM(1));
    append(script, frames(40));
    for (int key : {kKeyDown, kKeyDown, kKeyReturn}) { // quit
        append(script, frames(1, {key}));
        append(script, frames(1));
    }
    append(script, frames(60));
    os->setScript(script);
    os->audioDeviceWorks = true;

    std::vector<int16_t> audio(2 * 529);
    std::vector<int> peaks;         // the loudest sample the device heard on each frame
    std::vector<bool> muted;        // and whether the game was muted then
    std::vector<long> musicVolumes; // the master music volume in use
    os->onPump = [&] {
        int frame = os->frameIndex();
        if (frame < 0 || frame < static_cast<int>(peaks.size())) return; // once a frame
        os->renderAudio(audio.data(), 529);
        int peak = 0;
        for (int16_t sample : audio) peak = std::max(peak, std::abs(static_cast<int>(sample)));
        peaks.push_back(peak);
        muted.push_back(KSound::isMuted());
        musicVolumes.push_back(KSound::masterMusicVolume);
    };
    EXPECT_TRUE(runGame());
    os->onPump = nullptr;

    ASSERT_GT(static_cast<int>(peaks.size()), unmutedAt + 40);
    auto loudest = [&](int from, int to) {
        return *std::max_element(peaks.begin() + from, peaks.begin() + to);
    };
    EXPECT_GT(loudest(mutedAt - 20, mutedAt), 0) << "the menu's music is heard first";
    EXPECT_EQ(loudest(mutedAt + 1, unmutedAt), 0) << "silent while muted, M held or not";
    EXPECT_TRUE(std::all_of(muted.begin() + mutedAt + 1, muted.begin() + unmutedAt,
                            [](bool m) { return m; }));
    EXPECT_FALSE(muted[static_cast<size_t>(unmutedAt) + 1]);
    EXPECT_GT(loudest(unmutedAt + 1, unmutedAt + 40), 0) << "heard again after the second press";
    EXPECT_TRUE(std::all_of(musicVolumes.begin(), musicVolumes.end(),
                            [](long volume) { return volume == 60; }));

    preferences = defaultPreferences();
    loadPrefs();
    EXPECT_EQ(preferences.musicVolume, 60);
    EXPECT_EQ(preferences.effectsVolume, 40);
}

// Each press toggles once: the keyboard's repeats while M is held do not, nor do other keys; a
// focus lost while M is down (its release unseen) lets the next press count.
TEST_F(MuteTest, OnlyAFreshPressOfMToggles) {
    using platform::Event;
    using platform::EventKind;
    const Event mDown{EventKind::KeyDown, kKeyM}, mUp{EventKind::KeyUp, kKeyM};
    const Event pDown{EventKind::KeyDown, kKeyP}, focusLost{EventKind::FocusLost};
    struct Case {
        const char* name;
        std::vector<Event> events;
        bool muted;
    };
    const Case cases[] = {
        {"one press", {mDown, mUp}, true},
        {"held with repeats", {mDown, mDown, mDown}, true},
        {"two presses", {mDown, mUp, mDown, mUp}, false},
        {"another key", {pDown}, false},
        {"release unseen, focus lost", {mDown, focusLost, mDown}, false},
    };
    for (const Case& c : cases) {
        clean();
        for (const Event& event : c.events) muteKeyEvent(event);
        EXPECT_EQ(KSound::isMuted(), c.muted) << c.name;
    }
}

} // namespace
