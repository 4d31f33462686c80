// A plain model of the state file's format rules, written apart from the plug-in's reader so
// that the two can be held to each other: text-mode reading, lines, and a line's number.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace model {

// What text mode delivers: everything before the first 0x1A, each CR LF as LF.
inline std::string textOf(std::string_view bytes) {
  std::string_view kept = bytes.substr(0, bytes.find('\x1A'));
  std::string text;
  for (std::size_t i = 0; i < kept.size(); ++i) {
    if (kept[i] == '\r' && i + 1 < kept.size() && kept[i + 1] == '\n') continue;
    text += kept[i];
  }
  return text;
}

// The lines of a text: runs before each LF, and a last run without one if it is not empty.
inline std::vector<std::string> linesOf(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  for (std::size_t lf; (lf = text.find('\n', start)) != std::string::npos; start = lf + 1)
    lines.push_back(text.substr(start, lf - start));
  if (start < text.size()) lines.push_back(text.substr(start));
  return lines;
}

// Whitespace, a sign, then at least one digit; the value must fit in 32 signed bits.
inline std::optional<std::int32_t> numberOf(std::string_view line) {
  std::size_t i = line.find_first_not_of(" \t\n\v\f\r");
  if (i == std::string_view::npos) return std::nullopt;
  bool negative = false;
  if (line[i] == '+' || line[i] == '-') negative = line[i++] == '-';
  std::size_t end = i;
  while (end < line.size() && line[end] >= '0' && line[end] <= '9') ++end;
  std::string_view digits = line.substr(i, end - i);
  if (digits.empty()) return std::nullopt;
  while (digits.size() > 1 && digits.front() == '0') digits.remove_prefix(1);
  if (digits.size() > 10) return std::nullopt;
  std::int64_t value = std::stoll(std::string(digits));
  if (negative) value = -value;
  if (value < INT32_MIN || value > INT32_MAX) return std::nullopt;
  return static_cast<std::int32_t>(value);
}

// One try of the reader on line n: the messages it writes and the number it returns, if any
// (none: the try ends with the parse failure and starts over).
struct ReaderTry {
  std::vector<std::string> messages;
  std::optional<std::int32_t> number;
};

inline ReaderTry readerTry(std::string_view bytes, std::int32_t n) {
  const std::string text = textOf(bytes);
  const std::vector<std::string> lines = linesOf(text);
  ReaderTry result;
  std::string buffer;
  if (n >= 1) {
    const auto have = static_cast<std::int64_t>(lines.size());
    if (n <= have) {
      buffer = lines[n - 1];
    } else {
      // The first read past the end empties the buffer only when the text ends with an LF
      // (or is empty); without one, the last line stays in it.
      buffer = text.empty() || text.back() == '\n' ? std::string() : lines.back();
      for (std::int64_t i = have; i < n; ++i)
        result.messages.push_back("Error: Line number exceeds the number of lines in the file.");
    }
  }
  result.number = numberOf(buffer);
  if (!result.number) result.messages.push_back("Error: Failed to read number from line.");
  return result;
}

}  // namespace model
