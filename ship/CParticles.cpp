// The particle system: its pictures, the pools and their adds, flames and sparks, and the
// immediate glints.
#include "ship/CParticles.h"

#include "engine/KGraphic.h"
#include "engine/KMiscTools.h"
#include "engine/KText.h"
#include "game/Fonts.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <iterator>

// Zero-initialised storage; addMouseBonus picks one entry with rand() % 50, so the number of
// entries holding a kind sets that kind's odds.
int bonustable[50];

// Indexed by bonus kind: the constructor loads entry i into bonusImages[i].
const char* const bonusPictures[8] = {
    "data\\gfx\\bonus\\shield.tga",   "data\\gfx\\bonus\\speedup.tga",
    "data\\gfx\\bonus\\powerup.tga",  "data\\gfx\\bonus\\bonus1000.tga",
    "data\\gfx\\bonus\\maxpower.tga", "data\\gfx\\bonus\\smartbomb.tga",
    "data\\gfx\\bonus\\autofire.tga", "data\\gfx\\bonus\\electro.tga",
};

namespace {

// Flame puffs by kind: where the puff sits around the alien's centre, its sprite and how it
// fades. A puff keeps its given position and does not turn.
struct FlameKind {
    // Matched against sFlame::kind by flameKind, which returns the first entry with that kind.
    long kind;
    float offsetX, offsetY, radius; // position: (x + offsetX + radius sin a, y + offsetY + ...)
    SheetRect sprite;
    bool turns;
    // The drawn zoom is life + zoomAdd, the alpha is life / alphaDivisor, and life drops by
    // lifeStep each frame. For example, a Jet starts at life 0.8, so it shows at zoom 1.0 and
    // alpha about 0.67 and is drawn for 30 frames (0.8 / 0.027 ≈ 29.6).
    float zoomAdd, alphaDivisor, lifeStep;
};

const FlameKind kFlameKinds[] = {
    {flame::Jet, 20, 19, 27, {59, 425, 76, 453}, true, 0.2f, 1.2f, 0.027f},
    {flame::Exhaust, 15, 24, 27, {22, 430, 41, 452}, true, 0, 1, 0.025f},
    {flame::Flicker, 12, 25, 20, {169, 423, 202, 435}, true, 0.2f, 1.2f, 0.029f},
    {flame::FireBall, 65, 65, 65, {121, 452, 149, 482}, true, 0.2f, 1.2f, 0.015f},
    {flame::Puff, 0, 0, 0, {129, 337, 143, 351}, false, 0.2f, 1.2f, 0.015f},
};

// A kind missing from the table gives null: addFlame then keeps the raw position, and
// animateFlames frees the slot on its next frame.
const FlameKind* flameKind(long kind) {
    for (const FlameKind& k : kFlameKinds)
        if (k.kind == kind) return &k;
    return nullptr;
}

// Sheet rectangles (left, top, right, bottom) of the pooled spark and of the two unpooled glints.
constexpr SheetRect kSparkSprite{92, 213, 99, 220};
constexpr SheetRect kGlintSprite{204, 132, 241, 170};
constexpr SheetRect kRedGlintSprite{118, 76, 157, 117};

// Spin of the sparks, shared by every frame of the run.
int sparkRotation = 0;

// The first free slot of a pool, or null when it is full.
template <typename T, size_t N> T* freeSlot(T (&pool)[N]) {
    // Scans from index 0, so a new entry takes the lowest free index; in a full pool every add is
    // silently dropped.
    for (T& slot : pool)
        if (slot.life <= 0) return &slot;
    return nullptr;
}

} // namespace

// NaN or infinity becomes 0; finite values are clamped to the short range, then truncated toward
// zero, e.g. 40000.7 gives 32767 and -3.9 gives -3.
short CParticles::screenCoord(float v) {
    return std::isfinite(v) ? short(std::clamp(v, -32768.0f, 32767.0f)) : short(0);
}

