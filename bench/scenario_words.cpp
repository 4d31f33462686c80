// The scenario language's words.
#include "bench/scenario_words.h"

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace sim {

// Reads and writes the text of scenarios: splitWords cuts a line into words and undoes their
// escapes, the number functions accept a word only if all of it is a number, and escaped turns
// bytes back into quoted text. The parsers report failure through their result or through the
// caller's error string and throw nothing of their own. withLfLineEnds and readFile deal with
// whole files.
bool isHexDigit(char c) {
  return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

bool wholeNumber(const std::string& word, long long& value) {
  if (word.empty()) return false;
  // "0x" alone is too short to count as hex; it is read as decimal, stops at the x and is refused.
  const bool hex = word.size() > 2 && word[0] == '0' && (word[1] == 'x' || word[1] == 'X');
  char* end = nullptr;
  // strtoll and strtoull set errno on overflow but do not clear it, so an old error would refuse a
  // good word.
  errno = 0;
  // Hex is read unsigned so that all 64 bits of a hash fit: 0xFFFFFFFFFFFFFFFF is accepted and
  // comes out as -1.
  value = hex ? static_cast<long long>(std::strtoull(word.c_str() + 2, &end, 16))
              : std::strtoll(word.c_str(), &end, 10);
  // The strto functions skip leading spaces and take a sign even in hex, so the first characters
  // are checked here: " 5" and "0x-1" are refused.
  const bool digitsFirst = hex ? isHexDigit(word[2]) : (std::isdigit(static_cast<unsigned char>(word[0])) ||
                                                        ((word[0] == '-' || word[0] == '+') && word.size() > 1 &&
                                                         std::isdigit(static_cast<unsigned char>(word[1]))));
  return digitsFirst && errno == 0 && end != nullptr && *end == '\0';
}

long long numberIn(const std::vector<std::string>& w, std::size_t i, long long low, long long high,
                   std::string& mistake) {
  // The value is returned even when mistake is set, so callers must look at mistake before they
  // use it. Index i must exist in w; it is not checked.
  long long value = 0;
  if (!wholeNumber(w[i], value)) mistake = "\"" + w[i] + "\" is not a number";
  else if (value < low || value > high)
    mistake = w[i] + " is out of range (" + std::to_string(low) + " to " + std::to_string(high) + ")";
  return value;
}

bool wholeFloat(const std::string& word, float& value) {
  if (word.empty()) return false;
  char* end = nullptr;
  errno = 0;
  value = std::strtof(word.c_str(), &end);
  const char first = word[0];
  // strtof also takes leading spaces and words such as "nan"; the first character rules those out.
  const bool startsRight = std::isdigit(static_cast<unsigned char>(first)) || first == '-' || first == '+' || first == '.';
  return startsRight && errno == 0 && end != nullptr && *end == '\0';
}

std::string escaped(const std::string& bytes) {
  std::string out = "\"";
  // Unsigned, so that bytes from 0x80 on compare as large values and print as two hex digits.
  for (unsigned char c : bytes) {
    switch (c) {
      case '\r': out += "\\r"; break;
      case '\n': out += "\\n"; break;
      case '\t': out += "\\t"; break;
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      default:
        if (c < 0x20 || c >= 0x7F) {
          char hex[8];
          std::snprintf(hex, sizeof hex, "\\x%02X", c);
          out += hex;
        } else {
          out += static_cast<char>(c);
        }
    }
  }
  return out + "\"";
}

// Splits a step into words; a double-quoted word is unescaped (\r \n \t \\ \" \xHH) and
// marked as quoted. An empty result and `error` set when the line cannot be read.
bool splitWords(const std::string& line, std::vector<std::string>& words, std::vector<bool>& quoted,
                std::string& error) {
  std::size_t i = 0;
  while (i < line.size()) {
    if (line[i] == ' ' || line[i] == '\t') {
      ++i;
      continue;
    }
    // A # starts a comment only where a word would begin: a#b is one word.
    if (line[i] == '#') break;
    std::string word;
    if (line[i] != '"') {
      while (i < line.size() && line[i] != ' ' && line[i] != '\t') word += line[i++];
      words.push_back(word);
      quoted.push_back(false);
      continue;
    }
    for (++i; i < line.size() && line[i] != '"'; ++i) {
      if (line[i] != '\\') {
        word += line[i];
        continue;
      }
      const char e = i + 1 < line.size() ? line[++i] : '\0';
      if (e == 'r') word += '\r';
      else if (e == 'n') word += '\n';
      else if (e == 't') word += '\t';
      else if (e == '\\' || e == '"') word += e;
      else if (e == 'x' && i + 2 < line.size() && isHexDigit(line[i + 1]) && isHexDigit(line[i + 2])) {
        // i is on the x here. Adding 2 leaves it on the second digit and the loop's ++i steps past
        // it, so \x41 adds one A.
        word += static_cast<char>(std::strtol(line.substr(i + 1, 2).c_str(), nullptr, 16));
        i += 2;
      } else {
        error = e == 'x' ? "\\x takes two hex digits" : std::string("unknown escape \\") + e;
        return false;
      }
    }
    if (i >= line.size()) {
      error = "unterminated text: a closing \" is missing";
      return false;
    }
    // Steps over the closing quote. The word is kept even when empty, and text right after the
    // quote starts a new word.
    ++i;
    words.push_back(word);
    quoted.push_back(true);
  }
  return true;
}


std::string withLfLineEnds(const std::string& text) {
  std::string out;
  // Only a CR directly before an LF is dropped; a lone CR stays, so CR CR LF becomes CR LF.
  for (std::size_t i = 0; i < text.size(); ++i)
    if (!(text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n')) out += text[i];
  return out;
}

std::optional<std::string> readFile(const std::string& path) {
  // Only a regular file: a link to a device or a FIFO would be read for ever, or wait.
  std::error_code error;
  // With the error code passed in, a path that does not exist gives false here instead of an
  // exception.
  if (!std::filesystem::is_regular_file(path, error)) return std::nullopt;
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

}  // namespace sim
