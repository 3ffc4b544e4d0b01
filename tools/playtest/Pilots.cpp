// The pilots of the playtest: what each one looks at and how it turns that into keys.
#include "tools/playtest/Pilots.h"

#include "aliens/WaveScheduler.h"
#include "game/Game.h"
#include "ship/CParticles.h"
#include "ship/CShip.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

namespace playtest {
namespace {

// The ship's body as the collisions test it, relative to its corner, and its picture's width.
constexpr float kBodyLeft = 10, kBodyTop = 10, kBodyRight = 36, kBodyBottom = 60;
constexpr float kShipWidth = 46;
constexpr float kLowestY = 486;
constexpr float kHomeY = 430; // where the ship starts, and where a pilot likes to fly

// A human's limits, for the dodger: bullets younger than the reaction time are not seen yet,
// their speed is misjudged by up to a share, nothing further than its sight is looked at, only
// the few nearest threats are kept in mind, and it makes a new plan every few frames.
constexpr int kReactionFrames = 25;
constexpr float kMisjudged = 0.3f;
constexpr float kSight = 260;
constexpr int kAttention = 3;
constexpr int kPlanEvery = 8;
constexpr int kHorizon = 24;
constexpr int kShieldHold = 12;

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

bool onScreen(const sAlien& a) {
    return a.x + a.width > 0 && a.x < 800 && a.y + a.height > 0 && a.y < 600;
}

// Every live alien of the wave and of the carried-over store, with a slot number of its own.
template <typename Visit> void forEachAlien(Visit visit) {
    for (int l = 0; l < alienWave.getLayerCount(); l++)
        for (int s = 0; s < kSlotsPerLayer; s++) {
            sAlien* a = alienWave.getPtrAlien(l, s);
            if (a && a->type > 1 && a->alive == 1) visit(*a, l * kSlotsPerLayer + s);
        }
    for (int s = 0; s < kSlotsPerLayer; s++) {
        sAlien& a = transfereredAliens.aliens[s];
        if (a.type > 1 && a.alive == 1) visit(a, kMaxLayers * kSlotsPerLayer + s);
    }
}

// The centre x of what to shoot at: the nearest alien or egg above the ship, lower ones first
// (an egg left alone hatches); -1 when there is none.
float targetX(const CShip& ship) {
    float shipX = ship.x + kShipWidth / 2, best = std::numeric_limits<float>::max(), bestX = -1;
    auto consider = [&](float cx, float y) {
        float cost = std::abs(cx - shipX) + 0.25f * (ship.y - y);
        if (cost < best) best = cost, bestX = cx;
    };
    forEachAlien([&](const sAlien& a, int) {
        if (onScreen(a) && a.y + a.height <= ship.y) consider(a.x + a.width / 2, a.y);
    });
    for (const sennemyBullet& b : cparticles->bullets)
        if (b.life > 0 && b.kind == 8 && b.y >= 0 && b.y + 25 <= ship.y) consider(b.x + 8, b.y);
    return bestX;
}

// Keys that bring the ship's centre to x (and its top to y unless it flies level only).
void steerTo(const CShip& ship, float x, float y, bool levelOnly, Controls& c) {
    float cx = ship.x + kShipWidth / 2;
    if (x >= 0 && x < cx - 4) c.left = true;
    if (x >= 0 && x > cx + 4) c.right = true;
    if (levelOnly) return;
    if (ship.y < y - 4) c.down = true;
    if (ship.y > y + 4) c.up = true;
}

// Something that would hurt the ship: a box moving at a steady speed (bullets that speed up
// downwards speed up here too), and how much a frame of contact costs. A lane is where a boss
// or a laser is known to fire: always kept in mind, and shielded against only where its fire
// is too fast to leave.
struct Threat {
    float left, top, right, bottom;
    float vx, vy, ay, vyMax;
    float cost;
    bool lane = false;
    bool shieldable = true;
    float distance = 0; // from the ship, for the dodger's attention
};

struct BulletShape {
    long kind;
    float left, top, right, bottom;
};

// Hit boxes of the bullets that can hurt, relative to their corners.
const BulletShape kShapes[] = {
    {2, 1, 1, 7, 8},    {4, 1, 1, 16, 15},  {5, 1, 1, 15, 17},  {6, 1, 1, 10, 21},
    {7, 1, 1, 7, 8},    {8, 1, 1, 16, 25},  {9, 1, 1, 14, 14},  {10, 1, 1, 16, 16},
    {12, 5, 5, 40, 42}, {14, 3, 3, 18, 21}, {15, 8, 9, 19, 19}, {16, 2, 2, 12, 12},
};

const BulletShape* shapeOf(long kind) {
    for (const BulletShape& s : kShapes)
        if (s.kind == kind) return &s;
    return nullptr;
}

// A column from `top` down to the bottom of the screen, still.
Threat column(float left, float right, float top, float cost) {
    return Threat{left, top, right, 700, 0, 0, 0, 0, cost, true, false};
}

class ThreatList {
  public:
    // Adds a threat with its distance from the ship's centre (cx, cy).
    void add(Threat t, float cx, float cy) {
        float dx = std::max({t.left - cx, cx - t.right, 0.0f});
        float dy = std::max({t.top - cy, cy - t.bottom, 0.0f});
        t.distance = std::sqrt(dx * dx + dy * dy);
        if (count_ < kMax) threats_[size_t(count_++)] = t;
    }
    // The lanes and the n nearest of the other threats.
    void keepNearest(int n) {
        auto end = threats_.begin() + count_;
        auto others = std::partition(threats_.begin(), end, [](const Threat& t) { return t.lane; });
        if (end - others <= n) return;
        std::partial_sort(others, others + n, end,
                          [](const Threat& a, const Threat& b) { return a.distance < b.distance; });
        count_ = int(others - threats_.begin()) + n;
    }
    int size() const { return count_; }
    const Threat& operator[](int i) const { return threats_[size_t(i)]; }

