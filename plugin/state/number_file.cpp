// Reading and replacing one number on a numbered line of the state file.
#include "plugin/state/number_file.h"

#include <string>

#include "plugin/platform/platform_files.h"
#include "interface/script_hook.h"
#include "plugin/state/file_update.h"
#include "plugin/state/number_line.h"

namespace {

// Each message is one write of the whole line, newline included, so nothing another writer
// puts on the stream can land inside it; the stream is unbuffered at this level.
void report(std::string_view line) { writeErrorText(line.data(), line.size()); }

}  // namespace

std::int32_t readNumberAtLine(const char* path, std::int32_t lineNumber) {
  for (;;) {
    // Each try opens and closes the file, so it is never held open across a yield: a host
    // that stops the script during these frames leaves nothing open.
    const NumberLineRead read = readNumberLineOnce(path, lineNumber);
    // A file that cannot be read is met like one that cannot be opened; one that a crash
    // left beside its new content is put back from it and read at once.
    if (!read.opened && restoreInterruptedRewrite(path)) continue;
    if (!read.opened) {
      report(stateMessage::openForReading);
      scriptWait(0);
      continue;
    }
    for (std::int32_t n = 0; n < read.missingLines; ++n) {
      report(stateMessage::lineMissing);
      scriptWait(0);
    }
    if (read.number) return *read.number;
    report(stateMessage::noNumber);
    scriptWait(0);
  }
}

void writeNumberAtLine(const char* path, std::int32_t lineNumber, std::int32_t value) {
  std::string old;
  WholeRead read = readWholeFile(path, old);
  if (read == WholeRead::cannotRead && restoreInterruptedRewrite(path)) {
    old.clear();
    read = readWholeFile(path, old);
  }
  if (read == WholeRead::cannotRead) {
    report(stateMessage::openForReading);
    return;
  }
  if (lineNumber < 1) {
    report(stateMessage::invalidLine);
    return;
  }
  // A file past the bound is one the writer does not take on: it stays as it is.
  if (read == WholeRead::tooLarge || !updateFile(path, old, lineNumber, value))
    report(stateMessage::openForWriting);
}
