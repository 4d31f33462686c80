// Reading the number on a numbered line of a small text file, once: the reads a C runtime
// text-mode stream makes, and what they leave in the line buffer.
#include "plugin/state/number_line.h"

#include <limits>

#include "plugin/platform/platform_files.h"
#include "plugin/state/text_file.h"

namespace {

bool isSpace(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

// A line's number, taken one character at a time: whitespace, an optional sign, digits.
struct NumberScan {
  enum class Phase { space, digits, done } phase = Phase::space;
  bool negative = false;
  bool outOfRange = false;
  int digits = 0;
  std::int64_t magnitude = 0;

  void take(char c) {
    if (phase == Phase::done) return;  // the rest of the line is not read
    if (phase == Phase::space) {
      if (isSpace(c)) return;
      phase = Phase::digits;
      if (c == '+' || c == '-') {
        negative = c == '-';
        return;
      }
    }
    if (c < '0' || c > '9') {
      phase = Phase::done;
      return;
    }
    ++digits;
    // Past the largest magnitude the value cannot come back into range; stop growing.
    constexpr std::int64_t limit = std::int64_t{std::numeric_limits<std::int32_t>::max()} + 1;
    if (!outOfRange) magnitude = magnitude * 10 + (c - '0');
    if (magnitude > limit) outOfRange = true;
  }

  std::optional<std::int32_t> number() const {
    constexpr std::int64_t max = std::numeric_limits<std::int32_t>::max();
    if (digits == 0 || outOfRange || (!negative && magnitude > max)) return std::nullopt;
    return static_cast<std::int32_t>(negative ? -magnitude : magnitude);
  }
};

// What `lineNumber` line reads leave behind: how many of them failed, and the number the
// line buffer then holds. A read that starts at the end of the text, after an LF or in an
// empty file, empties the buffer; a read after the end has been met leaves it as it was.
struct LineReads {
  bool readError = false;  // the file could not be read to where the reads needed it
  std::int32_t failed = 0;
  std::optional<std::int32_t> bufferNumber;  // nullopt: no number in the buffer
};

LineReads readLines(FileHandle file, std::int32_t lineNumber) {
  LineReads reads;
  if (lineNumber < 1) return reads;  // nothing read: the buffer stays empty
  TextDecoder decoder;
  NumberScan line;
  std::int32_t linesRead = 0;
  bool lineStarted = false;
  auto put = [&](std::string_view text) {
    if (linesRead == lineNumber) return;
    if (text != "\n") {
      for (char c : text) line.take(c);
      lineStarted = true;
      return;
    }
    reads.bufferNumber = line.number();
    line = NumberScan{};
    lineStarted = false;
    ++linesRead;
  };
  char block[4096];
  while (linesRead < lineNumber && !decoder.ended) {
    const std::int64_t got = readFileBlock(file, block, sizeof block);
    if (got < 0) reads.readError = true;
    if (got <= 0) break;
    decodeText(decoder, std::string_view(block, static_cast<std::size_t>(got)), put);
  }
  endText(decoder, put);
  if (linesRead == lineNumber) return reads;
  if (lineStarted) {  // a last line without LF is read, and the reads after it fail
    reads.bufferNumber = line.number();
    ++linesRead;
  } else {
    reads.bufferNumber.reset();  // the read that met the end emptied the buffer
  }
  reads.failed = lineNumber - linesRead;
  return reads;
}

}  // namespace

std::optional<std::int32_t> parseLineNumber(std::string_view text) {
  NumberScan scan;
  for (char c : text) scan.take(c);
  return scan.number();
}

NumberLineRead readNumberLineOnce(const char* path, std::int32_t lineNumber) {
  NumberLineRead read;
  const FileHandle file = openFileToRead(path);
  if (file == noFile) return read;
  // Once one line read has failed every later one fails without reading, so all of them
  // are made before the file is closed.
  const LineReads reads = readLines(file, lineNumber);
  closeFile(file);
  // What was read of a file that cannot be read to its end may stop short of the line.
  if (reads.readError) return read;
  read.opened = true;
  read.missingLines = reads.failed;
  read.number = reads.bufferNumber;
  return read;
}