  private:
    static constexpr int kMax = 600;
    std::array<Threat, kMax> threats_{};
    int count_ = 0;
};

// The hammerhead on patrol sweeps faster than the ship can fly: when one of its barrels is
// over the ship, a hit is sure.
bool underBarrels(const CShip& ship) {
    bool under = false;
    forEachAlien([&](const sAlien& a, int) {
        if (a.type != 25 || a.state != 3 || a.life > 1700 || a.angle != 180) return;
        for (float barrel : {a.x + 27, a.x + 131})
            under = under || std::abs(barrel - (ship.x + kShipWidth / 2)) < 40;
    });
    return under;
}

// A thumb taps fire ten times a second; the homing beams burn only while fire is held.
bool fireKey(const CShip& ship, int frame) {
    return ship.truxtonOn || frame % 8 < 4;
}

float centreX(const CShip& ship) {
    return ship.x + kShipWidth / 2;
}

float centreY(const CShip& ship) {
    return ship.y + (kBodyTop + kBodyBottom) / 2;
}

bool near(const CShip& ship, float x, float y) {
    float dx = x - centreX(ship), dy = y - centreY(ship);
    return dx * dx + dy * dy < kSight * kSight;
}

// How far off the dodger's reading of one bullet's speed is, -1 to 1, the same for the whole
// flight of the bullet.
float misjudgement(int slot, int born) {
    uint32_t h = uint32_t(slot) * 2654435761u ^ uint32_t(born) * 40503u;
    h ^= h >> 15;
    return float(int(h % 201) - 100) / 100;
}

void addBullets(const CShip& ship, int frame, const BulletWatch& watch, ThreatList& out) {
    for (int i = 0; i < 300; i++) {
        const sennemyBullet& b = cparticles->bullets[i];
        const BulletShape* shape = b.life > 0 ? shapeOf(b.kind) : nullptr;
        if (!shape || watch.age(i, frame) < kReactionFrames || !near(ship, b.x, b.y)) continue;
        float steps = b.kind == 5 ? 2.0f : 1.0f; // fire balls move twice a frame
        steps *= 1 + kMisjudged * misjudgement(i, watch.born(i));
        Threat t{};
        t.left = b.x + shape->left, t.top = b.y + shape->top;
        t.right = b.x + shape->right, t.bottom = b.y + shape->bottom;
        t.vx = b.dx * steps, t.vy = b.dy * steps, t.cost = b.damage;
        if (b.kind == 10) t.ay = 0.1f, t.vyMax = 4; // bolts thrown up fall back faster and faster
        out.add(t, centreX(ship), centreY(ship));
    }
}

// Where a fighting boss or laser alien is known to fire, as a player learns it: the laser
// alien's beam, the elephant's tusk lasers and the burst under its trunk, the hammerhead's
// guns (down its two barrels on patrol, sideways along its row while it plunges).
template <typename Add> void addLanes(const sAlien& a, Add add) {
    if (a.type == 16 && a.state == 3 && a.angle == 180 && a.alpha > 0.6f)
        add(column(a.x + 13, a.x + 43, a.y + 40, 4));
    if (a.type == 22 && (a.phase == 900 || a.phase == 300)) {
        add(column(a.x + 48, a.x + 56, a.y + 187, 2));
        add(column(a.x + 147, a.x + 155, a.y + 187, 2));
    }
    if (a.type == 22 && a.phase == 1000 && a.y >= 20)
        add(column(a.x + 96, a.x + 111, a.y + 183, 3));
    if (a.type != 25 || a.state != 3) return;
    if (a.life <= 1700 && a.angle == 180) {
        add(column(a.x + 22, a.x + 32, a.y + 150, 4));
        add(column(a.x + 126, a.x + 136, a.y + 150, 4));
    }
    // Its row cannot be sidestepped, only left or shielded against.
    if (a.life >= 2500) add(Threat{0, a.y + 72, 800, a.y + 82, 0, a.vy, 0, 0, 4, true, true});
}

// Alien bodies, the laser aliens' columns, the elephant's laser lines and a carrier's beam.
void addAliens(const CShip& ship, const std::array<std::array<float, 2>, 32 * 33>& lastSeen,
               ThreatList& out) {
    float cx = centreX(ship), cy = centreY(ship);
    forEachAlien([&](const sAlien& a, int slot) {
        if (!onScreen(a)) return;
        addLanes(a, [&](const Threat& t) { out.add(t, cx, cy); });
        if (a.type == 2) {
            float beam = a.x + a.width / 2;
            if (a.beaming || (a.state == 2 && a.y > 250))
                out.add(column(beam - 2, beam + 2, 0, 3), cx, cy);
            return;
        }
        bool solid = a.type == 22 ? a.alpha >= 1 : a.alpha >= 0.6f;
        if (!solid || !near(ship, a.x + a.width / 2, a.y + a.height / 2)) return;
        const auto& was = lastSeen[size_t(slot)];
        float vx = std::isnan(was[0]) ? 0 : a.x - was[0];
        float vy = std::isnan(was[1]) ? 0 : a.y - was[1];
        if (std::abs(vx) > 20 || std::abs(vy) > 20) vx = vy = 0; // a jump, not a flight
        out.add(Threat{a.x + a.hitLeft, a.y + a.hitTop, a.x + a.width - a.hitRight,
                       a.y + a.height - a.hitBottom, vx, vy, 0, 0, 3},
                cx, cy);
    });
}

struct Plan {
    int dx, dy;
    float cost;
    int firstHit; // frame of the first contact with a bullet or an alien, kHorizon + 1 for none
};

// Flies the ship's steering forward with one held course and adds up the contacts; nearer
// contacts cost more, as there is less time to change course.
Plan judge(const CShip& ship, int dx, int dy, const ThreatList& threats) {
    Plan plan{dx, dy, 0, kHorizon + 1};
    float x = ship.x, y = ship.y, sx = ship.speedX, sy = ship.speedY;
    float limit = ship.maxSpeedX, limitY = ship.maxSpeedY;
    for (int t = 1; t <= kHorizon; t++) {
        sx = dx ? std::clamp(sx + float(dx), -limit, limit)
                : (sx > 0 ? std::max(0.0f, sx - 1) : std::min(0.0f, sx + 1));
        sy = dy ? std::clamp(sy + float(dy), -limitY, limitY)
                : (sy > 0 ? std::max(0.0f, sy - 1) : std::min(0.0f, sy + 1));
        x = std::clamp(x + sx, 0.0f, 800 - kShipWidth);
        if (ship.gameStyle != 2) y = std::clamp(y + sy, 0.0f, kLowestY);
        float l = x + kBodyLeft - 3, r = x + kBodyRight + 3, top = y + kBodyTop - 3,
              bottom = y + kBodyBottom + 3;
        float ft = float(t);
        for (int i = 0; i < threats.size(); i++) {
            const Threat& h = threats[i];
            float vy = h.ay > 0 ? std::min(h.vy + h.ay * ft, h.vyMax) : h.vy;
            float ox = h.vx * ft, oy = h.ay > 0 ? (h.vy + vy) / 2 * ft : h.vy * ft;
            if (h.right + ox < l || h.left + ox > r || h.bottom + oy < top || h.top + oy > bottom)
                continue;
            plan.cost += h.cost * float(kHorizon + 1 - t);
            if (h.shieldable) plan.firstHit = std::min(plan.firstHit, t);
        }
    }
    return plan;
}

// The course with the least danger; when all are calm, the one towards the target and the home
// row.
Plan bestCourse(const CShip& ship, const ThreatList& threats, bool levelOnly) {
    float aim = targetX(ship);
    Plan best{0, 0, std::numeric_limits<float>::max(), 0};
    int rows = levelOnly ? 0 : 1;
    for (int dy = -rows; dy <= rows; dy++)
        for (int dx = -1; dx <= 1; dx++) {
            Plan p = judge(ship, dx, dy, threats);
            float endX = centreX(ship) + float(dx * kPlanEvery * 3);
            float endY = ship.y + float(dy * kPlanEvery * 3);
            if (aim >= 0) p.cost += 0.02f * std::abs(endX - aim);
            if (rows) p.cost += 0.01f * std::abs(endY - kHomeY);
            if (p.cost < best.cost) best = p;
        }
    return best;
}

} // namespace

int BulletWatch::update(int frame) {
    int launched = 0;
    for (size_t i = 0; i < alive_.size(); i++) {
        const sennemyBullet& b = cparticles->bullets[i];
        bool alive = b.life > 0;
        if (alive && !alive_[i]) {
            born_[i] = frame;
            if (b.kind != 13) launched++; // the manta's trail only glows
        }
        alive_[i] = alive;
    }
    return launched;
}

void BulletWatch::reset() {
    alive_.fill(false);
    born_.fill(0);
}

Controls Flight::decide(int frame, const BulletWatch& bullets) {
    Controls c;
    if (!mainShip) return c;
    switch (pilot_) {
    case Pilot::Invincible:
        c = hunt(frame);
        break;
    case Pilot::Naive:
        c = weave();
        break;
    case Pilot::Dodger:
        c = dodge(frame, bullets);
        break;
    }
    trackAliens();
    return c;
}

// Under the nearest alien, firing.
Controls Flight::hunt(int frame) {
    Controls c;
    steerTo(*mainShip, targetX(*mainShip), kHomeY, style_ == 2, c);
    c.fire = fireKey(*mainShip, frame);
    return c;
}

Controls Flight::weave() {
    Controls c;
    if (goingRight_ && mainShip->x >= 700) goingRight_ = false;
    if (!goingRight_ && mainShip->x <= 60) goingRight_ = true;
    c.right = goingRight_;
    c.left = !goingRight_;
    c.fire = true;
    return c;
}

Controls Flight::dodge(int frame, const BulletWatch& bullets) {
    const CShip& ship = *mainShip;
    static ThreatList threats;
    threats = ThreatList();
    addBullets(ship, frame, bullets, threats);
    addAliens(ship, lastSeen_, threats);
    threats.keepNearest(kAttention);
    if (frame % kPlanEvery == 0) {
        Plan best = bestCourse(ship, threats, style_ == 2);
        held_ = Controls{};
        held_.left = best.dx < 0;
        held_.right = best.dx > 0;
        held_.up = best.dy < 0;
        held_.down = best.dy > 0;
        // A hit is sure when even the best course meets something within a few frames.
        if (best.firstHit <= 4 || underBarrels(ship)) shieldUntil_ = frame + kShieldHold;
    }
    Controls c = held_;
    c.shield = frame <= shieldUntil_;
    c.fire = fireKey(ship, frame);
    return c;
}

void Flight::trackAliens() {
    for (auto& seen : lastSeen_) seen = {kNaN, kNaN};
    forEachAlien([&](const sAlien& a, int slot) { lastSeen_[size_t(slot)] = {a.x, a.y}; });
}

} // namespace playtest
