// Music rendering: song order to note events, voices mixed in stereo, reverb, seamless loop.
#include "Score.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <tuple>

namespace audiogen {

namespace {

// Mixes voices into a stereo bus and a mono reverb send. Identical notes (same instrument,
// pitch and length) are rendered once: songs repeat themselves a lot.
class Mixer {
  public:
    // Turns the song order into note events and mixes them into one stereo loop. renderScore walks
    // the song entries, repeats each part's pattern to the entry's length and calls playTrack for
    // each track. playTrack turns step words into held notes and drum hits and passes them to
    // Mixer::add, which renders each distinct voice once and mixes it in with pan, velocity and a
    // reverb send. After every note has been added, reverb runs over the send and stereo
    // high-passes and interleaves the result; renderScore then wraps the tail, sets the loudness
    // and limits the peaks.
    explicit Mixer(int rate) : rate_(rate) {}

    void add(const Patch& patch, double base, size_t gateFrames, double velocity, size_t frame) {
        // Velocity is left out of the key and applied while mixing, so one render serves a note at
        // every velocity. The key uses the patch's address, which stays stable inside the Score's
        // maps.
        auto key = std::make_tuple(&patch, base, gateFrames);
        auto found = cache_.find(key);
        if (found == cache_.end()) {
            std::vector<float> voice;
            renderPatch(patch, base, double(gateFrames) / rate_, 1.0, rate_, voice, 0);
            found = cache_.emplace(key, std::move(voice)).first;
        }
        const std::vector<float>& voice = found->second;
        grow(frame + voice.size());
        // used_ marks where the last voice ends, which tells reverb how far its tail must reach.
        used_ = std::max(used_, frame + voice.size());
        // Constant-power pan with angle = (pan + 1) * π/4: pan 0 gives cos = sin ≈ 0.707 on each
        // side, and pan -1 sends everything to the left.
        double angle = (patch.pan + 1.0) * 0.7853981633974483;
        float left = float(velocity * std::cos(angle)), right = float(velocity * std::sin(angle));
        float send = float(velocity * patch.reverb);
        for (size_t i = 0; i < voice.size(); ++i) {
            left_[frame + i] += voice[i] * left;
            right_[frame + i] += voice[i] * right;
            send_[frame + i] += voice[i] * send;
        }
    }

    // All three buffers always grow together, so checking left_ alone is enough; new frames start
    // silent.
    void grow(size_t frames) {
        if (left_.size() >= frames) return;
        left_.resize(frames, 0.0f);
        right_.resize(frames, 0.0f);
        send_.resize(frames, 0.0f);
    }

    void reverb(double roomSize, double wet);
    Audio stereo() const;

