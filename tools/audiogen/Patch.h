// One synthesised voice: oscillator, envelope, pitch/duty/filter sweeps, modulation and grit.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace audiogen {

enum class Wave { Sine, Triangle, Square, Saw, Noise };

// A value that moves from `from` to `to` over `time` seconds (0: the voice's whole length).
struct Sweep {
    double from = 0.0;
    double to = 0.0;
    double time = 0.0;
    bool exponential = true;

    bool moving() const { return from != to; }
    double at(double t, double whole) const;
};

// Deterministic generator so that every build writes the same bytes.
class Rng {
  public:
    explicit Rng(uint64_t seed) : state_(seed * 0x9E3779B97F4A7C15ull + 0x1234567ull) {}
    uint32_t next();
    // Uniform in [-1, 1).
    double bipolar() { return next() * (2.0 / 4294967296.0) - 1.0; }

  private:
    uint64_t state_;
};

struct Patch {
    Wave wave = Wave::Square;
    Sweep duty{0.5, 0.5};
    // Absolute pitch in Hz for effects and drums; a ratio (1 = the note) for instruments.
    Sweep pitch{440.0, 440.0};
    double attack = 0.003, hold = 0.0, decay = 0.1, sustain = 0.0, release = 0.02;
    double curve = 1.0; // exponent of the decay and release slopes (>1: faster start)
    double vibratoRate = 0.0, vibratoDepth = 0.0, vibratoDelay = 0.0; // Hz, semitones, s
    double tremoloRate = 0.0, tremoloDepth = 0.0;                     // Hz, 0..1
    std::vector<double> arp;                                          // semitone steps
    double arpTime = 0.05;                                            // s per step
    double fmRatio = 0.0, fmIndex = 0.0;
    double ringFreq = 0.0; // Hz; 0 = off
    double noiseMix = 0.0; // white noise added to the oscillator, 0..1
    int unison = 1;        // oscillators per voice
    double detune = 0.0;   // cents between the outer unison oscillators
    Sweep lowpass{0.0, 0.0};
    Sweep highpass{0.0, 0.0};
    double resonance = 0.0; // 0..0.95
    int crushBits = 0;      // 0 = off
    int downsample = 1;
    double drive = 0.0; // tanh saturation amount, 0 = off
    double gain = 1.0;
    double pan = 0.0; // -1..1, used by the music mixer
    double reverb = 0.0;
    uint32_t seed = 1;
};

// Renders one voice: `base` multiplies the pitch sweep (1 for effects, the note's frequency for
// instruments), `gate` is the time before the release starts. Returns mono samples, their count
// being gate + release; adds them into `out` from `offset` on, growing it when needed.
void renderPatch(const Patch& patch, double base, double gate, double velocity, int rate,
                 std::vector<float>& out, size_t offset);

// Sets one key of a patch from its words; false with a message when the key or value is wrong.
// `absolutePitch` says whether "pitch" takes Hz (effects, drums) or semitones (instruments).
bool setPatchKey(Patch& patch, const std::string& key, const std::vector<std::string>& args,
                 bool absolutePitch, std::string& error);

// Total length of a voice held for `gate` seconds: gate plus release.
double voiceLength(const Patch& patch, double gate);
// Gate of a voice that is not held by a note: attack + hold + decay.
double naturalGate(const Patch& patch);

} // namespace audiogen
