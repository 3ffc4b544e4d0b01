// Music: the score file (tempo, instruments, drums, patterns, song order) and its rendering.
#include "Score.h"

#include "Text.h"

#include <algorithm>
#include <cmath>
#include <sstream>

namespace audiogen {

namespace {

// Parses score text into a Score and checks it. parseScore passes each Line from splitLines to
// ScoreParser, a section state machine that fills the instruments, drums and patterns through
// pointers into the Score's maps. finish then checks that every section was closed, and validate
// checks the references that can only be resolved once the whole file is read, such as patterns
// that name instruments or drum keys defined later. parseStrike is public, so step words can be
// read the same way after parsing.
constexpr int kMaxPatternSteps = 1024;
constexpr double kMaxSongSeconds = 240.0; // keeps the mix buffers within a few hundred MB

// Maps a note name to a MIDI number, with C starting each octave. "F#4" gives offset 5, plus 1 for
// the sharp, so 12 * (4 + 1) + 6 = 66, and "A4" gives 69. Only a capital A-G, one optional '#' or
// 'b' and a single trailing digit are accepted.
bool parseNoteName(const std::string& word, int& midi) {
    static const int offsets[] = {9, 11, 0, 2, 4, 5, 7}; // A B C D E F G
    if (word.size() < 2 || word.size() > 3 || word[0] < 'A' || word[0] > 'G') return false;
    int semis = offsets[word[0] - 'A'];
    size_t at = 1;
    if (word[at] == '#')
        ++semis, ++at;
    else if (word[at] == 'b')
        --semis, ++at;
    // The digit must be the last character, so "C", "C#" and "C44" all fail here.
    if (at + 1 != word.size() || word[at] < '0' || word[at] > '9') return false;
    midi = 12 * (word[at] - '0' + 1) + semis;
    return true;
}

} // namespace

// "." rests (an earlier note keeps sounding), "x" ends the note, "C4+E4:6" strikes notes
// (velocity 1-9), drum words are keys joined by '+': "k+h:5".
bool parseStrike(const std::string& word, bool drums, const Score& score, Strike& strike) {
    // Reset first so that a rest, or a failed word, never keeps notes or keys from an earlier call
    // that shares the same Strike.
    strike = Strike{};
    if (word == ".") return true;
    // In drum tracks "x" has no special meaning and is looked up as a drum key like any other
    // letter.
    if (word == "x" && !drums) {
        strike.off = true;
        return true;
    }
    std::string body = word;
    size_t colon = word.find(':');
    if (colon != std::string::npos) {
        std::string v = word.substr(colon + 1);
        if (v.size() != 1 || v[0] < '1' || v[0] > '9') return false;
        // The digits 1-9 map to 1/9 through 1, so ":6" gives 0.667; a word without a colon keeps
        // velocity 1.
        strike.velocity = (v[0] - '0') / 9.0;
        body = word.substr(0, colon);
    }
    std::stringstream parts(body);
    std::string part;
    while (std::getline(parts, part, '+')) {
        if (drums) {
            if (part.size() != 1 || !score.drums.count(part[0])) return false;
            strike.keys += part[0];
        } else {
            int midi = 0;
            if (!parseNoteName(part, midi)) return false;
            strike.notes.push_back(midi);
        }
    }
    // A word that names nothing, such as ":5" with an empty body, is rejected.
    return !(strike.keys.empty() && strike.notes.empty());
}

namespace {

// Each key takes a fixed argument count and a checked range. An unknown key or a wrong count
// returns false, and the caller reports the line.
bool setGlobal(Score& s, const std::string& key, const std::vector<std::string>& a) {
    double v = 0.0;
    bool one = a.size() == 1;
    if (key == "tempo") return one && parseNumber(a[0], 20, 400, s.tempo);
    if (key == "swing") return one && parseNumber(a[0], 0, 0.5, s.swing);
    if (key == "tail") return one && parseNumber(a[0], 0, 20, s.tail);
    if (key == "loudness") return one && parseNumber(a[0], -40, -6, s.loudnessDb);
    if (key == "reverb")
        return a.size() == 2 && parseNumber(a[0], 0, 1, s.roomSize) &&
               parseNumber(a[1], 0, 1, s.reverbWet);
    if (key == "steps") {
        // Steps per beat must be a whole number, so "4.5" fails.
        bool ok = one && parseNumber(a[0], 1, 16, v) && v == std::floor(v);
        s.stepsPerBeat = int(v);
        return ok;
    }
    if (key == "rate") {
        bool ok = one && parseNumber(a[0], 8000, 48000, v);
        s.rate = int(v);
        return ok;
    }
    if (key == "quality") {
        bool ok = one && parseNumber(a[0], -0.1, 1, v);
        s.quality = float(v);
        return ok;
    }
    return false;
}

bool parsePart(const std::string& word, Part& part) {
    // The first '+' or '-' splits the name from a whole-number transpose within ±36, so "B-2"
    // becomes pattern "B" moved down 2 semitones. Because of this, pattern names cannot contain
    // either sign.
    size_t sign = word.find_first_of("+-");
    part.pattern = word.substr(0, sign);
    if (sign != std::string::npos) {
        double t = 0;
        if (!parseNumber(word.substr(sign), -36, 36, t) || t != std::floor(t)) return false;
        part.transpose = int(t);
    }
    return !part.pattern.empty();
}

// Song words: "A", "A+5" (transposed), "D&A&B-2" (patterns played together).
bool addSongEntries(Score& s, const std::vector<std::string>& a) {
    // Each word is one entry, and later song lines append to the same order. An entry holds at
    // most 16 parts and a song at most 512 entries.
    for (const std::string& word : a) {
        SongEntry entry;
        std::stringstream parts(word);
        std::string piece;
        while (std::getline(parts, piece, '&')) {
            Part part;
            if (!parsePart(piece, part) || entry.parts.size() >= 16) return false;
            entry.parts.push_back(part);
        }
        if (entry.parts.empty() || s.song.size() >= 512) return false;
        s.song.push_back(entry);
    }
    return true;
}

// Tracks which section is open. Inside an instrument or drum section every line is a patch key,
// inside a pattern every line is a track, and top-level keys apply only outside a section. patch_
// and pattern_ point into std::map elements, which stay in place when other keys are inserted.
class ScoreParser {
  public:
    explicit ScoreParser(Score& score) : score_(score) {}

