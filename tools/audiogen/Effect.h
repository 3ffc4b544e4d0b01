// Sound effects: the parameter file of one effect and its rendering.
#pragma once

#include "Output.h"
#include "Patch.h"

#include <string>
#include <vector>

namespace audiogen {

struct Layer {
    Patch patch;
    double start = 0.0; // s after the effect begins
    double gate = -1.0; // s held before the release; negative: attack + hold + decay
    int repeat = 1;     // times the layer is struck
    double interval = 0.1, repeatGain = 1.0;
};

struct Effect {
    int rate = 44100;
    int bits = 16;
    float quality = 0.5f;
    double length = 0.0; // s; required for loops, a cut-off for one-shots (0: natural length)
    bool loop = false;
    double peakDb = -1.5;
    double echoDelay = 0.0, echoFeedback = 0.0, echoMix = 0.0;
    std::vector<Layer> layers;
};

// Parses an effect file's text; false with "line N: message" on the first error.
bool parseEffect(const std::string& text, Effect& effect, std::string& error);
Audio renderEffect(const Effect& effect);

} // namespace audiogen
