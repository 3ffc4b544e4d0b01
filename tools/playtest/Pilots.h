// The three ways of flying the ship in a playtest, each deciding the next frame's controls from
// the game state as the last frame left it.
#pragma once

#include "tools/playtest/Playtest.h"

#include <array>

struct sAlien;

namespace playtest {

struct Controls {
    bool left = false, right = false, up = false, down = false;
    bool fire = false, shield = false;
};

// When each enemy bullet slot was last filled, so that a pilot can be blind to bullets younger
// than its reaction time, and the launches can be counted.
class BulletWatch {
  public:
    // Looks at the bullet pool after a frame; returns the bullets launched in it.
    int update(int frame);
    int age(int slot, int frame) const { return frame - born_[size_t(slot)]; }
    int born(int slot) const { return born_[size_t(slot)]; }
    void reset();

  private:
    std::array<bool, 300> alive_{};
    std::array<int, 300> born_{};
};

class Flight {
  public:
    Flight(Pilot pilot, int style) : pilot_(pilot), style_(style) {}
    // The controls for the next frame; `frame` counts the frames of the whole run.
    Controls decide(int frame, const BulletWatch& bullets);

  private:
    Controls hunt(int frame);
    Controls weave();
    Controls dodge(int frame, const BulletWatch& bullets);
    void trackAliens();

    Pilot pilot_;
    int style_;
    bool goingRight_ = true;
    Controls held_;        // the dodger's choice, kept between its decisions
    int shieldUntil_ = -1; // the dodger holds its shield up to this frame
    // Where each alien slot (wave slots, then the carried-over ones) was after the frame
    // before, for its speed; NaN for a slot without a live alien.
    std::array<std::array<float, 2>, 32 * 33> lastSeen_{};
};

} // namespace playtest
