// The words of a scenario's lines: splitting a line into words, double-quoted text with its
// C escapes, numbers in decimal or 0x hex, and text shown back with its escapes.
#pragma once

#include <string>
#include <vector>

namespace sim {

bool isHexDigit(char c);

// A whole word as a number: decimal with an optional sign, or 0x hex. False for anything else.
bool wholeNumber(const std::string& word, long long& value);

// A whole word as a float ("90", "-0.5", "1e3"). False for anything else.
bool wholeFloat(const std::string& word, float& value);

// Splits a step into words; a double-quoted word is unescaped (\r \n \t \\ \" \xHH) and
// marked as quoted. False, with `error` set, when the line cannot be read.
bool splitWords(const std::string& line, std::vector<std::string>& words, std::vector<bool>& quoted,
                std::string& error);

// Bytes as a double-quoted text with C escapes, as the trace shows file contents.
std::string escaped(const std::string& bytes);

}  // namespace sim
