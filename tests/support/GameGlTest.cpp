// The game's real-rendering fixture: test pictures in a data folder of its own, and the loop hook.
#include "support/GameGlTest.h"

#include "aliens/AlienWave.h"
#include "engine/KMiscTools.h"
#include "engine/KText.h"
#include "engine/KWindow.h"
#include "engine/platform/Files.h"
#include "game/Fonts.h"
#include "game/Game.h"
#include "support/GameFixture.h"

#include <cstdio>
#include <memory>

namespace testing_support {

namespace {

std::function<void(int)> gOnFrame;
int gFrames = 0;

void afterFrame() {
    gFrames++;
    if (gOnFrame) gOnFrame(gFrames);
}

void paintColumn(std::vector<uint8_t>& rgba, int width, int height, int column, const Rgb& colour) {
    for (int y = 0; y < height; y++) {
        size_t at = (static_cast<size_t>(y) * static_cast<size_t>(width) + column) * 4;
        rgba[at] = static_cast<uint8_t>(colour.r);
        rgba[at + 1] = static_cast<uint8_t>(colour.g);
        rgba[at + 2] = static_cast<uint8_t>(colour.b);
    }
}

void writePictures(const std::string& folder) {
    ASSERT_TRUE(platform::makeDirectories(folder));
    auto put = [&](const char* name, int w, int h, const std::vector<uint8_t>& rgba) {
        ASSERT_TRUE(writeTga(folder + "/" + name, w, h, rgba)) << name;
    };
    put("shippy.tga", 46, 210, solid(46, 210, kShipColour));
    put("weapons.tga", 512, 256, solid(512, 256, {0, 0, 0}, 0));
    put("bar1.tga", 8, 8, solid(8, 8, {255, 255, 255}));
    auto jungle = solid(200, 100, kJungleColour);
    paintColumn(jungle, 200, 100, 100, kJungleMark);
    put("jungle.tga", 200, 100, jungle);
    put("marine.tga", 100, 100, solid(100, 100, kMarineColour));
    put("water.tga", 100, 50, solid(100, 50, {0, 0, 0}, 0));
    put("lava.tga", 100, 100, solid(100, 100, kLavaColour));
    auto volcano = solid(100, 100, kVolcanoColour);
    for (int y = 0; y < 100; y++)
        for (int x = 50; x < 100; x++) volcano[(static_cast<size_t>(y) * 100 + x) * 4 + 3] = 0;
    put("volcano.tga", 100, 100, volcano);
    put("planet1.tga", 800, 512, solid(800, 512, kPlanetColour));
    put("planet2.tga", 512, 512, solid(512, 512, {0, 0, 0}, 0));
    put("mouse.tga", 16, 16, solid(16, 16, {255, 255, 255}));
    // The game's own text font and pause notice, so titles, the score and the pause read as
    // they do in play.
    for (const char* name : {"trebuchet.tga", "paused.tga"}) {
        std::vector<uint8_t> bytes;
        std::string source = std::string(VELUNOR_TEST_BINARY_DIR) + "/data/gfx/" + name;
        ASSERT_TRUE(platform::readWholeFile(source, bytes, 64u << 20)) << source;
        ASSERT_TRUE(platform::writeFileAtomically(folder + "/" + name, bytes.data(), bytes.size()));
    }
}

// One level whose only layer waits far beyond any test: the title and the background run, no
// alien comes, and the level never ends.
void writeQuietLevel(const std::string& root) {
    std::string levels = root + "/data/levels/scene1/";
    for (const char* style : {"eagle", "tiger", "dragon"}) {
        ASSERT_TRUE(platform::makeDirectories(levels + style));
        std::string ini = "[DATA]\nL1=data\\quiet.wave\nD1=2000\nK1=0\nB1=0\nS1=0\n";
        ASSERT_TRUE(
            platform::writeFileAtomically(levels + style + "/levels.ini", ini.data(), ini.size()));
    }
    auto wave = std::make_unique<CAlienWave>();
    wave->setHeader(480, "Quiet", 1);
    wave->getLayerPtr(0)->triggerPos = -1000; // the wave clock stops at -1
    std::vector<uint8_t> bytes(kWaveFileSize);
    wave->encode(bytes.data());
    ASSERT_TRUE(
        platform::writeFileAtomically(root + "/data/quiet.wave", bytes.data(), bytes.size()));
}

} // namespace

void GameGlTest::SetUp() {
    GlTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    writePictures(data.path() + "/data/gfx");
    writeQuietLevel(data.path());
    cleanUpGame();
    os->setQuitWhenScriptEnds(true);
    gFrames = 0;
    gGameFrameHook = afterFrame;
}

void GameGlTest::cleanUpGame() {
    resetGame();
    KWindow::_quit = false; // the last game ended with the script's quit
    std::snprintf(KMiscTools::currentAppPath, sizeof(KMiscTools::currentAppPath), "%s",
                  data.path().c_str());
    KMiscTools::setFileSource(true);
}

void GameGlTest::TearDown() {
    gOnFrame = nullptr;
    resetGame();
    GlTest::TearDown();
}

void GameGlTest::runGame(short style, const std::function<void(int frame)>& onFrame) {
    gOnFrame = onFrame;
    gFrames = 0;
    gGameFinished = false; // as playGame starts a game
    gCurrentLevel = 1;
    if (!text_score)
        text_score = new KText(KMiscTools::makeFilePath("data\\gfx\\trebuchet.tga"), theTextFont);
    gGameFrameHook = afterFrame;
    doGame(style);
    gOnFrame = nullptr;
}

} // namespace testing_support
