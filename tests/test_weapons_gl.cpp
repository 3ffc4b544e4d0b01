// The weapons, the energy bar and the game-over screen on a real screen: shots drawn where they
// fly, lasers cut at the ship's nose, homing beams from each ship, the bar's fill, and a whole game
// through the game loop that fires every weapon, dies, continues, and dies again.
#include "aliens/AlienWave.h"
#include "aliens/WaveScheduler.h"
#include "game/Game.h"
#include "game/Preferences.h"
#include "ship/CParticles.h"
#include "ship/CShip.h"
#include "support/GameFixture.h"
#include "support/GameGlTest.h"

#include <algorithm>
#include <map>
#include <string>
#include <vector>

using platform::InputFrame;
using testing_support::inputFrame;
using testing_support::Rgb;

namespace {

constexpr int kKeyPadMinus = 86;
constexpr int kKeyPadPlus = 87;

// Sprite colours painted into the test weapons picture, one per kind of shot.
const Rgb kBulletColour{255, 0, 0};
const Rgb kStrongColour{255, 0, 128};
const Rgb kRazorColour{128, 0, 255};
const Rgb kFireBallColour{255, 0, 255};
const Rgb kLaserColour{0, 0, 255};
const Rgb kMiniLaserColour{128, 0, 128};
const Rgb kGlowColour{255, 255, 255};
const Rgb kBarFrameColour{0, 0, 160};
const Rgb kBarFillColour{0, 255, 0};
const Rgb kGameOverColour{200, 60, 40};

struct Sprite {
    int left, top, right, bottom;
    Rgb colour;
};

const Sprite kSprites[] = {
    {5, 33, 11, 43, kBulletColour},   {23, 31, 31, 50, kStrongColour},
    {88, 7, 119, 77, kRazorColour},   {60, 156, 76, 187, kFireBallColour},
    {166, 4, 176, 175, kLaserColour}, {189, 17, 196, 76, kMiniLaserColour},
    {21, 235, 41, 257, kGlowColour},
};

Rgb colourOfShot(const sShipShot& shot) {
    for (const Sprite& s : kSprites)
        if (s.left == static_cast<int>(shot.srcLeft) && s.top == static_cast<int>(shot.srcTop))
            return s.colour;
    return Rgb{};
}

void paint(std::vector<uint8_t>& rgba, int width, int left, int top, int right, int bottom,
           const Rgb& colour) {
    for (int y = top; y < bottom; y++)
        for (int x = left; x < right; x++) {
            size_t at = (static_cast<size_t>(y) * static_cast<size_t>(width) + x) * 4;
            rgba[at] = static_cast<uint8_t>(colour.r);
            rgba[at + 1] = static_cast<uint8_t>(colour.g);
            rgba[at + 2] = static_cast<uint8_t>(colour.b);
            rgba[at + 3] = 255;
        }
}

class WeaponsGl : public testing_support::GameGlTest {
  protected:
    void SetUp() override {
        GameGlTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        std::string gfx = data.path() + "/data/gfx/";
        std::vector<uint8_t> weapons(512 * 256 * 4, 0);
        for (const Sprite& s : kSprites)
            paint(weapons, 512, s.left, s.top, s.right, s.bottom, s.colour);
        ASSERT_TRUE(testing_support::writeTga(gfx + "weapons.tga", 512, 256, weapons));
        std::vector<uint8_t> bar(800 * 120 * 4, 0);
        paint(bar, 800, 0, 20, 800, 60, kBarFillColour);
        paint(bar, 800, 0, 60, 800, 120, kBarFrameColour);
        ASSERT_TRUE(testing_support::writeTga(gfx + "bar1.tga", 800, 120, bar));
        std::vector<uint8_t> over(800 * 600 * 4, 0);
        paint(over, 800, 0, 0, 800, 600, kGameOverColour);
        ASSERT_TRUE(testing_support::writeBmp(gfx + "gameover.bmp", 800, 600, over, false));
        resetWaveScheduler();
    }
    void TearDown() override {
        resetWaveScheduler();
        GameGlTest::TearDown();
    }
    // The ship made as the game makes it, at a place of the test's choice.
    void shipAt(float x, float y) {
        testing_support::makeShip(1);
        mainShip->x = x;
        mainShip->y = y;
    }
    // Pixels of one shot's rectangle that show at least its sprite's colour (overlapping shots
    // add up).
    int shotPixels(const sShipShot& shot, const Rgb& colour, float height) const {
        int x = static_cast<int>(shot.x), y = static_cast<int>(shot.y);
        int covered = 0;
        for (int py = y; py < y + static_cast<int>(height); py++)
            for (int px = x; px < x + static_cast<int>(shot.width); px++)
                covered += covers(pixel(px, py), colour) ? 1 : 0;
        return covered;
    }
    static bool covers(const Rgb& seen, const Rgb& colour) {
        return seen.r >= colour.r - 8 && seen.g >= colour.g - 8 && seen.b >= colour.b - 8;
    }
};

// One volley of each weapon, moved and drawn for a frame on a black screen: every shot shows its
// sprite at its own place.
TEST_F(WeaponsGl, EveryWeaponDrawsItsShotsWhereTheyFly) {
    struct Case {
        const char* name;
        float energy;
        int shots; // all pools
    };
    const Case cases[] = {{"bullets", 24.5f, 4},
                          {"strong", 36, 6},
                          {"razor", 40, 1},
                          {"lasers", 57, 4},
                          {"fireballs", 80, 3}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        shipAt(300, 400);
        mainShip->energy = c.energy;
        mainShip->displayBar();
        mainShip->fireBullet();
        clearScreen(0, 0, 0);
        mainShip->doTheAmmo();
        readScreen();
        saveScreenshot(std::string("weapons-") + c.name + ".png");
        int seen = 0;
        auto check = [&](const sShipShot* pool, int size, float height) {
            for (int i = 0; i < size; i++) {
                if (!pool[i].active) continue;
                seen++;
                Rgb colour = colourOfShot(pool[i]);
                int visible = static_cast<int>(pool[i].width) * static_cast<int>(height);
                EXPECT_EQ(shotPixels(pool[i], colour, height), visible)
                    << "shot " << i << " at " << pool[i].x << "," << pool[i].y;
                int middle = static_cast<int>(pool[i].x + pool[i].width / 2);
                EXPECT_FALSE(covers(pixel(middle, static_cast<int>(pool[i].y) - 1), colour))
                    << "nothing above shot " << i;
            }
        };
        check(mainShip->shots, 60, mainShip->shots[0].height);
        check(mainShip->fireBalls, 11, 31);
        check(mainShip->miniLasers, 8, 59);
        // Lasers are cut at the ship's nose (y + 10): only the part above it shows.
        check(mainShip->lasers, 4, 410 - mainShip->lasers[0].y);
        EXPECT_EQ(seen, c.shots);
        testing_support::resetGame();
        resetWaveScheduler();
    }
}

// A fresh laser shows only above the ship's nose; once it has climbed past, all of it shows.
TEST_F(WeaponsGl, LaserIsCutAtTheShipsNoseUntilItClearsIt) {
    shipAt(300, 400);
    mainShip->energy = 52;
    mainShip->displayBar();
    mainShip->fireBullet();
    std::vector<int> laserRows;
    for (int frame = 1; frame <= 27; frame++) {
        clearScreen(0, 0, 0);
        mainShip->doTheAmmo();
        readScreen();
        if (frame == 1) {
            saveScreenshot("weapons-laser-at-nose.png");
            EXPECT_TRUE(near(pixel(316, 409), kLaserColour, 4));
            EXPECT_FALSE(near(pixel(316, 411), kLaserColour, 4));
        }
        int rows = 0;
        for (int y = 0; y < 600; y++) rows += near(pixel(316, y), kLaserColour, 4) ? 1 : 0;
        laserRows.push_back(rows);
    }
    const sShipShot& laser = mainShip->lasers[0];
    EXPECT_EQ(laserRows[0], 410 - 389) << "from its top at 389 down to the nose at 410";
    EXPECT_EQ(laserRows[24], 410 - (389 - 24 * 6));
    EXPECT_EQ(laserRows[26], 171) << "whole once clear of the ship";
    EXPECT_FALSE(laser.attached);
}

// With the docked second ship, beams 5 to 9 leave from 41 pixels further right; every beam
// starts with a glow on its ship's gun.
TEST_F(WeaponsGl, TruxtonBeamsLeaveFromEachShip) {
    for (bool doubleShip : {false, true}) {
        shipAt(500, 400);
        mainShip->doubleShip = doubleShip;
        mainShip->shipCount = doubleShip ? 2 : 1;
        alienWave.setHeader(480, "Test", 1);
        sAlien& alien = alienWave.getLayerPtr(0)->aliens[0];
        alien = sAlien{};
        alien.type = 4;
        alien.alive = 1;
        alien.pathPos = 1;
        alien.x = 150;
        alien.y = 80;
        alien.width = alien.height = 40;
        alien.life = 1000;
        os->setScript({inputFrame({testing_support::kKeySpace}, 400, 300)});
        mainShip->energy = 99;
        mainShip->displayBar();
        ASSERT_TRUE(mainShip->truxtonOn);
        for (int frame = 0; frame < 30; frame++) {
            clearScreen(0, 0, 0);
            mainShip->doTruxton();
        }
        readScreen();
        saveScreenshot(doubleShip ? "weapons-truxton-double.png" : "weapons-truxton.png");
        auto lit = [&](int x, int y) { return countNear(x, y, x + 20, y + 22, kGlowColour, 60); };
        EXPECT_EQ(lit(514, 416), 440) << "the ship's own gun";
        if (doubleShip)
            EXPECT_EQ(lit(555, 416), 440) << "the second ship's gun";
        else
            EXPECT_LT(lit(555, 416), 440);
        EXPECT_GT(countNear(150, 80, 190, 120, kGlowColour, 60), 100)
            << "the beams reach the alien";
        EXPECT_LT(alien.life, 1000);
        testing_support::resetGame();
        resetWaveScheduler();
    }
}

// The fill's right end stops at 790 although the weapon goes by the bar up to 799.
TEST_F(WeaponsGl, BarFillStopsShortOfTheFrame) {
    shipAt(300, 400);
    struct Case {
        float energy;
        int fillEnd;
    };
    for (Case c : {Case{100, 790}, Case{50, 400}, Case{20, 160}}) {
        clearScreen(0, 0, 0);
        mainShip->energy = c.energy;
        mainShip->displayBar();
        readScreen();
        EXPECT_EQ(pixel(c.fillEnd - 1, 580), kBarFillColour) << c.energy;
        EXPECT_EQ(pixel(c.fillEnd + 1, 580), kBarFrameColour) << c.energy;
        EXPECT_EQ(pixel(2, 580), kBarFrameColour);
        EXPECT_EQ(pixel(400, 545), kBarFrameColour);
    }
    EXPECT_EQ(mainShip->weaponKind, 0);
}

// Every frame of the whole-game script keeps the pointer still at (200, 450): the ship sits there,
// clear of the level title.
std::vector<InputFrame> hold(int count, std::initializer_list<int> keys) {
    return std::vector<InputFrame>(static_cast<size_t>(count), inputFrame(keys, 200, 450));
}

// Scripted frames of a whole game, by phase; the index of each phase's first frame.
struct GameScript {
    std::vector<InputFrame> frames;
    std::map<std::string, int> at;
    void add(const std::string& phase, const std::vector<InputFrame>& more) {
        if (!phase.empty()) at[phase] = static_cast<int>(frames.size());
        frames.insert(frames.end(), more.begin(), more.end());
    }
    // Shift with keypad plus for the given frames, then a short press of fire, and time for the
    // shots to leave (those still flying would count against the next weapon's budget).
    void raiseThenFire(const std::string& phase, int count) {
        add("", hold(count, {testing_support::kKeyLeftShift, kKeyPadPlus}));
        add(phase, hold(3, {testing_support::kKeySpace}));
        add("", hold(80, {}));
    }
};

// The whole game through the game loop: each weapon in turn (energy raised with Shift and keypad
// plus, about 0.495 a frame with the shield's drain), the truxton laser kept on the way down,
// death with fire held, the game-over screen, a continue, and a second death left with Escape.
TEST_F(WeaponsGl, WholeGameFiresEveryWeaponDiesContinuesAndEnds) {
    GameScript script;
    script.add("start", hold(25, {}));
    script.add("bullets", hold(3, {testing_support::kKeySpace}));
    script.add("", hold(80, {}));
    script.raiseThenFire("strong", 21);    // energy about 30.4
    script.raiseThenFire("razor", 21);     // about 40.8
    script.raiseThenFire("lasers", 33);    // about 57.1
    script.raiseThenFire("fireballs", 30); // about 72
    script.add("raise", hold(60, {testing_support::kKeyLeftShift, kKeyPadPlus}));
    script.add("truxton", hold(40, {testing_support::kKeySpace}));
    script.add("lower", hold(25, {testing_support::kKeyLeftShift, kKeyPadMinus}));
    script.add("fire while high", hold(2, {testing_support::kKeySpace}));
    script.add("", hold(2, {}));
    script.add("to zero", hold(200, {testing_support::kKeyLeftShift, kKeyPadMinus}));
    // Fire held through the death and into the game-over screen, let go, pressed again.
    script.add("dying", hold(150, {testing_support::kKeySpace}));
    script.add("released", hold(40, {}));
    script.add("continue", hold(1, {testing_support::kKeySpace}));
    script.add("second game", hold(30, {}));
    script.add("give up", hold(1, {testing_support::kKeyEscape}));
    script.add("", hold(97, {}));
    script.add("end", hold(6, {testing_support::kKeyEscape}));
    script.add("", hold(100, {}));
    os->setScript(script.frames);
    preferences.gameStyle = 1;
    preferences.difficultyLevel = 2;

    std::map<int, float> energyAt;
    std::map<int, bool> truxtonAt;
    std::map<int, int> kindAt, fireBallsAt;
    std::map<int, float> opacityAt;
    int shotsDrawnRight = 0, shotsChecked = 0;
    std::map<std::string, std::vector<Rgb>> coloursSeen; // of the shots checked, by phase
    bool truxtonDrawn = false;
    int gameOverOpened = -1, waitedWithFire = 0, lastSwap = -1;

    // Each live shot clear of the ship shows its sprite's colour at its centre.
    auto checkShots = [&](const std::string& phase) {
        readScreen();
        auto check = [&](const sShipShot* pool, int size) {
            for (int i = 0; i < size; i++) {
                if (!pool[i].active || pool[i].y + pool[i].height > mainShip->y) continue;
                shotsChecked++;
                Rgb colour = colourOfShot(pool[i]);
                coloursSeen[phase].push_back(colour);
                Rgb seen = pixel(static_cast<int>(pool[i].x + pool[i].width / 2),
                                 static_cast<int>(pool[i].y + pool[i].height / 2));
                if (seen.r >= colour.r - 8 && seen.b >= colour.b - 8) shotsDrawnRight++;
            }
        };
        check(mainShip->shots, 60);
        check(mainShip->fireBalls, 11);
        check(mainShip->miniLasers, 8);
    };

    // The game-over screen runs frames of its own, inside the game loop's frame.
    os->onPump = [&] {
        if (!mainShip || deathFrameCount() <= 100 || os->swapCount == lastSwap) return;
        lastSwap = os->swapCount;
        int index = os->frameIndex();
        if (gameOverOpened < 0) gameOverOpened = index;
        if (index >= script.at["dying"] && index < script.at["released"]) waitedWithFire++;
        if (index == script.at["released"] + 30) {
            readScreen();
            saveScreenshot("weapons-gameover.png");
            EXPECT_TRUE(near(pixel(400, 300), kGameOverColour, 6)) << pixel(400, 300);
            EXPECT_GT(countNear(780, 580, 800, 600, Rgb{80, 24, 16}, 30), 5)
                << "the countdown's number at the bottom right";
        }
    };
    runGame(1, [&](int) {
        int index = os->frameIndex() - 1; // the script frame this game frame read
        energyAt[index] = mainShip->energy;
        truxtonAt[index] = mainShip->truxtonOn;
        kindAt[index] = mainShip->weaponKind;
        opacityAt[index] = scoreReadoutOpacity();
        int balls = 0;
        for (const sShipShot& ball : mainShip->fireBalls) balls += ball.active ? 1 : 0;
        fireBallsAt[index] = balls;
        for (const char* phase : {"bullets", "strong", "razor", "lasers", "fireballs"}) {
            int after = std::string(phase) == "fireballs" ? 28 : 12; // fire balls sink first
            if (index == script.at[phase] + after) {
                checkShots(phase);
                saveScreenshot(std::string("weapons-game-") + phase + ".png");
            }
        }
        if (index == script.at["truxton"]) {
            // An alien for the beams to find; the quiet level never starts its own.
            sAlien& alien = alienWave.getLayerPtr(0)->aliens[0];
            alien = sAlien{};
            alien.type = 4;
            alien.alive = 1;
            alien.pathPos = 1;
            alien.x = 380;
            alien.y = 100;
            alien.width = alien.height = 40;
            alien.life = 1000;
        }
        if (index == script.at["truxton"] + 30) {
            readScreen();
            saveScreenshot("weapons-game-truxton.png");
            truxtonDrawn = countNear(380, 100, 420, 140, kGlowColour, 60) > 100;
        }
        if (index == script.at["lower"]) mainShip->score = 4000;
    });
    os->onPump = nullptr;

    EXPECT_EQ(mainShip, nullptr) << "the game ended";
    EXPECT_EQ(kindAt[script.at["bullets"]], 0);
    EXPECT_EQ(kindAt[script.at["strong"]], 1);
    EXPECT_EQ(kindAt[script.at["razor"]], 3);
    EXPECT_EQ(kindAt[script.at["lasers"]], 4);
    EXPECT_EQ(kindAt[script.at["fireballs"]], 2);
    EXPECT_GE(shotsChecked, 8);
    const std::pair<const char*, Rgb> volleys[] = {{"bullets", kBulletColour},
                                                   {"strong", kStrongColour},
                                                   {"razor", kRazorColour},
                                                   {"lasers", kMiniLaserColour},
                                                   {"fireballs", kFireBallColour}};
    for (const auto& [phase, colour] : volleys) {
        const std::vector<Rgb>& seen = coloursSeen[phase];
        EXPECT_NE(std::find(seen.begin(), seen.end(), colour), seen.end()) << phase << " fired";
    }
    EXPECT_EQ(shotsDrawnRight, shotsChecked);
    EXPECT_TRUE(truxtonAt[script.at["truxton"]]);
    EXPECT_TRUE(truxtonDrawn) << "the beams reach the alien";

    // On the way down the fire-ball rows come back, but the truxton laser stays and fires no
    // fire balls, until the bar is 663 or less.
    int high = script.at["fire while high"];
    EXPECT_TRUE(truxtonAt[high]);
    EXPECT_EQ(kindAt[high], 2);
    EXPECT_GT(energyAt[high], 82.875f);
    EXPECT_EQ(fireBallsAt[high + 3], 0);
    EXPECT_FALSE(truxtonAt[script.at["to zero"] + 30]);

    // Fire held through the death did not skip the screen; the continue came with the new press
    // and restarted the level with a score of 0, whose read-out faded out.
    int resumed = script.at["continue"];
    EXPECT_GT(waitedWithFire, 10) << "the screen waited for the fire button to be let go";
    ASSERT_GT(gameOverOpened, script.at["to zero"]);
    EXPECT_EQ(energyAt.count(gameOverOpened), 0u);
    EXPECT_EQ(energyAt.lower_bound(gameOverOpened)->first, resumed) << "no play in between";
    EXPECT_EQ(energyAt[resumed], 20);
    EXPECT_GT(opacityAt[gameOverOpened - 1], 0.5f) << "the score showed before";
    EXPECT_EQ(opacityAt[resumed + 15], 0) << "and fades out after the continue";
    EXPECT_EQ(preferences.highScores[0][0][1], 4000) << "the first game's score";

    // The second death: 101 frames from Escape, then Escape on the game-over screen ends the
    // game at once.
    int gaveUp = script.at["give up"];
    EXPECT_EQ(energyAt[gaveUp], 0);
    EXPECT_EQ(energyAt.rbegin()->first, gaveUp + 99);
    EXPECT_EQ(os->frameIndex(), gaveUp + 100);
}

} // namespace
