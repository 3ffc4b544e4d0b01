// The options screen as the player sees it: the picture, the grey markers of both volumes, the
// difficulty and the scene where the picture's labels are, following the clicks, and the focus
// mark following the keys.
#include "game/Game.h"
#include "game/Options.h"
#include "game/Preferences.h"
#include "support/GameFixture.h"
#include "support/GameGlTest.h"

#include <algorithm>
#include <functional>
#include <map>
#include <string>
#include <vector>

using platform::InputFrame;
using testing_support::inputFrame;
using testing_support::near;
using testing_support::Rgb;

namespace {

const Rgb kPictureColour{0, 0, 200};
const Rgb kMarkerGrey{128, 128, 128};

class OptionsScreen : public testing_support::GameGlTest {
  protected:
    void SetUp() override {
        GameGlTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        std::vector<uint8_t> rgba;
        for (int i = 0; i < 800 * 600; i++) rgba.insert(rgba.end(), {0, 0, 200, 255});
        ASSERT_TRUE(
            testing_support::writeBmp(data.path() + "/data/gfx/options.bmp", 800, 600, rgba, true));
        preferences = defaultPreferences();
        surf_mouse = nullptr;
    }
    // Marker centres that show grey; every other listed centre shows the picture.
    void expectMarkers(const char* when, const std::vector<std::pair<int, int>>& grey) {
        const std::pair<int, int> all[] = {{550, 177}, {517, 239}, {440, 177}, {364, 411},
                                           {457, 411}, {553, 411}, {395, 520}, {515, 520}};
        for (auto [x, y] : all) {
            bool marked = std::find(grey.begin(), grey.end(), std::make_pair(x, y)) != grey.end();
            EXPECT_TRUE(near(pixel(x, y), marked ? kMarkerGrey : kPictureColour, 3))
                << when << " at " << x << "," << y << ": " << pixel(x, y);
        }
    }
};

// A frame shows what the previous frame drew.
TEST_F(OptionsScreen, MarkersShowTheSettingsAndFollowClicks) {
    std::vector<InputFrame> script(15, inputFrame({}, 0, 0));
    for (auto [x, y] : {std::pair{550, 380}, {500, 500}, {437, 180}}) {
        script.push_back(inputFrame({}, x, y, true));
        script.push_back(inputFrame({}, x, y));
    }
    script.insert(script.end(), 5, inputFrame({}, 0, 0));
    script.push_back(inputFrame({}, 700, 550, true));
    script.insert(script.end(), 5, inputFrame({}, 700, 550));
    runChecking(
        doOptions, script,
        {{14,
          [&] {
              // Defaults: music 100 (the marker stops at x 545), effects 80, difficulty
              // 2, scene 1.
              expectMarkers("defaults", {{550, 177}, {517, 239}, {457, 411}, {395, 520}});
              saveScreenshot("options.png");
          }},
         {22, [&] {
              // Difficulty 3, scene 2, music 42 (x 437).
              expectMarkers("after clicks", {{440, 177}, {517, 239}, {553, 411}, {515, 520}});
          }}});
    EXPECT_EQ(preferences.musicVolume, 42);
}

// The gold focus frame starts on the music and moves with Down, on the frame after the press.
TEST_F(OptionsScreen, FocusMarkFollowsTheKeys) {
    const Rgb gold{255, 199, 64};
    struct Mark {
        const char* control;
        int x, y; // a point of its frame's gold band
    };
    const Mark marks[] = {{"music", 400, 160}, {"difficulty", 460, 308}, {"back", 736, 515}};
    auto expectFocus = [&](const char* focused) {
        for (const Mark& m : marks)
            EXPECT_EQ(near(pixel(m.x, m.y), gold, 3), std::string(m.control) == focused)
                << focused << " focused; " << m.control << ": " << pixel(m.x, m.y);
    };
    std::vector<InputFrame> script(15, inputFrame({}, 0, 0));
    for (int i = 0; i < 4; i++) {
        script.push_back(inputFrame({testing_support::kKeyDown}, 0, 0));
        script.push_back(inputFrame({}, 0, 0));
    }
    script.insert(script.end(), 5, inputFrame({testing_support::kKeyEscape}, 0, 0));
    runChecking(doOptions, script,
                {{14, [&] { expectFocus("music"); }},
                 {19, [&] { expectFocus("difficulty"); }},
                 {23, [&] {
                      expectFocus("back");
                      saveScreenshot("options-focus-back.png");
                  }}});
}

} // namespace
