// Contrast of what the game draws against the background it is drawn on: enemy bullets, player
// shots and texts composited at many places of every play background.
#pragma once

#include "Worlds.h"

#include "engine/KText.h"

#include <string>
#include <vector>

namespace contrast {

// What a subject must reach at the 10th percentile of its places.
enum class Goal { EnemyFire, PlayerShot, Text };
float goalRatio(Goal goal);

// One thing the game draws: a weapons-sheet sprite (with the game's blend, alpha, zoom, and for
// beams a chain of copies) or a text in one of the fonts with its colour and shadow.
struct Subject {
    std::string name;
    Goal goal = Goal::EnemyFire;
    Rect rect;
    Blend blend = Blend::Add;
    float alpha = 1, zoom = 1;
    int chain = 1, chainStep = 0; // copies downwards, chainStep pixels apart
    // Texts
    bool bonusFont = false;
    std::vector<std::string> strings;
    Tint colour;
    float shadowAlpha = 0;
    int shadowDx = 0, shadowDy = 0;
    bool centredShadow = false; // the score: shadow centred on 799 columns, text on 800

    bool isText() const { return !strings.empty(); }
};

// Every enemy bullet kind, every player shot and the in-game texts.
std::vector<Subject> gameSubjects();

// The grounds of the table: the four worlds, and the volcano world where its lava shows.
enum class Ground { Jungle, Sea, Lava, Volcano, Space };
constexpr int kGroundCount = 5;
const char* groundName(Ground ground);
World groundWorld(Ground ground);

struct Fonts {
    const KFont* text = nullptr;  // theTextFont
    const KFont* bonus = nullptr; // bonusFont
};

struct Sampling {
    int states = 25;    // scroll states per ground
    int positions = 12; // places per state
    unsigned seed = 18;
};

// One place: the ratio reached there and how to draw it again.
struct Sample {
    float ratio = 0;
    int state = 0, x = 0, y = 0, variant = 0;
};

struct Cell {
    int subject = 0;
    Ground ground = Ground::Jungle;
    float p10 = 0, worst = 0;
    Sample p10Sample, worstSample;
    bool meetsGoal(const std::vector<Subject>& subjects) const;
};

struct Results {
    std::vector<Subject> subjects;
    std::vector<WorldState> states[kGroundCount];
    std::vector<Cell> cells; // subject-major, grounds in order
};

// The ratio at one place: the better of the drawn core (the brightest fifth of the subject's
// pixels) against the light parts of the background around it (its 90th percentile) and, for
// normally blended subjects, the drawn rim (the darkest fifth) against the dark parts (10th).
float measureAt(const Screen& background, const Pictures& pics, const Fonts& fonts,
                const Subject& subject, int x, int y, int variant);

Results measureAll(const Pictures& pics, const Fonts& fonts, const Sampling& sampling = {});

// The subject drawn at a sample's place with `margin` pixels of background around it.
Screen drawSample(const Pictures& pics, const Fonts& fonts, const Results& results,
                  const Cell& cell, const Sample& sample, int margin);

// The table of 10th percentiles, subjects down, grounds across; a star marks a miss.
std::string formatTable(const Results& results);

} // namespace contrast
