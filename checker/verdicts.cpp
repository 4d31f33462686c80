// Verdict lines, wrapped at word boundaries under a hanging indent so that the advice reads
// as one paragraph per check.
#include "checker/verdicts.h"
#include "plugin/install_names.h"

#include <cstdarg>
#include <cstdio>
#include <string_view>

namespace {

// Formats a message into a fixed buffer, prints its label padded to the indent, and wraps the text
// behind it. verdict also counts each kind, and summarizeVerdicts turns those shared counts into
// the closing line and the result, so it belongs after the last check. note uses the same layout
// but leaves the counts alone.
constexpr int lineWidth = 79;
// Indexed by the Verdict value, as counts is, so the order must match the enum.
constexpr const char* labels[] = {"OK", "WARNING", "PROBLEM"};
constexpr int indent = 9;  // "WARNING  "
int counts[3];

void printWrapped(std::string_view text) {
  int column = indent;
  bool lineEmpty = true;
  while (!text.empty()) {
    const std::size_t end = text.find(' ');
    const std::string_view word = text.substr(0, end);
    text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
    if (word.empty()) continue;
    const int size = static_cast<int>(word.size());
    // The 1 is the space before the word: at column 70 a word of 8 ends at 79 and stays, one of 9
    // wraps. A word longer than the line is printed whole on a line of its own.
    if (!lineEmpty && column + 1 + size > lineWidth) {
      std::printf("\n%*s", indent, "");
      column = indent;
      lineEmpty = true;
    }
    if (!lineEmpty) {
      std::fputc(' ', stdout);
      ++column;
    }
    std::fwrite(word.data(), 1, word.size(), stdout);
    column += size;
    lineEmpty = false;
  }
  std::fputc('\n', stdout);
}

}  // namespace

void verdict(Verdict kind, const char* format, ...) {
  // Text beyond 1023 characters is cut off.
  char text[1024];
  std::va_list arguments;
  va_start(arguments, format);
  std::vsnprintf(text, sizeof text, format, arguments);
  va_end(arguments);
  const int index = static_cast<int>(kind);
  ++counts[index];
  std::printf("%-*s", indent, labels[index]);
  printWrapped(text);
}

void note(const char* format, ...) {
  char text[1024];
  std::va_list arguments;
  va_start(arguments, format);
  std::vsnprintf(text, sizeof text, format, arguments);
  va_end(arguments);
  std::printf("%-*s", indent, "NOTE");
  printWrapped(text);
}

bool summarizeVerdicts() {
  const int problems = counts[static_cast<int>(Verdict::problem)];
  const int warnings = counts[static_cast<int>(Verdict::warning)];
  std::printf("\n%d OK, %d %s, %d %s: ", counts[static_cast<int>(Verdict::ok)], warnings,
              warnings == 1 ? "warning" : "warnings", problems,
              problems == 1 ? "problem" : "problems");
  if (problems > 0)
    std::printf("fix each PROBLEM, then run this check again.\n");
  else if (warnings > 0)
    std::printf("it should work; see the warnings above.\n");
  else
    std::printf(INSTALL_STEM " is installed as it should be.\n");
  // Warnings alone still count as success.
  return problems == 0;
}