CParticles::CParticles() {
    for (int i = 0; i < 8; i++) {
        bonusImages[i] = new KGraphic();
        bonusImages[i]->loadPicture(KMiscTools::makeFilePath(bonusPictures[i]), true, false);
    }
    bonusText = new KText(KMiscTools::makeFilePath("data\\gfx\\fonte2.tga"), bonusFont);
    // The pools are emptied before any surface is set; until then draw and drawFx return early.
    reset();
}

CParticles::~CParticles() {
    // All ten slots are deleted; the two that were never loaded are null, so deleting them does
    // nothing.
    for (KGraphic*& image : bonusImages) {
        delete image;
        image = nullptr;
    }
    delete bonusText;
}

// A new sheet also clears every pool, so live effects do not carry over onto it.
void CParticles::setSurface(KGraphic* sheet) {
    surface = sheet;
    reset();
}

// Value-initialising each record zeroes life and alive, which frees every slot, and leaves every
// snake inactive.
void CParticles::reset() {
    for (sSpark& s : sparks) s = sSpark{};
    for (sFlame& f : flames) f = sFlame{};
    for (sExplosion& e : explosions) e = sExplosion{};
    for (sennemyBullet& b : bullets) b = sennemyBullet{};
    for (sSnake& snake : snakes) snake = sSnake{};
    for (sCoolMessage& m : coolMessages) m = sCoolMessage{};
    for (sMouseBonus& item : mouseBonuses) item = sMouseBonus{};
    explosionCount = 0;
}

// Only reports the state and does not block; it reads the explosion pool alone, not
// explosionCount.
bool CParticles::waitForExplosions() {
    return std::none_of(std::begin(explosions), std::end(explosions),
                        [](const sExplosion& e) { return e.life > 0; });
}

void CParticles::add(float x, float y, float dx, float dy, long) {
    sSpark* s = freeSlot(sparks);
    if (!s) return;
    // The kind argument is ignored. rand() % 6 - 3 gives a jitter of -3..2 on each axis; life
    // starts at 0.6.
    float jitterX = float(std::rand() % 6 - 3);
    float jitterY = float(std::rand() % 6 - 3);
    *s = sSpark{x + jitterX, y + jitterY, dx, dy, 0.6f};
}

void CParticles::addExplo(float x, float y, long kind) {
    sExplosion* e = freeSlot(explosions);
    if (!e) return;
    e->kind = kind;
    e->x = x, e->y = y;
    e->rate = 0.1f;
    // dx and dy fall in -2.5..2.45 in steps of 0.05, decay in 0.015..0.0349, and angle in 0..359
    // degrees, drawn in that order.
    e->dx = float(std::rand() % 100 - 50) / 20;
    e->dy = float(std::rand() % 100 - 50) / 20;
    e->zoom = 1;
    e->life = 1;
    e->decay = 0.015f + float(std::rand() % 200) / 10000;
    e->angle = float(std::rand() % 360);
}

void CParticles::addFlame(float x, float y, float angle, long kind) {
    sFlame* f = freeSlot(flames);
    if (!f) return;
    *f = sFlame{x, y, 0.8f, angle, kind};
    const FlameKind* k = flameKind(kind);
    // Unknown kinds and kinds that do not turn keep the position they were given.
    if (!k || !k->turns) return;
    // Degrees to radians. For example, a Jet at angle 0 sits at (x + 20, y + 46), and at 90
    // degrees at (x + 47, y + 19).
    float a = angle / 57.295776f;
    f->x = x + k->offsetX + k->radius * std::sin(a);
    f->y = y + k->offsetY + k->radius * std::cos(a);
}