    bool line(const Line& l, std::string& error) {
        const std::string& key = l.words[0];
        std::vector<std::string> args(l.words.begin() + 1, l.words.end());
        if (key == "end") {
            if (section_ == Section::None) return fail("'end' outside a section", error);
            section_ = Section::None;
            return true;
        }
        switch (section_) {
        case Section::Instrument:
        case Section::Drum:
            // Drum sections pass true, so their pitch is read in Hz; instrument sections read it
            // as semitones relative to the note.
            return setPatchKey(*patch_, key, args, section_ == Section::Drum, error);
        case Section::Pattern:
            return addTrack(key, args, error);
        case Section::None:
            break;
        }
        return topLevel(key, args, error);
    }

    bool finish(std::string& error) {
        // Runs after the last line; an unclosed section or a missing song line fails the whole
        // parse.
        if (section_ != Section::None) return fail("a section lacks its 'end'", error);
        if (score_.song.empty()) return fail("no song order", error);
        return true;
    }

  private:
    enum class Section { None, Instrument, Drum, Pattern };

    static bool fail(const std::string& message, std::string& error) {
        error = message;
        return false;
    }

    bool topLevel(const std::string& key, const std::vector<std::string>& a, std::string& error) {
        // The name "drums" is reserved because tracks with that voice play the drum kit. Reusing a
        // name resets the earlier instrument to its defaults rather than merging the two.
        if (key == "instrument" && a.size() == 1 && a[0] != "drums") {
            patch_ = &score_.instruments[a[0]];
            *patch_ = Patch{};
            // For instruments pitch is a ratio over the note's frequency, so the default of 440
            // would be wrong here; a ratio of 1 plays the note itself.
            patch_->pitch = Sweep{1.0, 1.0};
            section_ = Section::Instrument;
            return true;
        }
        // Drum keys are single letters so that step words like "k+h" can name them.
        if (key == "drum" && a.size() == 1 && a[0].size() == 1 && std::isalpha(uint8_t(a[0][0]))) {
            patch_ = &score_.drums[a[0][0]];
            *patch_ = Patch{};
            section_ = Section::Drum;
            return true;
        }
        if (key == "pattern" && a.size() == 2) {
            double steps = 0;
            if (!parseNumber(a[1], 1, kMaxPatternSteps, steps) || steps != std::floor(steps))
                return fail("bad pattern length", error);
            pattern_ = &score_.patterns[a[0]];
            *pattern_ = Pattern{int(steps), {}};
            section_ = Section::Pattern;
            return true;
        }
        if (key == "song") return addSongEntries(score_, a) || fail("bad song order", error);
        return setGlobal(score_, key, a) || fail("unknown or bad line '" + key + "'", error);
    }