  private:
    int rate_;
    size_t used_ = 0; // frames up to the end of the last voice
    std::vector<float> left_, right_, send_;
    std::map<std::tuple<const Patch*, double, size_t>, std::vector<float>> cache_;
};

// A damped feedback comb and an all-pass: the parts of a classic stereo room reverb.
struct Comb {
    std::vector<float> line;
    size_t at = 0;
    float store = 0;
    // The feedback passes through a one-pole low-pass held in store, so high frequencies die out
    // sooner as the comb rings.
    float run(float x, float feedback, float damp) {
        float out = line[at];
        store = out * (1 - damp) + store * damp;
        line[at] = x + store * feedback;
        at = (at + 1) % line.size();
        return out;
    }
};

struct AllPass {
    std::vector<float> line;
    size_t at = 0;
    float run(float x) {
        float delayed = line[at];
        line[at] = x + delayed * 0.5f;
        at = (at + 1) % line.size();
        return delayed - x;
    }
};

void Mixer::reverb(double roomSize, double wet) {
    if (wet <= 0.0) return;
    // Delay lengths are given in samples at 44100 Hz and scaled to the actual rate by stretch: at
    // 22050 Hz the first comb is 558 samples long.
    static const std::array<int, 8> combs = {1116, 1188, 1277, 1356, 1422, 1491, 1557, 1617};
    static const std::array<int, 4> passes = {556, 441, 341, 225};
    const double stretch = rate_ / 44100.0;
    // Room size 0..1 sets the comb feedback from 0.7 to 0.98, so larger rooms ring longer.
    const float feedback = float(0.7 + 0.28 * roomSize), damp = 0.3f;
    // Extends the buffers 0.5 to 3.5 s past the last voice so that the reverb tail is not cut off.
    grow(used_ + size_t(rate_ * (0.5 + 3.0 * roomSize)));
    for (int side = 0; side < 2; ++side) {
        std::vector<Comb> c;
        std::vector<AllPass> a;
        for (int length : combs)
            c.push_back({std::vector<float>(size_t((length + 23 * side) * stretch), 0.f)});
        for (int length : passes)
            a.push_back({std::vector<float>(size_t((length + 23 * side) * stretch), 0.f)});
        std::vector<float>& out = side == 0 ? left_ : right_;
        for (size_t i = 0; i < out.size(); ++i) {
            float x = send_[i] * 0.05f, sum = 0.0f;
            for (Comb& comb : c) sum += comb.run(x, feedback, damp);
            for (AllPass& pass : a) sum = pass.run(sum);
            out[i] += float(wet) * sum;
        }
    }
}

Audio Mixer::stereo() const {
    Audio audio;
    audio.rate = rate_;
    audio.channels = 2;
    audio.samples.resize(left_.size() * 2);
    // A gentle high-pass at 20 Hz keeps offsets out of the mix.
    const double k = std::exp(-6.283185307179586 * 20.0 / rate_);
    double prevL = 0, prevR = 0, outL = 0, outR = 0;
    for (size_t i = 0; i < left_.size(); ++i) {
        outL = k * (outL + left_[i] - prevL);
        outR = k * (outR + right_[i] - prevR);
        prevL = left_[i];
        prevR = right_[i];
        audio.samples[2 * i] = float(outL);
        audio.samples[2 * i + 1] = float(outR);
    }
    return audio;
}

double noteFrequency(int midi) {
    // MIDI 69 is 440 Hz and each semitone multiplies the frequency by 2^(1/12), so MIDI 60 is
    // about 261.63 Hz.
    return 440.0 * std::exp2((midi - 69) / 12.0);
}

// Start time of a step counted from the song's beginning; odd steps are late by the swing.
double stepTime(const Score& s, long step) {
    // Swing is a fraction of a step: with swing 0.25 and 0.125 s steps, step 3 starts at 3.25 *
    // 0.125 = 0.40625 s.
    return (double(step) + (step % 2 ? s.swing : 0.0)) * s.stepSeconds();
}

// Plays the first `steps` steps of a track from song step `first` on.
void playTrack(const Score& s, const Track& track, long first, long steps, int transpose,
               Mixer& mixer) {
    bool drums = track.voice == "drums";
    const Patch* instrument = drums ? nullptr : &s.instruments.at(track.voice);
    Strike held;
    long heldStep = -1;
    // A held note is mixed only when it is released, with a gate running from its own step to
    // endStep, so it sounds through every rest in between. Each note of a chord becomes its own
    // voice.
    auto release = [&](long endStep) {
        if (heldStep < 0) return;
        size_t start = size_t(stepTime(s, heldStep) * s.rate);
        size_t end = size_t(stepTime(s, endStep) * s.rate);
        for (int midi : held.notes)
            mixer.add(*instrument, noteFrequency(midi + transpose), end - start, held.velocity,
                      start);
        heldStep = -1;
    };
    steps = std::min(steps, long(track.steps.size()));
    for (long i = 0; i < steps; ++i) {
        Strike strike;
        // The result is not checked here because validate has already parsed every step word.
        parseStrike(track.steps[size_t(i)], drums, s, strike);
        size_t frame = size_t(stepTime(s, first + i) * s.rate);
        for (char key : strike.keys) {
            const Patch& drum = s.drums.at(key);
            mixer.add(drum, 1.0, size_t(naturalGate(drum) * s.rate), strike.velocity, frame);
        }
        // Rests leave the held note sounding. Drum tracks never hold a note, so the null
        // instrument is never used.
        if (drums || (!strike.off && strike.notes.empty())) continue;
        release(first + i);
        if (!strike.off) {
            held = strike;
            heldStep = first + i;
        }
    }
    // A note still held at the end is released at the last played step and does not carry over
    // into the next entry.
    release(first + steps);
}

} // namespace

Audio renderScore(const Score& s) {
    Mixer mixer(s.rate);
    // songFrames is the exact frame where the song order ends, and it is the loop length passed to
    // wrapTail.
    const size_t songFrames = size_t(std::llround(s.totalSteps() * s.stepSeconds() * s.rate));
    mixer.grow(songFrames + size_t((s.tail + 4.0 + 3.0 * s.roomSize) * s.rate));
    long step = 0;
    for (const SongEntry& entry : s.song) {
        const int length = s.entrySteps(entry);
        for (const Part& part : entry.parts) {
            const Pattern& pattern = s.patterns.at(part.pattern);
            // Shorter parts repeat: a 6-step pattern in a 16-step entry starts at steps 0, 6 and
            // 12, the last time playing only 4 steps (length - at).
            for (int at = 0; at < length; at += pattern.steps)
                for (const Track& track : pattern.tracks)
                    playTrack(s, track, step + at, length - at, part.transpose, mixer);
        }
        step += length;
    }
    mixer.grow(songFrames + size_t(s.tail * s.rate));
    mixer.reverb(s.roomSize, s.reverbWet);
    Audio audio = mixer.stereo();
    wrapTail(audio, songFrames);
    double rms = rmsOf(audio);
    // Scales the mix to the target RMS; -18 dB is about 0.126. A silent mix is left as it is
    // rather than divided by zero.
    if (rms > 0.0) scale(audio, std::pow(10.0, s.loudnessDb / 20.0) / rms);
    // Peaks are then limited to -1.5 dB, about 0.841.
    limit(audio, std::pow(10.0, -1.5 / 20.0));
    return audio;
}

} // namespace audiogen