void CParticles::addEBullet(float x, float y, float dx, float dy, long kind) {
    sennemyBullet* b = freeSlot(bullets);
    if (!b) return;
    // Every kind not listed below does 2.5 damage.
    float damage = 2.5f;
    switch (kind) {
    case bullet::Shuriken:
    case bullet::SawBlade:
        damage = 5;
        break;
    case bullet::Missile:
        damage = 6;
        break;
    case bullet::Drifter:
    case bullet::Rock:
        damage = 7.5f;
        break;
    case bullet::RedSpark:
    case bullet::RedOrb:
        damage = 15;
        break;
    case bullet::Seed:
        damage = 10;
        break;
    default:
        break;
    }
    *b = sennemyBullet{x, y, dx, dy, 1, 0, kind, 0, damage};
}

// Draws at once through glint and stores nothing.
void CParticles::spark(float x, float y, float size) {
    glint(x, y, size, false);
}

void CParticles::sparkRed(float x, float y, float size) {
    glint(x, y, size, true);
}

// The random numbers are drawn whether or not there is a surface to draw on, so a game without
// pictures plays the same.
void CParticles::glint(float x, float y, float size, bool red) {
    if (!std::isfinite(size)) size = 0;
    size = std::min(size, 1.5f);
    // A non-finite size becomes 0 and size is capped at 1.5, so n stays within 1..120 and rand() %
    // n never divides by zero. For example, size 0.5 gives n = 40 and a zoom of 0.2..0.59.
    int n = size > 0 ? std::max(1, int(size * 80)) : 1;
    // a lies in 0.6..0.99; it gives the turn (240..396 degrees) and the white glint's alpha.
    float a = float(std::rand() % 40) / 100 + 0.6f;
    float zoom = float(std::rand() % n) / 100 + 0.2f;
    // The red glint's alpha is half its size instead, at most 0.75 at the cap.
    if (red)
        drawFx(kRedGlintSprite, x, y, a * 400, zoom, size * 0.5f);
    else
        drawFx(kGlintSprite, x + 2, y, a * 400, zoom, a);
}

void CParticles::draw(const SheetRect& r, float x, float y) {
    // Without a surface nothing is drawn, but the pools still age, so play goes on as usual.
    if (!surface) return;
    surface->blitAlphaRect(r.left, r.top, r.right, r.bottom, screenCoord(x), screenCoord(y), false,
                           false);
}

void CParticles::drawFx(const SheetRect& r, float x, float y, float angle, float zoom, float alpha,
                        float clearRadius) {
    if (!surface) return;
    surface->blitAlphaRectFx(r.left, r.top, r.right, r.bottom, screenCoord(x), screenCoord(y),
                             angle, zoom, alpha, false, false, clearRadius);
}

// Each part draws while it ages, so the order of the calls is also the drawing order.
void CParticles::animate() {
    animateFlames();
    animateSparks();
    for (sennemyBullet& b : bullets)
        if (b.life > 0) animateBullet(b);
}

// A flame of a kind without a look would hold its slot for the rest of the game: it goes at once.
void CParticles::animateFlames() {
    for (sFlame& f : flames) {
        if (f.life <= 0) continue;
        const FlameKind* k = flameKind(f.kind);
        if (!k) {
            f.life = 0;
            continue;
        }
        drawFx(k->sprite, f.x, f.y, k->turns ? f.angle : 0, f.life + k->zoomAdd,
               f.life / k->alphaDivisor);
        // Life drops after the draw, so a new flame's first frame shows it at its starting life.
        f.life -= k->lifeStep;
    }
}

void CParticles::animateSparks() {
    for (sSpark& s : sparks) {
        // The rotation advances once for every slot, live or not, so it turns 11 × 400 degrees a
        // frame; the reset to 0 keeps it within 0..352.
        sparkRotation += 11;
        if (sparkRotation > 360) sparkRotation = 0;
        if (s.life <= 0) continue;
        // Life drops before the draw, so a new spark first shows at alpha 0.58 and lasts about 30
        // frames.
        s.life -= 0.02f;
        drawFx(kSparkSprite, s.x - 4, s.y - 4, float(sparkRotation), 1, s.life);
    }
}
