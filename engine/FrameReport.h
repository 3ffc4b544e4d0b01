// Frame times of a run, summed up for the player's bug reports: how many frames, how long they
// took to make, and how many took longer than the frame rate allows.
#pragma once

#include <cstdint>
#include <string>

class FrameReport {
  public:
    // budgetMilliseconds: the time one frame may take at the capped rate (0: no cap).
    void start(double budgetMilliseconds);
    bool started() const { return started_; }
    // One frame that took this long to make (its game step, drawing and showing, not the wait
    // for its turn). Never allocates.
    void add(double milliseconds);

    uint64_t frames() const { return frames_; }
    double mean() const;
    // The time that this share (0 to 1) of the frames took at most, rounded down to a tenth of a
    // millisecond.
    double percentile(double share) const;
    uint64_t dropped() const { return dropped_; }
    // One line: frames, mean, 95th and 99th percentile, dropped frames.
    std::string text() const;

  private:
    static constexpr int kBins = 10000; // tenths of a millisecond; the last holds longer frames
    uint32_t bins_[kBins] = {};
    uint64_t frames_ = 0;
    uint64_t dropped_ = 0;
    double total_ = 0;
    double budget_ = 0;
    bool started_ = false;
};
