// The sound synthesiser behind data/audio: its source parsers, effect and music rendering, the
// limiter and the Ogg writer's peak guarantee.
#include "support/TestPlatform.h"
#include "tools/audiogen/Effect.h"
#include "tools/audiogen/Output.h"
#include "tools/audiogen/Score.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <iterator>
#include <random>
#include <string>

using namespace audiogen;

namespace {

// The shot renders at 22050 Hz with its peak at -4 dBFS from a single square-wave layer. Its duty,
// pitch and low-pass each sweep from the first value to the second.
const char* const kShot = R"(# a short blip
rate 22050
peak -4
layer
  wave square
  duty 0.25 -> 0.5
  pitch 1800 -> 900
  attack 0.001
  decay 0.07
  lowpass 7000 -> 2500
)";

// The largest step between neighbouring samples around the wrap from the end to the start,
// compared with the step across the wrap itself.
void expectSmoothWrap(const Audio& a, int channel) {
    // The window needs at least 200 frames, because it starts at `n - 200`.
    const size_t ch = size_t(a.channels), n = a.frames();
    auto at = [&](size_t f) { return a.samples[(f % n) * ch + size_t(channel)]; };
    double inside = 0;
    // The window covers 200 frames on each side of the wrap, leaving out the step across the wrap
    // itself, which is compared at the end.
    for (size_t f = n - 200; f < n + 200; ++f)
        if (f + 1 != n) inside = std::max(inside, double(std::fabs(at(f + 1) - at(f))));
    EXPECT_LE(std::fabs(at(0) - at(n - 1)), inside * 1.25 + 1e-4);
}

// The text is a faulty source, and the message is the exact error text the parser must return.
struct BadSource {
    const char* text;
    const char* message;
};

TEST(AudiogenEffect, ErrorsNameTheLineAndTheProblem) {
    // Each case breaks one rule: an unknown wave, a ramp with no end value, a rate or decay out of
    // range, and a crush of 0. The others are an unknown key, a loop with no length, no layer at
    // all, 29 + 29 s for one layer, and 30 repeated strikes.
    const BadSource cases[] = {
        {"rate 22050\nlayer\n  wave squiggle\n", "line 3: bad value for 'wave'"},
        {"layer\n  pitch 100 ->\n", "line 2: bad value for 'pitch'"},
        {"rate 999999\nlayer\n", "line 1: bad value for 'rate'"},
        {"layer\n  decay 1e308\n", "line 2: bad value for 'decay'"},
        {"layer\n  crush 0\n", "line 2: bad value for 'crush'"},
        {"layer\n  colour blue\n", "line 2: unknown key 'colour'"},
        {"loop yes\nlayer\n", "a looping effect needs a length"},
        {"rate 22050\n", "no layer"},
        {"layer\n  hold 29\n  decay 29\n", "a layer is too long"},
        {"layer\n  hold 5\n  repeat 30 0.01\n", "too many layers or strikes"},
    };
    for (const BadSource& c : cases) {
        Effect effect;
        std::string error;
        EXPECT_FALSE(parseEffect(c.text, effect, error)) << c.text;
        EXPECT_EQ(error, c.message) << c.text;
    }
}

TEST(AudiogenEffect, TruncatedAndRandomSourcesAreRejectedOrRenderedWithoutHarm) {
    const std::string good = kShot;
    // With a fixed seed, the same bytes are damaged on every run.
    std::mt19937 random(7);
    for (size_t cut = 0; cut <= good.size(); ++cut) {
        std::string text = good.substr(0, cut);
        // Every third cut after the first also overwrites one random position with any byte value,
        // including NUL and newline.
        if (cut % 3 == 0 && cut > 0) text[random() % cut] = char(random() % 256);
        Effect effect;
        std::string error;
        // Every outcome is acceptable as long as it is consistent: a parsed source must render
        // without exceeding 1.0, and a rejected one must explain why.
        if (parseEffect(text, effect, error)) {
            Audio audio = renderEffect(effect);
            EXPECT_LE(peakOf(audio), 1.0);
        } else {
            EXPECT_FALSE(error.empty());
        }
    }
}

