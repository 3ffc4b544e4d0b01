// Music: the score file (tempo, instruments, drums, patterns, song order) and its rendering.
#pragma once

#include "Output.h"
#include "Patch.h"

#include <map>
#include <string>
#include <vector>

namespace audiogen {

// One line of a pattern: a voice playing one instrument (or the drum kit) step by step.
struct Track {
    std::string voice;
    std::vector<std::string> steps; // one word per step, already cycled to the pattern's length
};

struct Pattern {
    int steps = 16;
    std::vector<Track> tracks;
};

// One pattern of a song entry, moved by `transpose` semitones.
struct Part {
    std::string pattern;
    int transpose = 0;
};

// Patterns that play together; the shorter ones repeat until the longest has ended.
struct SongEntry {
    std::vector<Part> parts;
};

struct Score {
    double tempo = 120.0;
    int stepsPerBeat = 4;
    double swing = 0.0;
    double tail = 3.0;
    double loudnessDb = -18.0;
    double roomSize = 0.6, reverbWet = 0.25;
    int rate = 44100;
    float quality = 0.3f;
    std::map<std::string, Patch> instruments;
    std::map<char, Patch> drums;
    std::map<std::string, Pattern> patterns;
    std::vector<SongEntry> song;

    double stepSeconds() const { return 60.0 / (tempo * stepsPerBeat); }
    int entrySteps(const SongEntry& entry) const;
    int totalSteps() const;
};

// A step word split into its parts: notes (MIDI numbers) or drum keys, and a velocity.
struct Strike {
    bool off = false;
    std::vector<int> notes;
    std::string keys;
    double velocity = 1.0;
};

// Reads one step word of a track; `drums` says whether it names drum keys or notes.
bool parseStrike(const std::string& word, bool drums, const Score& score, Strike& strike);

// Parses a score's text; false with "line N: message" on the first error.
bool parseScore(const std::string& text, Score& score, std::string& error);
// Renders the whole song as a seamless stereo loop at the score's loudness.
Audio renderScore(const Score& score);

} // namespace audiogen
