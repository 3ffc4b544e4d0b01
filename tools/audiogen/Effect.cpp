// Sound effects: the parameter file of one effect and its rendering.
#include "Effect.h"

#include "Text.h"

#include <algorithm>
#include <cmath>

namespace audiogen {

namespace {

// Upper bound in seconds shared by the length, start and gate keys. parseEffect also caps each
// one-shot layer's end at this value, and the summed voiced time of all strikes at four times it.
constexpr double kMaxSeconds = 30.0;

// Handles one key that appears before the first 'layer' line and parses its words into e. Returns
// false with an "unknown key" or "bad value" message in error.
bool setEffectKey(Effect& e, const std::string& key, const std::vector<std::string>& a,
                  std::string& error) {
    double v = 0.0;
    bool one = a.size() == 1;
    bool ok = false;
    if (key == "rate") {
        // The rate must lie between 8000 and 48000 and is stored truncated to an int.
        ok = one && parseNumber(a[0], 8000, 48000, v);
        e.rate = int(v);
    } else if (key == "bits") {
        ok = one && (a[0] == "8" || a[0] == "16");
        e.bits = ok ? std::stoi(a[0]) : e.bits;
    } else if (key == "quality") {
        ok = one && parseNumber(a[0], -0.1, 1.0, v);
        e.quality = float(v);
    } else if (key == "length") {
        ok = one && parseNumber(a[0], 0.01, kMaxSeconds, e.length);
    } else if (key == "loop") {
        ok = one && (a[0] == "yes" || a[0] == "no");
        e.loop = a[0] == "yes";
    } else if (key == "peak") {
        ok = one && parseNumber(a[0], -40.0, -1.0, e.peakDb);
    } else if (key == "echo") {
        // echo takes exactly three words: a delay in seconds (0.001..2), a feedback factor
        // (0..0.9) and a wet mix (0..1). The && chain stops at the first word that fails.
        ok = a.size() == 3 && parseNumber(a[0], 0.001, 2.0, e.echoDelay) &&
             parseNumber(a[1], 0.0, 0.9, e.echoFeedback) && parseNumber(a[2], 0.0, 1.0, e.echoMix);
    } else {
        error = "unknown key '" + key + "'";
        return false;
    }
    if (!ok) error = "bad value for '" + key + "'";
    return ok;
}

// Handles a key inside a layer. start, gate and repeat belong to the layer itself. Every other key
// goes to setPatchKey with absolutePitch true, so a layer's pitch is given in hertz (1..40000)
// rather than in semitones.
bool setLayerKey(Layer& l, const std::string& key, const std::vector<std::string>& a,
                 std::string& error) {
    bool ok = false;
    if (key == "start")
        ok = a.size() == 1 && parseNumber(a[0], 0.0, kMaxSeconds, l.start);
    else if (key == "gate")
        ok = a.size() == 1 && parseNumber(a[0], 0.0, kMaxSeconds, l.gate);
    else if (key == "repeat") {
        double count = 1;
        // repeat takes a whole strike count (1..64), the interval in seconds, and optionally a
        // gain applied per strike. For example, "repeat 3 0.2 0.5" strikes at start, start+0.2 s
        // and start+0.4 s with levels 1, 0.5 and 0.25.
        ok = a.size() >= 2 && a.size() <= 3 && parseNumber(a[0], 1, 64, count) &&
             count == std::floor(count) && parseNumber(a[1], 0.001, 10.0, l.interval) &&
             (a.size() == 2 || parseNumber(a[2], 0.0, 2.0, l.repeatGain));
        l.repeat = int(count);
    } else {
        return setPatchKey(l.patch, key, a, true, error);
    }
    if (!ok) error = "bad value for '" + key + "'";
    return ok;
}

// In a loop the gate is 1.5 times the effect length. Otherwise it is the layer's own gate, or
// attack+hold+decay while gate is negative (its default is -1).
double layerGate(const Layer& l, const Effect& e) {
    if (e.loop) return e.length * 1.5;
    return l.gate >= 0.0 ? l.gate : naturalGate(l.patch);
}

// Gives the time the last strike finishes. For example, start 0.1, repeat 3, interval 0.2, gate
// 0.5 and release 0.3 give 0.1 + 0.4 + 0.8 = 1.3 s.
double layerEnd(const Layer& l, const Effect& e) {
    return l.start + (l.repeat - 1) * l.interval + voiceLength(l.patch, layerGate(l, e));
}

// line[i] = mono[i-delay] + feedback·line[i-delay] is built entirely from the dry signal before
// any of it is mixed back. The delay is at least one sample so that each line value depends only
// on earlier ones.
void applyEcho(const Effect& e, std::vector<float>& mono) {
    size_t delay = std::max<size_t>(1, size_t(e.echoDelay * e.rate));
    std::vector<float> line(mono.size(), 0.0f);
    for (size_t i = delay; i < mono.size(); ++i)
        line[i] = static_cast<float>(mono[i - delay] + e.echoFeedback * line[i - delay]);
    for (size_t i = 0; i < mono.size(); ++i) mono[i] += static_cast<float>(e.echoMix * line[i]);
}

// In a loop every layer sounds at full level throughout; its envelope does not apply.
Patch steady(const Patch& patch, const Effect& e, double total) {
    // One-shots keep their envelope. Loops get a near-instant attack and a hold lasting the whole
    // render, so the envelope stays at 1 until the gate.
    if (!e.loop) return patch;
    Patch p = patch;
    p.attack = 0.0001;
    p.hold = total;
    p.decay = 0.0;
    p.sustain = 1.0;
    p.release = 0.0;
    return p;
}

} // namespace

// Keys before the first 'layer' set effect fields, and later keys set fields of the most recent
// layer. effect is reset first so a reused object starts from its defaults. At most 32 layers are
// accepted.
bool parseEffect(const std::string& text, Effect& effect, std::string& error) {
    effect = Effect{};
    for (const Line& line : splitLines(text)) {
        const std::string& key = line.words[0];
        std::vector<std::string> args(line.words.begin() + 1, line.words.end());
        std::string message;
        bool ok = true;
        if (key == "layer") {
            ok = args.empty() && effect.layers.size() < 32;
            if (ok)
                effect.layers.emplace_back();
            else
                message = "too many layers, or words after 'layer'";
        } else if (effect.layers.empty()) {
            ok = setEffectKey(effect, key, args, message);
        } else {
            ok = setLayerKey(effect.layers.back(), key, args, message);
        }
        if (!ok) {
            error = "line " + std::to_string(line.number) + ": " + message;
            return false;
        }
    }
    // These whole-file errors carry no line number. The budget check below runs only if no earlier
    // error was set.
    if (effect.layers.empty())
        error = "no layer";
    else if (effect.loop && effect.length <= 0.0)
        error = "a looping effect needs a length";
    // Bounds the work as well as the length: every strike of every layer is rendered.
    double voiceSeconds = 0.0;
    for (const Layer& l : effect.layers) {
        if (!effect.loop && layerEnd(l, effect) > kMaxSeconds) error = "a layer is too long";
        // Each strike counts its full gate plus release, so repeats multiply the rendering cost.
        voiceSeconds += l.repeat * voiceLength(l.patch, layerGate(l, effect));
    }
    if (error.empty() && voiceSeconds > 4 * kMaxSeconds) error = "too many layers or strikes";
    return error.empty();
}

Audio renderEffect(const Effect& e) {
    double natural = 0.0;
    for (const Layer& l : e.layers) natural = std::max(natural, layerEnd(l, e));
    if (e.echoMix > 0.0 && !e.loop) {
        // Counts the echoes until feedback^n falls to 0.001. For example, feedback 0.5 gives ln
        // 0.001 / ln 0.5 ≈ 9.97, so about 11 delays are added, capped at 40. Feedback below 0.01
        // is treated as 0.01.
        double echoes = std::log(0.001) / std::log(std::max(e.echoFeedback, 0.01));
        natural += e.echoDelay * std::min(echoes + 1.0, 40.0);
    }
    // A loop renders fade seconds past its length (30% of the length, at most 0.15 s), and
    // crossfadeTail folds that excess onto the start. A one-shot stops at its natural end or at
    // the given length, whichever is shorter.
    double fade = e.loop ? std::min(0.3 * e.length, 0.15) : 0.0;
    double total =
        e.loop ? e.length + fade : (e.length > 0.0 ? std::min(e.length, natural) : natural);

    std::vector<float> mono;
    for (const Layer& l : e.layers) {
        double strike = 1.0;
        for (int r = 0; r < l.repeat; ++r, strike *= l.repeatGain) {
            // Strike r begins at start + r·interval, converted to samples. renderPatch grows mono
            // as far as each strike needs.
            size_t offset = size_t((l.start + r * l.interval) * e.rate);
            renderPatch(steady(l.patch, e, total), 1.0, e.loop ? total : layerGate(l, e), strike,
                        e.rate, mono, offset);
        }
    }
    if (e.echoMix > 0.0) {
        // Pads to at least the final length first so echoes can ring into silence beyond the last
        // voice.
        mono.resize(std::max(mono.size(), size_t(total * e.rate)), 0.0f);
        applyEcho(e, mono);
    }
    // Cuts or zero-pads to exactly ceil(total·rate) samples.
    mono.resize(size_t(std::ceil(total * e.rate)), 0.0f);

    Audio audio;
    audio.rate = e.rate;
    audio.samples = std::move(mono);
    if (e.loop)
        crossfadeTail(audio, size_t(std::llround(e.length * e.rate)));
    else
        fadeEnds(audio, 0.002);
    double peak = peakOf(audio);
    // Normalises the peak to peakDb. For example, -1.5 dB gives 10^(-0.075) ≈ 0.841. Silent output
    // is left unscaled.
    if (peak > 0.0) scale(audio, std::pow(10.0, e.peakDb / 20.0) / peak);
    return audio;
}

} // namespace audiogen
