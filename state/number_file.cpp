// Reading and replacing one number on a numbered line of the state file.
#include "state/number_file.h"

#include <iostream>
#include <limits>
#include <string>
#include <vector>

#include "host/script_hook.h"
#include "state/file_replace.h"
#include "state/text_file.h"

namespace {

// Each message is one insertion on the unit-buffered error stream: written whole, flushed.
void report(const char* message) { std::cerr << message << '\n'; }

bool isSpace(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

}  // namespace

std::optional<std::int32_t> parseLineNumber(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size() && isSpace(text[i])) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  // Accumulate as a negative magnitude so that -2147483648 fits.
  constexpr std::int64_t limit = std::numeric_limits<std::int32_t>::max();
  std::int64_t magnitude = 0;
  std::size_t digits = 0;
  for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i, ++digits) {
    magnitude = magnitude * 10 + (text[i] - '0');
    if (magnitude > limit + 1) return std::nullopt;
  }
  if (digits == 0) return std::nullopt;
  if (!negative && magnitude > limit) return std::nullopt;
  return static_cast<std::int32_t>(negative ? -magnitude : magnitude);
}

std::int32_t readNumberAtLine(const char* path, std::int32_t lineNumber) {
  std::string line;
  for (;;) {
    TextReader reader;
    if (!openTextReader(reader, path)) {
      report("Error: Unable to open file for reading.");
      scriptWait(0);
      continue;
    }
    line.clear();
    // Every read is made even after one has failed, each failure costing a message and a
    // frame; what the buffer then holds follows the line reader's rules.
    for (std::int32_t n = 0; n < lineNumber; ++n) {
      if (!readTextLine(reader, line)) {
        report("Error: Line number exceeds the number of lines in the file.");
        scriptWait(0);
      }
    }
    closeTextReader(reader);
    if (std::optional<std::int32_t> number = parseLineNumber(line)) return *number;
    report("Error: Failed to read number from line.");
    scriptWait(0);
  }
}

void writeNumberAtLine(const char* path, std::int32_t lineNumber, std::int32_t value) {
  std::vector<std::string> lines;
  if (!readTextLines(path, lines)) {
    report("Error: Unable to open file for reading.");
    return;
  }
  if (lineNumber < 1) {
    report("Error: Invalid line number.");
    return;
  }
  if (lines.size() < static_cast<std::size_t>(lineNumber)) lines.resize(lineNumber);
  lines[lineNumber - 1] = std::to_string(value);

  if (!canOpenForWriting(path) || !replaceFileContent(path, textFileBytes(lines)))
    report("Error: Unable to open file for writing.");
}