    bool addTrack(const std::string& voice, const std::vector<std::string>& a, std::string& error) {
        // The voice is not checked here because its instrument may be defined later in the file;
        // validate checks it.
        Track track{voice, {}};
        for (const std::string& w : a) {
            if (w == "|") continue;
            // "word*N" stands for N copies of the word: ".*15" rests fifteen steps.
            size_t star = w.rfind('*');
            double copies = 1;
            if (star != std::string::npos &&
                (!parseNumber(w.substr(star + 1), 1, kMaxPatternSteps, copies) ||
                 copies != std::floor(copies)))
                return fail("bad repeat count in '" + w + "'", error);
            // Repeats are counted before they are inserted, so ".*20" in a 16-step pattern fails
            // without growing the track.
            if (track.steps.size() + size_t(copies) > size_t(pattern_->steps))
                return fail("a track longer than its pattern", error);
            // When there is no '*', star is npos and the whole word is kept.
            track.steps.insert(track.steps.end(), size_t(copies), w.substr(0, star));
        }
        if (track.steps.empty()) return fail("a track without steps", error);
        size_t given = track.steps.size();
        // A shorter track cycles through its given steps: three steps in an 8-step pattern fill
        // steps 3-7 with steps 0, 1, 2, 0, 1.
        for (size_t i = given; i < size_t(pattern_->steps); ++i)
            track.steps.push_back(track.steps[i % given]);
        track.steps.resize(pattern_->steps);
        pattern_->tracks.push_back(std::move(track));
        return true;
    }

    Score& score_;
    Section section_ = Section::None;
    Patch* patch_ = nullptr;
    Pattern* pattern_ = nullptr;
};

// Checks what only the whole score can tell: names used before they are defined, step words.
bool validate(const Score& score, std::string& error) {
    // Every step word is parsed here because drum keys may be defined after the pattern that uses
    // them.
    for (const auto& [name, pattern] : score.patterns)
        for (const Track& track : pattern.tracks) {
            bool drums = track.voice == "drums";
            if (!drums && !score.instruments.count(track.voice)) {
                error = "pattern " + name + ": unknown instrument '" + track.voice + "'";
                return false;
            }
            Strike strike;
            for (const std::string& word : track.steps)
                if (!parseStrike(word, drums, score, strike)) {
                    error = "pattern " + name + ": bad step '" + word + "'";
                    return false;
                }
        }
    for (const SongEntry& entry : score.song)
        for (const Part& part : entry.parts)
            if (!score.patterns.count(part.pattern)) {
                error = "song: unknown pattern '" + part.pattern + "'";
                return false;
            }
    // At 120 beats per minute and 4 steps per beat a step lasts 0.125 s, so 1920 steps reach the
    // 240 s limit.
    if (score.totalSteps() * score.stepSeconds() > kMaxSongSeconds) {
        error = "the song is longer than " + std::to_string(int(kMaxSongSeconds)) + " s";
        return false;
    }
    return true;
}

} // namespace

// An entry's length is its longest pattern. Patterns that cannot be found count as 0.
int Score::entrySteps(const SongEntry& entry) const {
    int longest = 0;
    for (const Part& part : entry.parts) {
        auto found = patterns.find(part.pattern);
        if (found != patterns.end()) longest = std::max(longest, found->second.steps);
    }
    return longest;
}

int Score::totalSteps() const {
    long total = 0;
    for (const SongEntry& entry : song) total += entrySteps(entry);
    // The total is capped at 2^30 so that it fits in an int.
    return int(std::min<long>(total, 1L << 30));
}

bool parseScore(const std::string& text, Score& score, std::string& error) {
    // The score is cleared first, so after a failed parse it holds only what was read before the
    // error.
    score = Score{};
    ScoreParser parser(score);
    for (const Line& line : splitLines(text)) {
        std::string message;
        if (!parser.line(line, message)) {
            // The line number counts blank and comment-only lines too, so it matches the source.
            error = "line " + std::to_string(line.number) + ": " + message;
            return false;
        }
    }
    return parser.finish(error) && validate(score, error);
}

} // namespace audiogen
