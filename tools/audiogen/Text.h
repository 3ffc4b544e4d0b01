// Helpers for the line-based text sources: reading, splitting into words, checked numbers.
#pragma once

#include <string>
#include <vector>

namespace audiogen {

// One non-empty source line without its comment, split into words.
struct Line {
    int number = 0;
    std::vector<std::string> words;
};

// Reads a text file of at most `maxBytes`; false with a message when it cannot.
bool readTextFile(const std::string& path, size_t maxBytes, std::string& text, std::string& error);

// Splits text into lines of words; a word starting with '#' begins a comment; "->" stands alone as
// a word.
std::vector<Line> splitLines(const std::string& text);

// A finite number within [low, high], the whole word being the number.
bool parseNumber(const std::string& word, double low, double high, double& value);

} // namespace audiogen
