// Subjects drawn the way the game draws them, the ratio at one place, and the table over places.
#include "Measure.h"

#include <algorithm>
#include <cstdio>
#include <random>
#include <sstream>

namespace contrast {

// Text must reach 4.5:1; enemy fire and player shots need 3:1.
float goalRatio(Goal goal) {
    return goal == Goal::Text ? 4.5f : 3.0f;
}

namespace {

// Alpha and zoom default to 1; every other Subject field keeps its default.
Subject sprite(const char* name, Goal goal, Rect rect, Blend blend, float alpha = 1,
               float zoom = 1) {
    Subject s;
    s.name = name;
    s.goal = goal;
    s.rect = rect;
    s.blend = blend;
    s.alpha = alpha;
    s.zoom = zoom;
    return s;
}

// Text subjects always use Goal::Text and Normal blending; their rectangle is left at its default,
// since extent sizes text from its glyphs.
Subject text(const char* name, bool bonus, std::vector<std::string> strings, Tint colour,
             float shadowAlpha, int dx, int dy) {
    Subject s;
    s.name = name;
    s.goal = Goal::Text;
    s.blend = Blend::Normal;
    s.bonusFont = bonus;
    s.strings = std::move(strings);
    s.colour = colour;
    s.shadowAlpha = shadowAlpha;
    s.shadowDx = dx;
    s.shadowDy = dy;
    return s;
}

} // namespace

// Rectangles, blends, alphas and zooms of the particle system's and the ship's draw calls; where
// the game varies a zoom, its middle value.
std::vector<Subject> gameSubjects() {
    const Goal E = Goal::EnemyFire, P = Goal::PlayerShot;
    std::vector<Subject> out = {
        sprite("enemy 2", E, {72, 376, 78, 383}, Blend::Add),
        sprite("enemy 4", E, {162, 283, 177, 297}, Blend::Add),
        sprite("enemy 5", E, {134, 418, 148, 434}, Blend::Add),
        sprite("enemy 6", E, {158, 382, 167, 410}, Blend::Add),
        sprite("enemy 7", E, {163, 362, 169, 369}, Blend::Add),
        sprite("egg 8", E, {119, 211, 134, 235}, Blend::Normal, 1, 1.125f),
        sprite("enemy 9", E, {59, 313, 72, 326}, Blend::Add, 1, 1.2f),
        sprite("enemy 10", E, {42, 97, 57, 112}, Blend::Add),
        sprite("enemy 12", E, {118, 76, 157, 117}, Blend::Add, 0.75f, 0.8f),
        sprite("enemy 14", E, {63, 259, 80, 276}, Blend::Normal),
        sprite("enemy 15", E, {394, 440, 421, 467}, Blend::Normal, 0.8f, 0.5f),
        sprite("enemy 16", E, {450, 450, 461, 461}, Blend::Normal),
        sprite("bullet", P, {5, 33, 11, 43}, Blend::Add),
        sprite("strong bullet", P, {23, 31, 31, 50}, Blend::Add),
        sprite("razor", P, {88, 7, 119, 77}, Blend::Add),
        sprite("fire ball", P, {60, 156, 76, 187}, Blend::Add),
        sprite("laser", P, {166, 4, 176, 175}, Blend::Add),
        sprite("mini laser", P, {189, 17, 196, 76}, Blend::Add),
    };
    // The homing beam: glows at alpha 0.3 along its curve, about 6 pixels apart.
    Subject beam = sprite("homing beam", P, {21, 235, 41, 257}, Blend::Add, 0.3f);
    // Eight copies 6 rows apart, so extent adds (8 - 1) * 6 = 42 rows below the first copy.
    beam.chain = 8;
    beam.chainStep = 6;
    out.push_back(beam);

    Subject score =
        text("score", false, {"-48250-", "-1000-", "-907315-"}, {1, 1, 0.96f, 1}, 0.5f, 0, 1);
    // centredShadow also sets the text spacing to 1 in textOf and has drawSubject compute the
    // shadow's x offset.
    score.centredShadow = true;
    out.push_back(score);
    out.push_back(text("level title", false,
                       {"Level 3 - The Brood", "Level 12 - Last Stand", "Level 6 - Storm Front"},
                       {1, 1, 0.94f, 1}, 0.6f, -1, 1));
    // Praise shows from life 0.9 down: its clearest moment is at alpha 0.9.
    out.push_back(
        text("praise", true,
             {"Cool!", "Yeah!", "Awesome!", "WOW!", "WoooO!", "Great!", "Good Job!", "Perfect!",
              "Brilliant!", "Well done!", "Fantastic!", "Super!", "Terrific!", "Holala!"},
             {1, 1, 1, 0.9f}, 0, 0, 0));
    out.push_back(text("Paused", false, {"Paused"}, {1, 1, 1, 1}, 0, 0, 0));
    return out;
}

// Indexed by the enum's value, so the names must stay in the order of Ground.
const char* groundName(Ground ground) {
    const char* names[] = {"jungle", "sea", "lava", "volcano", "space"};
    return names[static_cast<int>(ground)];
}

// The Lava and Volcano grounds share the Volcano world; place tells them apart by requiring lava
// under the subject's centre.
World groundWorld(Ground ground) {
    switch (ground) {
    case Ground::Jungle:
        return World::Jungle;
    case Ground::Sea:
        return World::Sea;
    case Ground::Lava:
    case Ground::Volcano:
        return World::Volcano;
    case Ground::Space:
        return World::Space;
    }
    // Reached only for a value outside the cases above.
    return World::Jungle;
}

// For example, a text p10 of 4.4 fails its goal, while a shot p10 of exactly 3.0 meets it.
bool Cell::meetsGoal(const std::vector<Subject>& subjects) const {
    return p10 >= goalRatio(subjects[subject].goal);
}

namespace {

// A null table finds nothing; otherwise the scan stops at the entry whose character is 0.
const KFont* glyph(const KFont* table, char c) {
    for (const KFont* g = table; g && g->character; ++g)
        if (g->character == c) return g;
    return nullptr;
}

// Width and height of a string as the game sets it (spacing 1 for the score, else 0).
Rect textBox(const KFont* table, const std::string& s, int spacing) {
    // Characters without a glyph are skipped here exactly as drawString skips them, so the box
    // matches what is drawn. The result's right is the width and its bottom the height.
    int w = 0, h = 0;
    for (char c : s)
        if (const KFont* g = glyph(table, c)) {
            w += g->advance + spacing;
            h = std::max(h, g->bottom - g->top + 1);
        }
    return {0, 0, w, h};
}

void drawString(Screen& screen, const Picture& font, const KFont* table, const std::string& s,
                int x, int y, int spacing, const Tint& tint) {
    for (char c : s)
        if (const KFont* g = glyph(table, c)) {
            // Glyph corners are inclusive, but the blit rectangle's right and bottom are
            // exclusive, hence the + 1.
            screen.blit(font, {g->left, g->top, g->right + 1, g->bottom + 1}, x, y, Blend::Normal,
                        tint);
            x += g->advance + spacing;
        }
}

struct Drawn {
    const Picture* font;
    const KFont* table;
    const std::string* string;
    int spacing;
};

// variant cycles through the strings: with 3 strings, variant 7 picks string 1. Spacing is 1 only
// for the centred-shadow subject.
Drawn textOf(const Pictures& pics, const Fonts& fonts, const Subject& s, int variant) {
    const KFont* table = s.bonusFont ? fonts.bonus : fonts.text;
    const Picture* font = s.bonusFont ? &pics.bonusFont : &pics.textFont;
    return {font, table, &s.strings[variant % s.strings.size()], s.centredShadow ? 1 : 0};
}

// The screen area the subject covers when drawn at (x, y).
Rect extent(const Pictures& pics, const Fonts& fonts, const Subject& s, int x, int y, int variant) {
    // The text box is widened by one pixel on the left, right and bottom to cover the shadows'
    // one-pixel offsets.
    if (s.isText()) {
        const Drawn d = textOf(pics, fonts, s, variant);
        const Rect box = textBox(d.table, *d.string, d.spacing);
        return {x - 1, y, x + box.right + 1, y + box.bottom + 1};
    }
    // Zoom scales about the centre of the unzoomed rectangle; adding 0.999 rounds the far edges
    // up. A 16-pixel-wide rectangle at zoom 0.5 drawn at x 0 covers 4..12.
    const float cx = x + s.rect.width() * 0.5f, cy = y + s.rect.height() * 0.5f;
    const float hw = s.rect.width() * s.zoom * 0.5f, hh = s.rect.height() * s.zoom * 0.5f;
    // A chain's later copies lie further down, so their span is added to the bottom only.
    const int tail = (s.chain - 1) * s.chainStep;
    return {static_cast<int>(cx - hw), static_cast<int>(cy - hh),
            static_cast<int>(cx + hw + 0.999f), static_cast<int>(cy + hh + 0.999f) + tail};
}

// Draws the subject; `shadow` false leaves out the text's shadow (for finding its glyphs).
void drawSubject(Screen& screen, const Pictures& pics, const Fonts& fonts, const Subject& s, int x,
                 int y, int variant, bool shadow) {
    if (!s.isText()) {
        // Draws `chain` copies, each stepped chainStep rows further down.
        for (int k = 0; k < s.chain; ++k)
            screen.blit(pics.weapons, s.rect, x, y + k * s.chainStep, s.blend, {1, 1, 1, s.alpha},
                        s.zoom);
        return;
    }
    const Drawn d = textOf(pics, fonts, s, variant);
    if (shadow && s.shadowAlpha > 0) {
        int dx = s.shadowDx;
        if (s.centredShadow) {
            const int w = textBox(d.table, *d.string, d.spacing).right;
            // Centring width w in 799 versus 800 columns: dx is -1 for even w and 0 for odd w (w
            // 100 gives 349 - 350).
            dx = (799 - w) / 2 - (800 - w) / 2;
        }
        drawString(screen, *d.font, d.table, *d.string, x + dx, y + s.shadowDy, d.spacing,
                   {0, 0, 0, s.shadowAlpha});
    }
    // The text is drawn after its shadow, so it always sits on top.
    drawString(screen, *d.font, d.table, *d.string, x, y, d.spacing, s.colour);
}

// Sorts v in place and averages its brightest or darkest fifth, at least 2 values but never more
// than v holds: 7 values give n 2, and a single value is averaged alone.
float meanOf(std::vector<float>& v, bool brightest) {
    std::sort(v.begin(), v.end());
    const size_t n = std::max<size_t>(2, v.size() / 5);
    float sum = 0;
    for (size_t i = 0; i < n && i < v.size(); ++i) sum += brightest ? v[v.size() - 1 - i] : v[i];
    return sum / std::min(n, v.size());
}

// Room in pixels kept around a subject's extent, both when measuring and when placing it.
constexpr int kMargin = 3;

} // namespace

// Renders the subject three times: over the real background with its shadow, and without the
// shadow over plain black and plain white. Comparing the black and white renders shows which
// pixels the subject covers.
float measureAt(const Screen& background, const Pictures& pics, const Fonts& fonts,
                const Subject& s, int x, int y, int variant) {
    const Rect e = extent(pics, fonts, s, x, y, variant);
    const int px = e.left - kMargin, py = e.top - kMargin;
    const int pw = e.width() + 2 * kMargin, ph = e.height() + 2 * kMargin;
    const Screen under = background.cut(px, py, pw, ph);
    // The black and white screens share the cut's origin (px, py), so all of them can be read with
    // the same screen coordinates.
    Screen drawn = under, black(pw, ph, px, py), white(pw, ph, px, py);
    for (int yy = py; yy < py + ph; ++yy)
        for (int xx = px; xx < px + pw; ++xx) white.at(xx, yy) = {1, 1, 1};
    drawSubject(drawn, pics, fonts, s, x, y, variant, true);
    drawSubject(black, pics, fonts, s, x, y, variant, false);
    drawSubject(white, pics, fonts, s, x, y, variant, false);

    std::vector<float> ink, around;
    for (int yy = py; yy < py + ph; ++yy)
        for (int xx = px; xx < px + pw; ++xx) {
            const Rgb b = black.at(xx, yy), w = white.at(xx, yy);
            // Normal blending: coverage from the two grounds; additive: the light it adds.
            const bool covered = s.blend == Blend::Add ? std::max({b.r, b.g, b.b}) >= 0.25f
                                                       : 1 - (w.g - b.g) >= 0.5f;
            // In the Normal case, w.g - b.g is how much of the ground still shows through, so 1
            // minus it is coverage, judged on the green channel only. In the Add case, a pixel
            // counts as ink when any channel on black reaches 0.25.
            if (covered)
                ink.push_back(luminance(drawn.at(xx, yy)));
            else
                around.push_back(luminance(under.at(xx, yy)));
        }
    // Ratio 1 when the subject covers nothing or covers the whole measured area.
    if (ink.empty() || around.empty()) return 1;
    // The core must outshine the light parts of the ground around it, the rim the dark parts.
    std::sort(around.begin(), around.end());
    // light is the 90th and dark the 10th percentile of the surrounding ground.
    const float light = around[around.size() * 9 / 10], dark = around[around.size() / 10];
    // The brightest fifth of the ink is set against the light ground. For Normal blending, the
    // darkest fifth is also set against the dark ground, and the better of the two counts.
    float best = contrastRatio(meanOf(ink, true), light);
    if (s.blend == Blend::Normal) best = std::max(best, contrastRatio(meanOf(ink, false), dark));
    return best;
}

namespace {

WorldState randomState(const Pictures& pics, std::mt19937& rng) {
    // below(n) is uniform in 0..n-1, and 0 when n is not positive, which keeps the modulo from
    // dividing by zero.
    auto below = [&](int n) { return static_cast<float>(n > 0 ? rng() % n : 0); };
    WorldState s;
    s.tile = below(std::max({pics.jungle.height(), pics.marine.height(), pics.volcano.height(),
                             pics.planet1.height()}));
    s.water = below(pics.water.height());
    s.lava = below(pics.lava.height());
    // Pulse ranges from 0.7 to 0.9 in steps of 0.001.
    s.pulse = 0.7f + below(201) / 1000.0f;
    // slow covers 0..511.8 in 0.2 steps, middle 0..511.5 in 0.5 steps, and fast 0..511 in whole
    // steps.
    s.slow = below(2560) * 0.2f;
    s.middle = below(1024) * 0.5f;
    s.fast = below(512);
    return s;
}

// A place for the subject in the playfield above the energy bar; on the lava ground, one where
// the lava shows under the subject's centre.
bool place(const Pictures& pics, const Fonts& fonts, const Subject& s, Ground g,
           const WorldState& state, int variant, std::mt19937& rng, int& x, int& y) {
    // The extent at (0, 0) gives the subject's offsets; spanX and spanY count the positions that
    // keep the extent plus margin inside the screen width and the 540-row playfield.
    const Rect e = extent(pics, fonts, s, 0, 0, variant);
    const int spanX = kScreenWidth - 2 * kMargin - e.width() + 1;
    const int spanY = 540 - 2 * kMargin - e.height() + 1;
    for (int tries = 0; tries < 200; ++tries) {
        // Subtracting e.left and e.top puts the extent's corner, not the draw point, at least
        // kMargin from the edge. When the subject is too big, the max with 1 pins it to that
        // single position.
        x = kMargin - e.left + static_cast<int>(rng() % std::max(1, spanX));
        y = kMargin - e.top + static_cast<int>(rng() % std::max(1, spanY));
        // Lava gets up to 200 tries to land over visible lava; every other ground accepts the
        // first place.
        if (g != Ground::Lava ||
            lavaShows(pics, state, x + (e.left + e.right) / 2, y + (e.top + e.bottom) / 2))
            return true;
    }
    return false;
}

} // namespace

Results measureAll(const Pictures& pics, const Fonts& fonts, const Sampling& sampling) {
    Results r;
    r.subjects = gameSubjects();
    // Samples are kept flat at si * kGroundCount + g, the same order in which the cells are built
    // and formatTable reads them.
    std::vector<std::vector<Sample>> samples(r.subjects.size() * kGroundCount);
    Screen screen(kScreenWidth, kScreenHeight);
    for (int g = 0; g < kGroundCount; ++g) {
        const Ground ground = static_cast<Ground>(g);
        // A generator per ground, so that one ground's places do not move with another's art.
        std::mt19937 rng(sampling.seed + g);
        for (int st = 0; st < sampling.states; ++st) {
            // Each state is stored, so drawSample can later redraw the exact background a sample
            // was measured on.
            r.states[g].push_back(randomState(pics, rng));
            drawWorld(screen, pics, groundWorld(ground), r.states[g].back());
            for (size_t si = 0; si < r.subjects.size(); ++si)
                for (int p = 0; p < sampling.positions; ++p) {
                    // The variant counts through st * positions + p, so text subjects take their
                    // strings in turn across places.
                    Sample smp{0, st, 0, 0, st * sampling.positions + p};
                    // A subject that cannot be placed simply loses that sample, so a cell may end
                    // up with fewer samples or none.
                    if (!place(pics, fonts, r.subjects[si], ground, r.states[g].back(), smp.variant,
                               rng, smp.x, smp.y))
                        continue;
                    smp.ratio =
                        measureAt(screen, pics, fonts, r.subjects[si], smp.x, smp.y, smp.variant);
                    samples[si * kGroundCount + g].push_back(smp);
                }
        }
    }
    for (size_t si = 0; si < r.subjects.size(); ++si)
        for (int g = 0; g < kGroundCount; ++g) {
            std::vector<Sample>& v = samples[si * kGroundCount + g];
            Cell c;
            c.subject = static_cast<int>(si);
            c.ground = static_cast<Ground>(g);
            if (!v.empty()) {
                std::sort(v.begin(), v.end(),
                          [](const Sample& a, const Sample& b) { return a.ratio < b.ratio; });
                c.worstSample = v.front();
                // The 10th percentile is taken at index (size - 1) / 10: 25 samples give index 2,
                // and with 10 or fewer it is the worst sample.
                c.p10Sample = v[(v.size() - 1) / 10];
                c.worst = c.worstSample.ratio;
                c.p10 = c.p10Sample.ratio;
            }
            // Every subject and ground pair gets a cell, even one without samples, which then
            // keeps its Cell defaults.
            r.cells.push_back(c);
        }
    return r;
}

Screen drawSample(const Pictures& pics, const Fonts& fonts, const Results& results,
                  const Cell& cell, const Sample& sample, int margin) {
    const Subject& s = results.subjects[cell.subject];
    Screen screen(kScreenWidth, kScreenHeight);
    // The background is redrawn from the state the sample was measured on, selected by the cell's
    // ground and the sample's state index.
    drawWorld(screen, pics, groundWorld(cell.ground),
              results.states[static_cast<int>(cell.ground)][sample.state]);
    drawSubject(screen, pics, fonts, s, sample.x, sample.y, sample.variant, true);
    const Rect e = extent(pics, fonts, s, sample.x, sample.y, sample.variant);
    // The crop keeps `margin` pixels of ground around the subject's extent.
    return screen.cut(e.left - margin, e.top - margin, e.width() + 2 * margin,
                      e.height() + 2 * margin);
}

std::string formatTable(const Results& r) {
    std::ostringstream out;
    char buf[64];
    // The header is a 15-character label column followed by a 9-character column for each ground.
    std::snprintf(buf, sizeof buf, "%-15s", "10th percentile");
    out << buf;
    for (int g = 0; g < kGroundCount; ++g) {
        std::snprintf(buf, sizeof buf, "%9s", groundName(static_cast<Ground>(g)));
        out << buf;
    }
    out << "   goal\n";
    for (size_t si = 0; si < r.subjects.size(); ++si) {
        std::snprintf(buf, sizeof buf, "%-15s", r.subjects[si].name.c_str());
        out << buf;
        for (int g = 0; g < kGroundCount; ++g) {
            const Cell& c = r.cells[si * kGroundCount + g];
            // Each value takes 8 characters plus '*' when it falls below goal, keeping 9
            // characters per ground in line with the header.
            std::snprintf(buf, sizeof buf, "%8.2f%c", c.p10, c.meetsGoal(r.subjects) ? ' ' : '*');
            out << buf;
        }
        std::snprintf(buf, sizeof buf, "%7.1f\n", goalRatio(r.subjects[si].goal));
        out << buf;
    }
    return out.str();
}

} // namespace contrast
