// The state file: read once with the plug-in's own reader, and the way a toggle will write it
// found with the plug-in's own writer rules, without changing it.
#include <string>
#include <string_view>

#include "checker/install_checks.h"
#include "checker/verdicts.h"
#include "holster/controller.h"
#include "host/platform_files.h"
#include "state/file_update.h"
#include "state/number_line.h"

namespace {

constexpr const char* shownStateFile = "Quorvantellisade\\Quorvantellisade.dat";

// A message without its newline, for quoting.
int size(std::string_view message) { return static_cast<int>(message.size() - 1); }

// Why a readable file yields no number, in a player's words.
const char* causeOfNoNumber(std::string_view bytes) {
  if (bytes.empty()) return "is empty";
  if (bytes.starts_with("\xEF\xBB\xBF"))
    return "starts with a byte-order mark (it was saved as \"UTF-8 with BOM\")";
  if (bytes.starts_with("\xFF\xFE") || bytes.starts_with("\xFE\xFF"))
    return "is saved as UTF-16 (\"Unicode\")";
  return "holds no number on its first line";
}

void checkWritePath(std::string_view old, bool equipped) {
  const std::string next = textWithLineReplaced(old, stateLine, equipped ? 0 : 1);
  const std::string_view failed = stateMessage::openForWriting;
  switch (plannedUpdateRoute(stateFilePath, old, next)) {
    case UpdateRoute::oneByteInPlace:
      if (temporaryFileUsable(stateFilePath)) {
        verdict(Verdict::ok, "%s can be written: a toggle changes one byte of it in place.",
                shownStateFile);
      } else {
        verdict(Verdict::warning,
                "%s can be written, one byte in place, which is all a toggle of 0 and 1 needs, "
                "but the Quorvantellisade folder refuses new files: any other content could not "
                "be rewritten safely. Allow writing in the folder, or keep the file as it is.",
                shownStateFile);
      }
      return;
    case UpdateRoute::replace:
      verdict(Verdict::ok,
              "%s can be written: a toggle writes a new file beside it and puts that in its place.",
              shownStateFile);
      return;
    case UpdateRoute::oneWriteInPlace:
      verdict(
          Verdict::ok,
          "%s can be written: no new file can be made beside it (the folder refuses new "
          "files, or the file has hard links), so a toggle rewrites it in place with one write.",
          shownStateFile);
      return;
    case UpdateRoute::notWritable:
      verdict(
          Verdict::problem,
          "%s cannot be written (it is read-only, or another program holds it): the set goes "
          "on and off, but is not remembered, and the plug-in prints \"%.*s\". Clear the file's "
          "Read-only box in its Properties, or close the program that holds it.",
          shownStateFile, size(failed), failed.data());
      return;
    case UpdateRoute::unsafe:
      verdict(Verdict::problem,
              "%s cannot be rewritten safely: the Quorvantellisade folder refuses new files, and "
              "a toggle would change the file's length. The plug-in prints \"%.*s\". Replace the "
              "file with one holding just 0, or allow writing in the folder.",
              shownStateFile, size(failed), failed.data());
      return;
  }
}

}  // namespace

void checkStateFile() {
  if (!fileExists(stateFilePath)) {
    const std::string_view message = stateMessage::openForReading;
    verdict(Verdict::problem,
            "%s is missing: the plug-in never makes it, prints \"%.*s\" and waits for it, doing "
            "nothing. Put it back from the zip, or make it as a text file holding 0.",
            shownStateFile, size(message), message.data());
    return;
  }
  const NumberLineRead read = readNumberLineOnce(stateFilePath, stateLine);
  std::string bytes;
  if (!read.opened || !readWholeFile(stateFilePath, bytes)) {
    const std::string_view message = stateMessage::openForReading;
    verdict(Verdict::problem,
            "%s cannot be read (no access, or another program holds it locked): the plug-in "
            "prints \"%.*s\" and waits, doing nothing.",
            shownStateFile, size(message), message.data());
    return;
  }
  if (!read.number) {
    const std::string_view missing = stateMessage::lineMissing;
    const std::string_view none = stateMessage::noNumber;
    if (read.missingLines > 0)
      verdict(Verdict::problem,
              "%s %s: the plug-in prints \"%.*s\" and \"%.*s\" and waits, doing nothing. Save "
              "it as plain text holding 0.",
              shownStateFile, causeOfNoNumber(bytes), size(missing), missing.data(), size(none),
              none.data());
    else
      verdict(Verdict::problem,
              "%s %s: the plug-in prints \"%.*s\" and waits, doing nothing. Save it as plain "
              "text holding 0.",
              shownStateFile, causeOfNoNumber(bytes), size(none), none.data());
    return;
  }
  const bool equipped = *read.number != 0;
  verdict(Verdict::ok, "%s holds %d: the set is %s when the game starts.", shownStateFile,
          *read.number, equipped ? "put on" : "not worn");
  checkWritePath(bytes, equipped);
}
