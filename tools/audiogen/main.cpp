// audiogen: renders a sound effect (.sfx) or a piece of music (.score) to a WAV or Ogg file.
#include "Effect.h"
#include "Score.h"
#include "Text.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

using namespace audiogen;

namespace {

constexpr size_t kMaxSourceBytes = 1 << 20;
const double kPeakLimit = std::pow(10.0, -1.0 / 20.0); // -1 dBFS

bool endsWith(const std::string& s, const char* tail) {
    size_t n = std::strlen(tail);
    return s.size() >= n && s.compare(s.size() - n, n, tail) == 0;
}

bool run(const std::string& input, const std::string& output, std::string& error) {
    std::string text;
    if (!readTextFile(input, kMaxSourceBytes, text, error)) return false;
    // The output name is checked only after the input has been read, so an unreadable input is
    // reported before a bad output name.
    if (!endsWith(output, ".wav") && !endsWith(output, ".ogg")) {
        error = "the output must end in .wav or .ogg";
        return false;
    }
    // The input's extension picks the parser; any input that ends in neither .score nor .sfx
    // reaches the error at the end.
    if (endsWith(input, ".score")) {
        Score score;
        if (!parseScore(text, score, error)) return false;
        // Music is always written at 16 bits, and its quality reaches writeSound only for Ogg (WAV
        // gets 0); an effect passes its own bits and quality for either format.
        if (endsWith(output, ".wav"))
            return writeSound(output, renderScore(score), 16, 0, kPeakLimit, error);
        return writeSound(output, renderScore(score), 16, score.quality, kPeakLimit, error);
    }
    if (endsWith(input, ".sfx")) {
        Effect effect;
        if (!parseEffect(text, effect, error)) return false;
        return writeSound(output, renderEffect(effect), effect.bits, effect.quality, kPeakLimit,
                          error);
    }
    error = "the input must end in .sfx or .score";
    return false;
}

} // namespace

int main(int argc, char** argv) {
    // Exit status is 2 for wrong usage, 1 when reading, parsing or writing fails, and 0 on
    // success.
    if (argc != 3) {
        std::fprintf(stderr,
                     "usage: audiogen <effect.sfx | music.score> <output.wav | output.ogg>\n");
        return 2;
    }
    std::string error;
    if (!run(argv[1], argv[2], error)) {
        // The error is prefixed with the input path, e.g. "boom.sfx: the output must end in .wav
        // or .ogg".
        std::fprintf(stderr, "%s: %s\n", argv[1], error.c_str());
        return 1;
    }
    return 0;
}
