// A press carried over from the screen before: the new screen shows at once and ignores it until
// it is let go, instead of waiting on a frozen or black frame.
#pragma once

class HeldPress {
  public:
    // Notes whether the buttons are down as the screen opens.
    void arm(bool down) { held_ = down; }
    // The buttons as the screen may read them: up while the press from before is still held.
    bool fresh(bool down) {
        if (!down) held_ = false;
        return down && !held_;
    }
    bool holding() const { return held_; }

  private:
    bool held_ = false;
};
