// The ending as the player sees it: the last frame fading to black, the chosen style's picture
// with the congratulations text, held fire neither skipping it nor holding it back, and a closing
// window ending it.
#include "aliens/AlienWave.h"
#include "engine/KGraphic.h"
#include "engine/KWindow.h"
#include "engine/platform/Files.h"
#include "game/Ending.h"
#include "game/Game.h"
#include "game/Preferences.h"
#include "game/SoundRegistry.h"
#include "support/GameFixture.h"
#include "support/GameGlTest.h"

#include <cstring>
#include <functional>
#include <map>
#include <string>
#include <vector>

using platform::InputFrame;
using testing_support::inputFrame;
using testing_support::near;
using testing_support::Rgb;

namespace {

const Rgb kStyleColours[3] = {{0, 0, 220}, {220, 120, 0}, {0, 160, 0}};
const Rgb kTextColour{255, 255, 0};
constexpr int kFadeFrames = 99;

std::vector<InputFrame> frames(int count, std::initializer_list<int> keys = {}) {
    return std::vector<InputFrame>(static_cast<size_t>(count), inputFrame(keys, 400, 300));
}

void append(std::vector<InputFrame>& script, const std::vector<InputFrame>& more) {
    script.insert(script.end(), more.begin(), more.end());
}

class Ending : public testing_support::GameGlTest {
  protected:
    void SetUp() override {
        GameGlTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        std::string gfx = data.path() + "/data/gfx/";
        const char* names[3] = {"eagle.bmp", "tiger.bmp", "dragon.bmp"};
        for (int i = 0; i < 3; i++)
            ASSERT_TRUE(testing_support::writeBmp(gfx + names[i], 800, 600,
                                                  solid(800, 600, kStyleColours[i]), true));
        ASSERT_TRUE(testing_support::writeTga(gfx + "congratext.tga", 100, 40,
                                              solid(100, 40, kTextColour)));
    }
    // The last game frame (red), then the ending on the script; at each listed frame the screen is
    // read and checked. The number of frames the ending took.
    int run(short style, const std::vector<InputFrame>& script,
            const std::map<int, std::function<void()>>& checks) {
        cleanUpGame();
        preferences.gameStyle = style;
        testing_support::makeShip(style < 1 || style > 3 ? 1 : style);
        clearScreen(1, 0, 0);
        runChecking(showEnd, script, checks);
        EXPECT_EQ(snd_music, nullptr) << "the music is gone";
        std::string music = lastMusicPath();
        EXPECT_NE(music.find("congrats.ogg"), std::string::npos) << music;
        return os->frameIndex();
    }
};

// Frame n of the script shows what frame n - 1 drew.
TEST_F(Ending, LastFrameFadesOutThenTheStylePictureAndTextShowUntilAPress) {
    struct Case {
        short style;
        int textX;
    };
    for (const Case& c : {Case{1, 280}, Case{2, 20}, Case{3, 20}, Case{7, 20}}) {
        std::vector<InputFrame> script = frames(kFadeFrames + 20);
        int press = static_cast<int>(script.size());
        append(script, frames(4, {testing_support::kKeySpace}));
        append(script, frames(30));
        std::map<int, std::function<void()>> checks = {
            {50,
             [&] {
                 EXPECT_TRUE(near(pixel(400, 300), Rgb{127, 0, 0}, 4)) << pixel(400, 300);
             }},
            {kFadeFrames - 1, [&] { EXPECT_LT(pixel(400, 300).r, 8) << "nearly black"; }},
            {kFadeFrames + 10,
             [&] {
                 Rgb background = c.style == 7 ? Rgb{0, 0, 0} : kStyleColours[c.style - 1];
                 EXPECT_TRUE(near(pixel(400, 300), background, 3))
                     << "style " << c.style << ": " << pixel(400, 300);
                 EXPECT_TRUE(near(pixel(c.textX + 5, 15), kTextColour, 3)) << c.style;
                 EXPECT_TRUE(near(pixel(c.textX + 95, 45), kTextColour, 3)) << c.style;
                 EXPECT_TRUE(near(pixel(c.textX + 5, 55), background, 3)) << "text 40 high";
                 if (c.style == 1) saveScreenshot("ending.png");
             }},
        };
        EXPECT_EQ(run(c.style, script, checks), press) << "ends on the press; the menu ignores it";
    }
}

// Fire held through the end of the last level: the picture shows as soon as the fade is over,
// and only a new press ends the ending.
TEST_F(Ending, HeldFireDoesNotSkipNorHoldBackTheEnding) {
    std::vector<InputFrame> script = frames(kFadeFrames + 30, {testing_support::kKeySpace});
    append(script, frames(10));
    int press = static_cast<int>(script.size());
    append(script, frames(1, {testing_support::kKeySpace}));
    append(script, frames(10));
    auto showsTiger = [&] {
        EXPECT_TRUE(near(pixel(400, 300), kStyleColours[1], 3)) << pixel(400, 300);
    };
    std::map<int, std::function<void()>> checks = {{kFadeFrames + 2, showsTiger},
                                                   {press - 2, showsTiger}};
    EXPECT_EQ(run(2, script, checks), press);
}

// A one-level game from the menu: the level's title leaves, the game is finished, the ending
// shows, and the press that ends it is not taken by the title menu that follows.
TEST_F(Ending, LastLevelLeadsToTheEndingAndBackToTheMenu) {
    auto wave = std::make_unique<CAlienWave>();
    wave->setHeader(480, "Last", 0);
    std::vector<uint8_t> bytes(kWaveFileSize);
    wave->encode(bytes.data());
    ASSERT_TRUE(platform::writeFileAtomically(data.path() + "/data/quiet.wave", bytes.data(),
                                              bytes.size()));
    std::vector<InputFrame> script = frames(40);
    append(script, frames(1, {testing_support::kKeyReturn}));
    append(script, frames(60));
    append(script, frames(1, {testing_support::kKeyReturn}));
    append(script, frames(100));
    os->setScript(script);
    // Idle frames are fed while the game runs; once the ending has shown for 20 frames, fire is
    // held for 40 frames (longer than the menu's fade-in), 60 idle frames follow, and the end of
    // the script closes the window.
    int fed = static_cast<int>(script.size());
    int endingFrame = -1;
    bool pressed = false;
    std::vector<InputFrame> press = frames(40, {testing_support::kKeySpace});
    append(press, frames(60));
    os->onPump = [&] {
        int now = os->frameIndex();
        if (endingFrame < 0 && std::string(lastMusicPath()).find("congrats") != std::string::npos)
            endingFrame = now;
        if (pressed || fed - now > 5 || now > 5000) return;
        pressed = endingFrame >= 0 && now > endingFrame + 20;
        for (const InputFrame& f : pressed ? press : frames(50)) {
            os->appendFrame(f);
            fed++;
        }
    };
    doMenu();
    os->onPump = nullptr;
    ASSERT_GT(endingFrame, 0) << "the ending ran";
    EXPECT_TRUE(pressed);
    EXPECT_EQ(mainShip, nullptr);
    EXPECT_NE(std::string(lastMusicPath()).find("intro"), std::string::npos) << "the menu again";
    readScreen();
    EXPECT_TRUE(near(pixel(10, 10), Rgb{255, 255, 255}, 2)) << "still in the menu, not the style "
                                                               "screen: "
                                                            << pixel(10, 10);
}

// The fade stops at once; the music still starts and the picture is drawn once.
TEST_F(Ending, ClosingTheWindowEndsTheEnding) {
    EXPECT_EQ(run(1, frames(20), {}), 21);
    EXPECT_TRUE(KWindow::isQuit());
}

} // namespace
