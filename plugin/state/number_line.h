// One try at the number on a numbered line of a small text file, read as the Windows C
// runtime's text-mode stream reads it line by line, and the error lines the plug-in prints
// for what a try met. The plug-in's state file reader (plugin/state/number_file.h) retries it;
// the install checker makes it once and says what the plug-in would do.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

// The plug-in's error lines, each written whole, newline included.
namespace stateMessage {
inline constexpr std::string_view openForReading = "Error: Unable to open file for reading.\n";
inline constexpr std::string_view lineMissing =
    "Error: Line number exceeds the number of lines in the file.\n";
inline constexpr std::string_view noNumber = "Error: Failed to read number from line.\n";
inline constexpr std::string_view invalidLine = "Error: Invalid line number.\n";
inline constexpr std::string_view openForWriting = "Error: Unable to open file for writing.\n";
}  // namespace stateMessage

// What one try found. Not opened: the file could not be opened or read to the line. Else
// `missingLines` of the line reads failed (the file has fewer lines), and `number` is what the
// last read left in the line buffer, when it holds one.
struct NumberLineRead {
  bool opened = false;
  std::int32_t missingLines = 0;
  std::optional<std::int32_t> number;
};

// Opens `path`, makes the line reads up to `lineNumber` (from 1) and closes it again. Never
// creates the file; never yields.
NumberLineRead readNumberLineOnce(const char* path, std::int32_t lineNumber);

// A line's number: leading whitespace, an optional sign, base-10 digits up to the first other
// byte. Empty when there are no digits or the value is outside the 32-bit signed range.
std::optional<std::int32_t> parseLineNumber(std::string_view text);
