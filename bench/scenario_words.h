// The text of a scenario: splitting a line into words, double-quoted text with its C escapes,
// numbers in decimal or 0x hex, text shown back with its escapes, and the files it reads.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace sim {

bool isHexDigit(char c);

// A whole word as a number: decimal with an optional sign, or 0x hex. False for anything else.
bool wholeNumber(const std::string& word, long long& value);

// Word i as a number within [low, high]; sets `mistake` otherwise.
long long numberIn(const std::vector<std::string>& words, std::size_t i, long long low, long long high,
                   std::string& mistake);

// A whole word as a float ("90", "-0.5", "1e3"). False for anything else.
bool wholeFloat(const std::string& word, float& value);

// Splits a step into words; a double-quoted word is unescaped (\r \n \t \\ \" \xHH) and
// marked as quoted. False, with `error` set, when the line cannot be read.
bool splitWords(const std::string& line, std::vector<std::string>& words, std::vector<bool>& quoted,
                std::string& error);

// Bytes as a double-quoted text with C escapes, as the trace shows file contents.
std::string escaped(const std::string& bytes);

// Text with each CR LF turned to LF: what a text file says, whichever line ends it was
// written with.
std::string withLfLineEnds(const std::string& text);

// A regular file's bytes, read past the plug-in's file hooks; none when it cannot be read
// or is no regular file (a folder, a device, a FIFO).
std::optional<std::string> readFile(const std::string& path);

}  // namespace sim
