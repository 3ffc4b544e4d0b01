// The game state digest: FNV-1a over the values that make one game differ from another.
#include "game/StateHash.h"

#include "aliens/SpecialsShared.h"

#include "aliens/WaveScheduler.h"
#include "game/Game.h"
#include "ship/CParticles.h"
#include "ship/CShip.h"

#include <cstring>

namespace {

// A 64-bit FNV-1a hash: the standard offset basis, then xor and multiply by the FNV prime for each
// byte. Values are hashed as their raw bytes in memory order, so machines with a different byte
// order or float layout give different hashes.
class Digest {
  public:
    template <typename T> Digest& add(const T& value) {
        unsigned char bytes[sizeof(T)];
        std::memcpy(bytes, &value, sizeof(T));
        // The multiply wraps modulo 2^64.
        for (unsigned char byte : bytes) hash_ = (hash_ ^ byte) * 1099511628211ull;
        return *this;
    }
    // A terminating zero byte is hashed after the characters, so adjacent strings "ab","c" and
    // "a","bc" give different digests.
    Digest& text(const char* text) {
        for (; *text; text++) add(*text);
        return add('\0');
    }
    uint64_t value() const { return hash_; }

  private:
    uint64_t hash_ = 14695981039346656037ull;
};

// The order and set of fields are part of the hash. Reordering or adding any of them changes every
// hash, and hashes stored in earlier recordings will no longer match.
void addShip(Digest& digest, const CShip& ship) {
    digest.add(ship.x).add(ship.y).add(ship.speedX).add(ship.speedY).add(ship.energy);
    digest.add(ship.score).add(ship.shield).add(ship.spin).add(ship.maxSpeedX).add(ship.maxSpeedY);
    digest.add(ship.gameStyle).add(ship.doubleShip).add(ship.shipCount).add(ship.shipHeld);
    digest.add(ship.rescuing).add(ship.beamed).add(ship.autoFire).add(ship.weaponKind);
    digest.add(ship.scrollSpeed).add(ship.scrollMode).add(ship.backgroundBrightness);
    digest.add(ship.backgroundFade).add(ship.backgroundId).add(ship.redTint);
    digest.add(ship.waterOn).add(ship.lavaOn);
}

void addAlien(Digest& digest, const sAlien& alien) {
    digest.add(alien.type).add(alien.x).add(alien.y).add(alien.life).add(alien.state);
    digest.add(alien.angle).add(alien.frame).add(alien.alive).add(alien.killed);
    digest.add(alien.diveTimer).add(alien.pathPos).add(alien.hasShip);
}

void addAliens(Digest& digest) {
    // The layer count is hashed first. The walk is bounded by both this count and kMaxLayers, and
    // null slots add nothing; the counts hashed beside it still tell an empty wave from a full
    // one.
    int32_t layers = alienWave.getLayerCount();
    digest.add(layers).add(levelState.position).add(gCurrentAliensAlive).add(gKamikazeInAction);
    for (long layer = 0; layer < layers && layer < kMaxLayers; layer++)
        for (long slot = 0; slot < kSlotsPerLayer; slot++)
            if (const sAlien* alien = alienWave.getPtrAlien(layer, slot)) addAlien(digest, *alien);
    // Transferred aliens are hashed after all the layers, whatever their count.
    for (const sAlien& alien : transfereredAliens.aliens) addAlien(digest, alien);
}

// The rewards still to come: falling bonus items and praise messages that are paying out.
void addRewards(Digest& digest, const CParticles& particles) {
    for (const sMouseBonus& item : particles.mouseBonuses)
        digest.add(item.alive).add(item.kind).add(item.x).add(item.y);
    for (const sCoolMessage& m : particles.coolMessages)
        digest.add(m.x).add(m.y).add(m.life).add(m.message);
}

// Snakes: where each is on its curve decides where it lays and spits.
void addSnakes(Digest& digest, const CParticles& particles) {
    for (const sSnake& s : particles.snakes)
        digest.add(s.active).add(s.tailT).add(s.startX).add(s.ctrlX).add(s.endX).add(s.waveStep);
}

} // namespace

uint64_t gameStateHash() {
    // Without a ship there is no game state, and the result is 0.
    if (!mainShip) return 0;
    Digest digest;
    addShip(digest, *mainShip);
    BackgroundOffsets offsets = backgroundOffsets();
    digest.add(offsets.tile).add(offsets.water).add(offsets.lava).add(offsets.lavaPhase);
    digest.add(offsets.planetSlow).add(offsets.planetMiddle).add(offsets.planetFast);
    digest.add(gCurrentLevel).add(gGameFinished).add(gEarthQuakeIntensity).add(gbackground);
    digest.add(gscrpeed).add(messageX).add(messageSpeed).add(messageTimer).text(coolMessage);
    digest.add(gDifficulty).add(gDifficultyReal).add(difficulty);
    digest.add(specials::specialTimer).add(specials::burstCount).add(specials::bounceCount);
    addAliens(digest);
    // When there are no particles, the bonus items, praise messages and snakes are left out of the
    // hash.
    if (cparticles) {
        addRewards(digest, *cparticles);
        addSnakes(digest, *cparticles);
    }
    return digest.value();
}