TEST(AudiogenEffect, OneShotPeaksAtItsLevelAndEndsInSilence) {
    Effect effect;
    std::string error;
    ASSERT_TRUE(parseEffect(kShot, effect, error)) << error;
    Audio audio = renderEffect(effect);
    // The peak must land on the stated level, 10^(-4/20) ≈ 0.631, not merely stay under it.
    EXPECT_NEAR(peakOf(audio), std::pow(10.0, -4.0 / 20.0), 1e-4);
    // 0.091 s at 22050 Hz is about 2007 frames, allowing a 30-frame margin.
    EXPECT_NEAR(audio.frames(), 0.091 * 22050, 30);
    EXPECT_EQ(audio.samples.front(), 0.0f);
    EXPECT_EQ(audio.samples.back(), 0.0f);
}

TEST(AudiogenEffect, LoopHasItsExactLengthAndWrapsSmoothly) {
    // 0.5 s of a 130 Hz saw is not a whole number of cycles, and the noise never repeats:
    // only the cross-fade makes the wrap smooth.
    const char* text =
        "rate 22050\nloop yes\nlength 0.5\nlayer\n wave saw\n pitch 130\nlayer\n wave noise\n"
        " pitch 22050\n lowpass 800\n gain 0.5\n";
    Effect effect;
    std::string error;
    ASSERT_TRUE(parseEffect(text, effect, error)) << error;
    Audio audio = renderEffect(effect);
    // The 0.5 s length at 22050 Hz must give exactly 11025 frames.
    EXPECT_EQ(audio.frames(), 11025u);
    expectSmoothWrap(audio, 0);
}

TEST(AudiogenScore, ErrorsNameTheProblem) {
    // The kit takes 7 lines: three for the instrument and four for the drum. Every score below is
    // appended after them.
    const std::string kit =
        "instrument lead\n wave sine\nend\ndrum k\n wave sine\n pitch 60\nend\n";
    const BadSource cases[] = {
        {"pattern A 4\n lead C4 . . . .\nend\nsong A\n", "line 2: a track longer than its pattern"},
        {"pattern A 4\n bass C4\nend\nsong A\n", "pattern A: unknown instrument 'bass'"},
        {"pattern A 4\n lead H4\nend\nsong A\n", "pattern A: bad step 'H4'"},
        {"pattern A 4\n drums x\nend\nsong A\n", "pattern A: bad step 'x'"},
        {"pattern A 4\n drums q\nend\nsong A\n", "pattern A: bad step 'q'"},
        {"pattern A 4\n lead C4:0\nend\nsong A\n", "pattern A: bad step 'C4:0'"},
        {"pattern A 4\n lead .*5\nend\nsong A\n", "line 2: a track longer than its pattern"},
        {"pattern A 4\n lead C4\nsong A\n", "a section lacks its 'end'"},
        {"pattern A 4\n lead C4\nend\nsong B\n", "song: unknown pattern 'B'"},
        {"pattern A 4\n lead C4\nend\n", "no song order"},
        {"tempo 20\npattern A 1024\n lead C4\nend\nsong A A A A A A\n",
         "the song is longer than 240 s"},
        {"end\n", "line 1: 'end' outside a section"},
    };
    for (const BadSource& c : cases) {
        Score score;
        std::string error;
        std::string text = kit + c.text;
        EXPECT_FALSE(parseScore(text, score, error)) << c.text;
        // Line numbers count the instrument and drum lines in front.
        if (std::string(c.message).rfind("line ", 0) == 0) {
            int line = std::stoi(std::string(c.message).substr(5)) + 7;
            // `rest` keeps everything from the colon on, which is appended to the shifted line
            // number.
            std::string rest = std::string(c.message).substr(std::string(c.message).find(':'));
            EXPECT_EQ(error, "line " + std::to_string(line) + rest) << c.text;
        } else {
            EXPECT_EQ(error, c.message) << c.text;
        }
    }
}

TEST(AudiogenScore, RandomSourcesNeverCrashTheParser) {
    std::mt19937 random(11);
    const std::string alphabet = "abcdefghijklmnopqrstuvwxyzABCDEFG#b0123456789.+-*&|:x \n\t";
    for (int round = 0; round < 300; ++round) {
        // Random text follows the `lead` track name, so the parser meets malformed steps inside an
        // otherwise valid pattern.
        std::string text = "instrument lead\nend\npattern A 8\n lead ";
        for (int i = 0; i < 80; ++i) text += alphabet[random() % alphabet.size()];
        Score score;
        std::string error;
        bool parsed = parseScore(text, score, error);
        // A parse must succeed exactly when no error text is set, and fail with some text
        // otherwise.
        EXPECT_EQ(parsed, error.empty()) << text;
    }
}

