// One synthesised voice: oscillator, envelope, pitch/duty/filter sweeps, modulation and grit.
#include "Patch.h"

#include "Text.h"

#include <algorithm>
#include <cmath>
#include <map>

namespace audiogen {

namespace {

constexpr double kTwoPi = 6.283185307179586;
constexpr size_t kBlock = 16; // samples between updates of the slowly moving controls

// Wraps into [0, 1), including for negative inputs: -0.25 becomes 0.75.
double fraction(double x) {
    return x - std::floor(x);
}

// Band-limited step correction that keeps square and saw edges from aliasing.
double polyBlep(double p, double dt) {
    // Corrects only within one increment of the wrap. For example, p = dt/2 gives t = 0.5 and a
    // correction of -0.25. An increment of 0.5 or more (half the rate or above), or one of zero,
    // gets no correction.
    if (dt <= 0.0 || dt >= 0.5) return 0.0;
    if (p < dt) {
        double t = p / dt;
        return t + t - t * t - 1.0;
    }
    if (p > 1.0 - dt) {
        double t = (p - 1.0) / dt;
        return t * t + t + t + 1.0;
    }
    return 0.0;
}

// Topology-preserving state-variable filter: stable while its cutoff moves.
struct Svf {
    double ic1 = 0, ic2 = 0, a1 = 0, a2 = 0, a3 = 0, k = 2;
    // The cutoff is clamped to 10 Hz..0.45·rate, and g is the prewarped tan of it. k is the
    // damping: 2 at resonance 0, falling to 0.1 at resonance 0.95, which sharpens the peak.
    void tune(double cutoff, double resonance, int rate) {
        cutoff = std::clamp(cutoff, 10.0, 0.45 * rate);
        double g = std::tan(3.141592653589793 * cutoff / rate);
        k = 2.0 - 2.0 * resonance;
        a1 = 1.0 / (1.0 + g * (g + k));
        a2 = g * a1;
        a3 = g * a2;
    }
    // Returns the low-pass output; `high` receives the high-pass one.
    double run(double x, double& high) {
        // ic1 and ic2 are the two trapezoidal integrator states. They are updated from this
        // sample's v1 and v2 before returning.
        double v3 = x - ic2;
        double v1 = a1 * ic1 + a2 * v3;
        double v2 = ic2 + a2 * ic1 + a3 * v3;
        ic1 = 2 * v1 - ic1;
        ic2 = 2 * v2 - ic2;
        high = x - k * v1 - v2;
        return v2;
    }
};

struct Oscillator {
    // Phases are in cycles from 0 to 1. held is the current noise value while the wave is noise.
    double phase = 0, fmPhase = 0, held = 0;
};

// The attack rises linearly to 1, holds, then decays toward sustain shaped by curve. After the
// gate, the level reached at the gate is scaled by a release that falls to 0 with the same curve.
// For example, attack 0.1, decay 0.2, sustain 0.5 and curve 1 give 0.75 at t = 0.2.
double envelope(const Patch& p, double t, double gate) {
    auto attackDecay = [&](double time) {
        if (time < p.attack) return time / p.attack;
        time -= p.attack;
        if (time < p.hold) return 1.0;
        time -= p.hold;
        if (time < p.decay) {
            double u = 1.0 - time / p.decay;
            return p.sustain + (1.0 - p.sustain) * (p.curve == 1.0 ? u : std::pow(u, p.curve));
        }
        return p.sustain;
    };
    if (t < gate) return attackDecay(t);
    // With no release the sound stops dead at the gate.
    if (p.release <= 0.0) return 0.0;
    double u = 1.0 - (t - gate) / p.release;
    if (u <= 0.0) return 0.0;
    return attackDecay(gate) * (p.curve == 1.0 ? u : std::pow(u, p.curve));
}

double waveSample(const Patch& p, const Oscillator& osc, double dt, double duty) {
    double ph = osc.phase;
    // The modulation index is in radians, as FM synthesis states it.
    if (p.fmIndex > 0.0) ph = fraction(ph + p.fmIndex / kTwoPi * std::sin(kTwoPi * osc.fmPhase));
    switch (p.wave) {
    case Wave::Sine:
        return std::sin(kTwoPi * ph);
    case Wave::Triangle:
        // Gives 1 at phase 0 and 1, and -1 at phase 0.5.
        return 4.0 * std::fabs(ph - 0.5) - 1.0;
    case Wave::Saw:
        return 2.0 * ph - 1.0 - polyBlep(ph, dt);
    case Wave::Square:
        // The output is +1 below duty and -1 above it. The first correction smooths the upward
        // step at the wrap, and the second the downward step at duty.
        return (ph < duty ? 1.0 : -1.0) + polyBlep(ph, dt) -
               polyBlep(fraction(ph + 1.0 - duty), dt);
    case Wave::Noise:
        return osc.held;
    }
    return 0.0;
}

void advance(const Patch& p, Oscillator& osc, double dt, Rng& rng) {
    osc.phase += dt;
    osc.fmPhase = fraction(osc.fmPhase + dt * p.fmRatio);
    // Noise picks a new random value each time the phase wraps, so pitch sets its hold rate. At dt
    // ≥ 0.5 it changes on every sample.
    if (p.wave == Wave::Noise && (osc.phase >= 1.0 || dt >= 0.5)) osc.held = rng.bipolar();
    osc.phase = fraction(osc.phase);
}

// Frequency multiplier of the arpeggio and the vibrato at time t.
double pitchModulation(const Patch& p, double t) {
    double semitones = 0.0;
    if (!p.arp.empty() && p.arpTime > 0.0)
        semitones += p.arp[static_cast<size_t>(t / p.arpTime) % p.arp.size()];
    if (p.vibratoDepth > 0.0 && t > p.vibratoDelay)
        semitones += p.vibratoDepth * std::sin(kTwoPi * p.vibratoRate * (t - p.vibratoDelay));
    // Converts semitones to a frequency ratio: +12 gives 2.
    return semitones == 0.0 ? 1.0 : std::exp2(semitones / 12.0);
}

} // namespace

uint32_t Rng::next() {
    // Three xor-shift steps on state_. The result is state_ shifted right by 16, truncated to 32
    // bits.
    state_ ^= state_ << 13;
    state_ ^= state_ >> 7;
    state_ ^= state_ << 17;
    return static_cast<uint32_t>(state_ >> 16);
}

double Sweep::at(double t, double whole) const {
    // Without motion the sweep is constant at from.
    if (!moving()) return from;
    // A time of 0 spreads the sweep over whole, which renderPatch passes as the gate. Past its
    // span the sweep stays at to.
    double span = time > 0.0 ? time : whole;
    double u = span > 0.0 ? std::clamp(t / span, 0.0, 1.0) : 1.0;
    // Exponential sweeps are geometric when both ends are positive. For example, 100→400 Hz is 200
    // Hz halfway, where a linear sweep would give 250.
    if (exponential && from > 0.0 && to > 0.0) return from * std::pow(to / from, u);
    return from + (to - from) * u;
}

double naturalGate(const Patch& p) {
    return p.attack + p.hold + p.decay;
}

double voiceLength(const Patch& p, double gate) {
    return gate + p.release;
}

void renderPatch(const Patch& p, double base, double gate, double velocity, int rate,
                 std::vector<float>& out, size_t offset) {
    // The voice covers gate plus release in samples. out grows so a strike can reach past the
    // current end, and it is mixed into rather than overwritten.
    size_t count = static_cast<size_t>(std::ceil(voiceLength(p, gate) * rate));
    if (out.size() < offset + count) out.resize(offset + count, 0.0f);
    // Seeding from the patch gives every strike the same unison phases and noise.
    Rng rng(p.seed);
    int unison = std::clamp(p.unison, 1, 8);
    std::vector<Oscillator> oscs(unison);
    std::vector<double> spread(unison, 1.0);
    for (int k = 0; k < unison; ++k) {
        if (unison > 1) {
            // The detune in cents is spread evenly across the voices. For example, three voices
            // with 20 cents give -10, 0 and +10.
            spread[k] = std::exp2(p.detune * (double(k) / (unison - 1) - 0.5) / 1200.0);
            oscs[k].phase = fraction(rng.bipolar());
        }
        oscs[k].held = rng.bipolar();
    }
    Svf low, high;
    double ringPhase = 0.0, held = 0.0, dtStart = 0.0, dtEnd = 0.0, duty = 0.5, tremolo = 1.0;
    // Dividing by √unison keeps the level of summed uncorrelated voices near one voice's level.
    double level = p.gain * velocity / std::sqrt(double(unison));
    // quantum is 2^(bits-1) steps per unit. For example, 8 bits gives 128, so x is rounded to
    // multiples of 1/128.
    double quantum = p.crushBits > 0 ? std::ldexp(1.0, std::clamp(p.crushBits, 1, 16) - 1) : 0.0;
    int downsample = std::max(1, p.downsample);
    for (size_t i = 0; i < count; ++i) {
        double t = double(i) / rate;
        // Slow controls are refreshed every 16 samples. The pitch increment is computed at both
        // ends of the block so it can be interpolated per sample without steps.
        if (i % kBlock == 0) {
            double tEnd = double(i + kBlock) / rate;
            dtStart = base * p.pitch.at(t, gate) * pitchModulation(p, t) / rate;
            dtEnd = base * p.pitch.at(tEnd, gate) * pitchModulation(p, tEnd) / rate;
            duty = std::clamp(p.duty.at(t, gate), 0.02, 0.98);
            // A filter with from of zero or less stays untuned and is skipped below.
            if (p.lowpass.from > 0.0) low.tune(p.lowpass.at(t, gate), p.resonance, rate);
            if (p.highpass.from > 0.0) high.tune(p.highpass.at(t, gate), 0.0, rate);
            // Tremolo dips the level by up to tremoloDepth, reaching full level at the troughs of
            // the sine.
            tremolo = 1.0 - p.tremoloDepth * (0.5 + 0.5 * std::sin(kTwoPi * p.tremoloRate * t));
        }
        double dt = dtStart + (dtEnd - dtStart) * double(i % kBlock) / kBlock;
        double x = 0.0;
        for (int k = 0; k < unison; ++k) {
            double d = dt * spread[k];
            x += waveSample(p, oscs[k], d, duty);
            advance(p, oscs[k], d, rng);
        }
        if (p.noiseMix > 0.0) x = x * (1.0 - p.noiseMix) + p.noiseMix * rng.bipolar();
        if (p.ringFreq > 0.0) {
            x *= std::sin(kTwoPi * ringPhase);
            ringPhase = fraction(ringPhase + p.ringFreq / rate);
        }
        double unused = 0.0;
        if (p.lowpass.from > 0.0) x = low.run(x, unused);
        // The high-pass output is written straight into x through the high reference. The low-pass
        // return value is discarded.
        if (p.highpass.from > 0.0) high.run(x, x);
        // Dividing by tanh(1+drive) keeps an input of 1 at 1.
        if (p.drive > 0.0) x = std::tanh(x * (1.0 + p.drive)) / std::tanh(1.0 + p.drive);
        x *= envelope(p, t, gate) * tremolo;
        // Each downsample-th sample is held for the following ones, lowering the effective rate.
        if (i % downsample == 0) held = x;
        x = held;
        if (quantum > 0.0) x = std::round(x * quantum) / quantum;
        out[offset + i] += static_cast<float>(x * level);
    }
}

namespace {

// Accepts "from [-> to] [lin|exp] [time]", where the "->" must be the second word. If several
// times are given, the last one wins. Semitone values are converted to frequency ratios and always
// swept exponentially; for example, "0 -> 12 0.5" goes from 1 to 2 over 0.5 s.
bool parseSweep(const std::vector<std::string>& args, double low, double high, Sweep& sweep,
                bool semitones) {
    if (args.empty()) return false;
    Sweep s;
    s.exponential = !semitones;
    if (!parseNumber(args[0], low, high, s.from)) return false;
    s.to = s.from;
    size_t next = 1;
    if (args.size() > 1 && args[1] == "->") {
        if (args.size() < 3 || !parseNumber(args[2], low, high, s.to)) return false;
        next = 3;
    }
    for (; next < args.size(); ++next) {
        if (args[next] == "lin")
            s.exponential = false;
        else if (args[next] == "exp")
            s.exponential = true;
        else if (!parseNumber(args[next], 0.0, 60.0, s.time))
            return false;
    }
    if (semitones) {
        s.from = std::exp2(s.from / 12.0);
        s.to = std::exp2(s.to / 12.0);
        s.exponential = true;
    }
    sweep = s;
    return true;
}

bool parseNumbers(const std::vector<std::string>& args, std::vector<double*> targets, double low,
                  double high, size_t required) {
    // Accepts between required and targets.size() words, filling the targets in order.
    if (args.size() < required || args.size() > targets.size()) return false;
    for (size_t i = 0; i < args.size(); ++i)
        if (!parseNumber(args[i], low, high, *targets[i])) return false;
    return true;
}

bool parseWave(const std::string& word, Wave& wave) {
    static const std::map<std::string, Wave> names = {{"sine", Wave::Sine},
                                                      {"triangle", Wave::Triangle},
                                                      {"square", Wave::Square},
                                                      {"saw", Wave::Saw},
                                                      {"noise", Wave::Noise}};
    auto found = names.find(word);
    if (found == names.end()) return false;
    wave = found->second;
    return true;
}

bool parseInt(const std::string& word, int low, int high, int& value) {
    double v = 0;
    // Accepts only whole numbers within range.
    if (!parseNumber(word, low, high, v) || v != std::floor(v)) return false;
    value = static_cast<int>(v);
    return true;
}

} // namespace

bool setPatchKey(Patch& p, const std::string& key, const std::vector<std::string>& a,
                 bool absolutePitch, std::string& error) {
    bool ok = false;
    bool one = a.size() == 1;
    if (key == "wave")
        ok = one && parseWave(a[0], p.wave);
    else if (key == "duty")
        ok = parseSweep(a, 0.02, 0.98, p.duty, false);
    else if (key == "pitch")
        ok = absolutePitch ? parseSweep(a, 1.0, 40000.0, p.pitch, false)
                           : parseSweep(a, -96.0, 96.0, p.pitch, true);
    else if (key == "attack")
        ok = parseNumbers(a, {&p.attack}, 0.0001, 30.0, 1);
    else if (key == "hold")
        ok = parseNumbers(a, {&p.hold}, 0.0, 60.0, 1);
    else if (key == "decay")
        ok = parseNumbers(a, {&p.decay}, 0.0, 60.0, 1);
    else if (key == "sustain")
        ok = parseNumbers(a, {&p.sustain}, 0.0, 1.0, 1);
    else if (key == "release")
        ok = parseNumbers(a, {&p.release}, 0.0, 30.0, 1);
    else if (key == "curve")
        ok = parseNumbers(a, {&p.curve}, 0.1, 10.0, 1);
    else if (key == "vibrato")
        ok = parseNumbers(a, {&p.vibratoRate, &p.vibratoDepth, &p.vibratoDelay}, 0.0, 100.0, 2);
    else if (key == "tremolo")
        ok = parseNumbers(a, {&p.tremoloRate, &p.tremoloDepth}, 0.0, 100.0, 2) &&
             p.tremoloDepth <= 1.0;
    else if (key == "arp") {
        // Steps are parsed into a temporary, so a rejected arp line leaves p.arp unchanged.
        std::vector<double> steps(a.size());
        std::vector<double*> targets;
        for (auto& s : steps) targets.push_back(&s);
        ok = !a.empty() && a.size() <= 16 && parseNumbers(a, targets, -48.0, 48.0, 1);
        if (ok) p.arp = steps;
    } else if (key == "arp_time")
        ok = parseNumbers(a, {&p.arpTime}, 0.001, 10.0, 1);
    else if (key == "fm")
        ok = parseNumbers(a, {&p.fmRatio, &p.fmIndex}, 0.0, 32.0, 2);
    else if (key == "ring")
        ok = parseNumbers(a, {&p.ringFreq}, 0.0, 20000.0, 1);
    else if (key == "noise")
        ok = parseNumbers(a, {&p.noiseMix}, 0.0, 1.0, 1);
    else if (key == "unison") {
        // unison takes a voice count (1..8) and an optional total detune in cents.
        ok = !a.empty() && a.size() <= 2 && parseInt(a[0], 1, 8, p.unison) &&
             (a.size() == 1 || parseNumber(a[1], 0.0, 1200.0, p.detune));
    } else if (key == "lowpass")
        ok = parseSweep(a, 10.0, 40000.0, p.lowpass, false);
    else if (key == "highpass")
        ok = parseSweep(a, 10.0, 40000.0, p.highpass, false);
    else if (key == "resonance")
        ok = parseNumbers(a, {&p.resonance}, 0.0, 0.95, 1);
    else if (key == "crush")
        ok = one && parseInt(a[0], 1, 16, p.crushBits);
    else if (key == "downsample")
        ok = one && parseInt(a[0], 1, 64, p.downsample);
    else if (key == "drive")
        ok = parseNumbers(a, {&p.drive}, 0.0, 50.0, 1);
    else if (key == "gain")
        ok = parseNumbers(a, {&p.gain}, 0.0, 10.0, 1);
    else if (key == "pan")
        ok = parseNumbers(a, {&p.pan}, -1.0, 1.0, 1);
    else if (key == "reverb")
        ok = parseNumbers(a, {&p.reverb}, 0.0, 1.0, 1);
    else if (key == "seed") {
        int seed = 0;
        ok = one && parseInt(a[0], 0, 1000000, seed);
        p.seed = static_cast<uint32_t>(seed);
    } else {
        error = "unknown key '" + key + "'";
        return false;
    }
    if (!ok) error = "bad value for '" + key + "'";
    return ok;
}

} // namespace audiogen
