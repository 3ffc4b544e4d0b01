// Helpers for the line-based text sources: reading, splitting into words, checked numbers.
#include "Text.h"

#include <cctype>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>

namespace audiogen {

// Reads and splits the line-based source files. readTextFile loads a whole file under a size
// limit. splitLines strips comments, stands "->" apart and breaks each line into words tagged with
// its 1-based number. parseNumber accepts a word only when the whole word is one finite number
// within range.
bool readTextFile(const std::string& path, size_t maxBytes, std::string& text, std::string& error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = "cannot open " + path;
        return false;
    }
    // The whole file is read before its size is checked.
    text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    if (text.size() > maxBytes) {
        error = path + " is larger than " + std::to_string(maxBytes) + " bytes";
        return false;
    }
    return true;
}

std::vector<Line> splitLines(const std::string& text) {
    std::vector<Line> lines;
    std::istringstream in(text);
    std::string raw;
    int number = 0;
    while (std::getline(in, raw)) {
        // The count advances before blank lines are dropped, so error messages point at the real
        // source line.
        ++number;
        // A comment starts with '#' at the beginning of a word; inside one it is a sharp (F#4).
        for (size_t i = 0; i < raw.size(); ++i)
            if (raw[i] == '#' && (i == 0 || std::isspace(static_cast<unsigned char>(raw[i - 1])))) {
                raw.resize(i);
                break;
            }
        std::string spaced;
        for (size_t i = 0; i < raw.size(); ++i) {
            // "a->b" becomes "a -> b", so the arrow is a word of its own even when written without
            // spaces.
            if (raw.compare(i, 2, "->") == 0) {
                spaced += " -> ";
                ++i;
            } else {
                spaced += raw[i];
            }
        }
        Line line{number, {}};
        std::istringstream words(spaced);
        std::string word;
        while (words >> word) line.words.push_back(word);
        if (!line.words.empty()) lines.push_back(std::move(line));
    }
    return lines;
}

bool parseNumber(const std::string& word, double low, double high, double& value) {
    if (word.empty()) return false;
    char* end = nullptr;
    double v = std::strtod(word.c_str(), &end);
    // end must reach the end of the word, so "12x" fails. isfinite rejects "inf" and "nan", and
    // both bounds are inclusive.
    if (end != word.c_str() + word.size() || !std::isfinite(v) || v < low || v > high) return false;
    value = v;
    return true;
}

} // namespace audiogen