// A note struck on the last step rings past the end of the song: its tail must be heard at
// the start of the file, which lasts exactly the song's steps. Shorter patterns of an entry
// repeat: the drum pattern of 4 steps sounds four times under the 16-step melody.
TEST(AudiogenScore, SongLoopsWithItsTailWrappedOntoTheStart) {
    const char* text = R"(tempo 120
reverb 0 0
instrument tone
  wave sine
  attack 0.001
  sustain 1
  release 0.4
end
drum k
  wave sine
  pitch 100
  decay 0.05
end
pattern M 16
  tone .*15 A4
end
pattern D 4
  drums . . k .
end
song M&D
)";
    Score score;
    std::string error;
    ASSERT_TRUE(parseScore(text, score, error)) << error;
    // `M&D` plays the two patterns together, and the entry lasts as long as the longer one, 16
    // steps.
    EXPECT_EQ(score.totalSteps(), 16);
    Audio audio = renderScore(score);
    // At 120 bpm a beat lasts 0.5 s and a sixteenth 0.125 s, so 16 steps take 2 s, or 88200
    // frames.
    ASSERT_EQ(audio.frames(), 2u * 44100u) << "16 sixteenths at 120 beats per minute";
    double opening = 0;
    // The first 4410 frames are 0.1 s of the left channel; in the interleaved stereo, sample 2f is
    // frame f on channel 0.
    for (size_t f = 0; f < 4410; ++f)
        opening = std::max(opening, double(std::fabs(audio.samples[2 * f])));
    EXPECT_GT(opening, 0.05) << "the last note's release is heard at the start";
    int hits = 0;
    // The 4-step drum pattern strikes on its third step, so hits fall at steps 2, 6, 10 and 14.
    // The test reads 200 frames after each one; for step 2 that is frame 2 * 0.125 * 44100 + 200 =
    // 11225.
    for (int step = 2; step < 16; step += 4) {
        size_t f = size_t(step * 0.125 * 44100) + 200;
        hits += std::fabs(audio.samples[2 * f]) > 0.01;
    }
    EXPECT_EQ(hits, 4);
    expectSmoothWrap(audio, 0);
    expectSmoothWrap(audio, 1);
}

TEST(AudiogenOutput, LimiterHoldsTheCeilingAndLeavesQuietPartsAlone) {
    Audio audio;
    audio.rate = 44100;
    // One second of a constant 0.5 has a single 1.0 spike in the middle, with a ceiling of 0.8.
    // The spike must be pulled down while samples a quarter second away, and at both ends, keep
    // 0.5.
    audio.samples.assign(44100, 0.5f);
    audio.samples[22050] = 1.0f;
    limit(audio, 0.8);
    EXPECT_LE(peakOf(audio), 0.8 + 1e-6);
    EXPECT_FLOAT_EQ(audio.samples.front(), 0.5f);
    EXPECT_FLOAT_EQ(audio.samples.back(), 0.5f) << "no dip at the end of the sound";
    EXPECT_FLOAT_EQ(audio.samples[11025], 0.5f);
}

TEST(AudiogenOutput, OggStaysUnderThePeakLimitAndIsTheSameOnEveryRun) {
    testing_support::TempDir dir;
    Audio audio;
    audio.rate = 22050;
    // A full-scale square wave alternating every 25 samples has a period of 50, or 441 Hz at 22050
    // Hz. It has sharp edges that the decoded Ogg must still keep under the ceiling.
    for (int i = 0; i < 22050; ++i) audio.samples.push_back(i % 50 < 25 ? 0.999f : -0.999f);
    const double limitLevel = std::pow(10.0, -1.0 / 20.0);
    std::string error, first = dir.path() + "/a.ogg", second = dir.path() + "/b.ogg";
    ASSERT_TRUE(writeSound(first, audio, 16, 0.5f, limitLevel, error)) << error;
    ASSERT_TRUE(writeSound(second, audio, 16, 0.5f, limitLevel, error)) << error;
    Audio decoded;
    ASSERT_TRUE(readOgg(first, decoded, error)) << error;
    EXPECT_LE(peakOf(decoded), limitLevel);
    // The decoded Ogg must keep exactly the frame count of the source.
    EXPECT_EQ(decoded.frames(), audio.frames());
    auto bytes = [](const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    };
    // Writing the same audio twice must give byte-identical files.
    EXPECT_EQ(bytes(first), bytes(second));
}

} // namespace
