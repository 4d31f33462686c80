// The state file: read once with the plug-in's own reader, and the way a toggle will write it
// found with the plug-in's own writer rules, without changing it.
#include <iterator>
#include <optional>
#include <string>
#include <string_view>

#include "checker/install_checks.h"
#include "checker/near_misses.h"
#include "checker/verdicts.h"
#include "checker/write_facts.h"
#include "plugin/install_names.h"
#include "plugin/platform/platform_files.h"
#include "plugin/state/file_update.h"
#include "plugin/state/number_line.h"

namespace {

// Judges the state file step by step: something else at its path, a missing file, an unreadable
// one, one with no number, one too large to rewrite. checkStateFile stops at the first of these
// that applies, so each later step can count on the earlier ones having passed. Only a file with a
// number and its whole content in hand reaches checkWritePath, which forecasts the write of the
// opposite value and turns the route into one verdict. The cause functions only supply words for
// those verdicts and print nothing themselves.
constexpr const char* shownStateFile = INSTALL_STEM "\\" INSTALL_STATE;

// Why a readable file yields no number, in a player's words.
const char* causeOfNoNumber(std::string_view bytes) {
  // Each answer starts with a verb, since checkStateFile prints it straight after the file's name.
  // The function is called only once the reader has found no number, so a byte-order mark is named
  // as the cause and never held against a file that works.
  if (bytes.empty()) return "is empty";
  if (bytes.starts_with("\xEF\xBB\xBF"))
    return "starts with a byte-order mark (it was saved as \"UTF-8 with BOM\")";
  // The two orders of the mark are little-endian and big-endian UTF-16.
  if (bytes.starts_with("\xFF\xFE") || bytes.starts_with("\xFE\xFF"))
    return "is saved as UTF-16 (\"Unicode\")";
  return "holds no number on its first line";
}

// Why no temporary file can take the content, in a player's words, with what to do where
// there is something to do.
const char* causeOfNoTemporary(const WriteForecast& f) {
  // Only a pointer goes back, so the one text built here must outlive the call. The next call that
  // takes the same case overwrites it; use the result before then.
  static std::string notOurs;
  switch (f.temporary) {
    case WriteObstacle::hardLinked:
      return "the file has other names (hard links, as some mod managers make)";
    case WriteObstacle::heldOpen:
      return "another program has the file open";
    case WriteObstacle::refusesNewFiles:
      return "its folder refuses new files";
    case WriteObstacle::readOnlyMedium:
      return "its drive is read-only";
    case WriteObstacle::noRoom:
      return "the disk has no room for a new file";
    case WriteObstacle::staleTemporary:
      return "a file left at " INSTALL_STATE ".tmp cannot be deleted";
    case WriteObstacle::notOursAtTemporary:
      notOurs = std::string(f.atTemporary != nullptr ? f.atTemporary : "something") +
                " is at " INSTALL_STATE ".tmp, and the plug-in leaves it alone";
      return notOurs.c_str();
    case WriteObstacle::anotherOwner:
      return "another user owns the file, and a new file would be yours";
    case WriteObstacle::permissionsDiffer:
      return "its permissions are not those a new file gets, and would not carry over";
    // WriteObstacle::none and the obstacles to opening the file itself, such as heldLocked, also
    // end here, so the sentence around the answer is complete whatever the value.
    default:
      return "no new file can be made beside it";
  }
}

// Why the file cannot be opened for writing, and what the player can do about it.
struct NotWritableCause {
  WriteObstacle obstacle;
  // Follows "cannot be written:" in the verdict, so it is a clause without a full stop, while fix
  // is a whole sentence.
  const char* what;
  const char* fix;
};
// The last row doubles as the answer for an obstacle that has no row, so add new rows above it.
constexpr NotWritableCause notWritableCauses[] = {
    {WriteObstacle::readOnlyMedium, "its drive is read-only",
     "Install the game on a drive that can be written."},
    {WriteObstacle::heldLocked, "another program holds it locked",
     "Close the program that has it open."},
    {WriteObstacle::readOnlyFile, "it is read-only",
     "Clear the file's Read-only box in its Properties."},
};

const NotWritableCause& notWritableCauseOf(WriteObstacle obstacle) {
  for (const NotWritableCause& cause : notWritableCauses)
    if (cause.obstacle == obstacle) return cause;
  return notWritableCauses[std::size(notWritableCauses) - 1];
}

// The verdict on the next toggle's write, from the writer's own rule applied to what can be
// seen of the file: which way it goes, and whether the choice is then remembered.
void checkWritePath(std::string_view old, bool equipped) {
  // A toggle writes the opposite of the present state, and the forecast is made with that very
  // content: a file holding 0 is tried with 1, one holding 1 with 0, and one holding 5 also with
  // 0, since any nonzero number counts as put on.
  const std::int32_t value = equipped ? 0 : 1;
  const WriteForecast f =
      forecastWrite(stateFilePath, old, textWithLineReplaced(old, stateLine, value));
  // Either empty or starting with its own space, so the formats put it right after the verb with
  // no space between.
  const char* link = f.symbolicLink ? " (a link: the file it points to is written)" : "";
  const UpdateRoute route = routeFor(f.facts);
  // Has to come before the switch, whose OK verdicts would promise a write that a full disk may
  // refuse. A file that cannot be opened for writing is let through, because its own verdict holds
  // whatever the free space is.
  if (f.noFreeSpace && route != UpdateRoute::notWritable) {
    // Under Wine every drive says it is NTFS, so what kind it is cannot be told either.
    verdict(Verdict::warning,
            "%s opens for writing%s, but its disk reports no free space, and whether a toggle "
            "can then write it cannot be told from here: a drive that copies on write (btrfs, "
            "ZFS) refuses even a change in place, and some drives that report no space still "
            "take a small new file. Free some space on the disk.",
            shownStateFile, link);
    return;
  }
  switch (route) {
    case UpdateRoute::oneByteInPlace:
      verdict(Verdict::ok, "%s can be written%s: a toggle changes one byte of it in place.",
              shownStateFile, link);
      return;
    case UpdateRoute::replace:
      verdict(Verdict::ok,
              "%s can be written%s: a toggle writes a new file beside it and puts that in its "
              "place.",
              shownStateFile, link);
      return;
    // A two-step rename is a reason to write in place although a temporary file could be made. It
    // has to be told apart here, as causeOfNoTemporary given WriteObstacle::none would claim that
    // no new file can be made.
    case UpdateRoute::oneWriteInPlace:
      verdict(Verdict::ok,
              "%s can be written%s: %s, so a toggle rewrites it in place with one write.",
              shownStateFile, link,
              f.temporary == WriteObstacle::none && f.facts.twoStepRename
                  ? "its drive (FAT or exFAT) renames files in two steps, which a crash can cut"
                  : causeOfNoTemporary(f));
      return;
    case UpdateRoute::notWritable: {
      const NotWritableCause& cause = notWritableCauseOf(f.notWritable);
      verdict(Verdict::problem,
              "%s cannot be written: %s. The set goes on and off, but is not remembered when the "
              "game restarts. %s",
              shownStateFile, cause.what, cause.fix);
      return;
    }
    case UpdateRoute::unsafe:
      verdict(Verdict::problem,
              "%s cannot be rewritten safely: %s, and the disk has no room for it to grow in "
              "place. The set goes on and off, but is not remembered when the game restarts. "
              "Free some space on the disk.",
              shownStateFile, causeOfNoTemporary(f));
      return;
  }
}

}  // namespace

void checkStateFile() {
  const char* const temporary = INSTALL_STEM "/" INSTALL_STATE ".tmp";
  // A null answer does not mean that the file is there; whether it is missing is tested below.
  if (const char* thing = nonFileAt(stateFilePath)) {
    verdict(Verdict::problem,
            "%s is %s, not a file: the plug-in reads only a plain file, and waits, doing "
            "nothing. Move it away, and put " INSTALL_STATE " from the zip in its place.",
            shownStateFile, thing);
    return;
  }
  // Looked at before the file itself because both outcomes need it: with the file missing it
  // decides whether the plug-in can recover, and with the file present it adds a verdict of its
  // own.
  const AtTemporary atTemporary = lookAtTemporary(temporary);
  if (!fileExists(stateFilePath)) {
    std::string left;
    // The order of the tests matters: the content is read only once the name is known to hold a
    // leftover, so a link or folder there is not read. A leftover that is too large, unreadable or
    // cut short fails one of the tests and goes on to the near-miss and missing-file verdicts.
    if (atTemporary.state == TemporaryName::leftover &&
        readWholeFile(temporary, left, largestRewrite) == WholeRead::read && isWholeRewrite(left)) {
      verdict(Verdict::ok,
              "%s is missing, but " INSTALL_STATE
              ".tmp beside it holds a whole rewrite that "
              "an interrupted write left: the plug-in puts it back when the game starts.",
              shownStateFile);
      return;
    }
    if (atTemporary.state == TemporaryName::notOurs) {
      verdict(Verdict::problem,
              "%s is missing, and what is at " INSTALL_STATE
              ".tmp beside it is no file of "
              "the plug-in's own (a link, a folder or a file with other names), so it is not "
              "put back: the plug-in waits, doing nothing. Put " INSTALL_STATE
              " back from "
              "the zip, or make it as a text file holding 0.",
              shownStateFile);
      return;
    }
    if (const std::optional<NearMiss> miss = nearMissOf(INSTALL_STEM, INSTALL_STATE)) {
      verdict(Verdict::problem,
              "%s is missing, but %s is here: %s. Until then the plug-in waits for it, doing "
              "nothing.",
              shownStateFile, miss->found.c_str(), miss->advice.c_str());
      return;
    }
    verdict(Verdict::problem,
            "%s is missing: the plug-in never makes it, and waits for it, doing nothing. Put it "
            "back from the zip, or make it as a text file holding 0.",
            shownStateFile);
    return;
  }
  // This read decides what the plug-in would see; the second one fetches the bytes for the causes
  // and the write forecast. If this one cannot open the file the second is not tried, and both
  // failures end in the same verdict.
  const NumberLineRead read = readNumberLineOnce(stateFilePath, stateLine);
  std::string bytes;
  // The reader takes a file of any size; the writer only one within its bound, and the
  // checker reads as much as the writer would.
  const WholeRead whole = read.opened ? readWholeFile(stateFilePath, bytes) : WholeRead::cannotRead;
  if (whole == WholeRead::cannotRead) {
    verdict(Verdict::problem,
            "%s cannot be read (no access, or another program holds it locked): the plug-in "
            "waits, doing nothing.",
            shownStateFile);
    return;
  }
  // For a file that is too large the bytes are not consulted: were the string left empty,
  // causeOfNoNumber would call a huge file empty.
  if (!read.number) {
    verdict(Verdict::problem,
            "%s %s: the plug-in waits, doing nothing. Save it as plain text holding 0.",
            shownStateFile,
            whole == WholeRead::tooLarge ? "holds no number on its first line"
                                         : causeOfNoNumber(bytes));
    return;
  }
  const bool equipped = *read.number != 0;
  verdict(Verdict::ok, "%s holds %d: the set is %s when the game starts.", shownStateFile,
          *read.number, equipped ? "put on" : "not worn");
  // Neither of these verdicts returns, since what lies at the temporary name does not change the
  // number already read, and how the next toggle will write must still be told.
  if (atTemporary.state == TemporaryName::notOurs)
    verdict(Verdict::warning,
            INSTALL_STEM
            "\\" INSTALL_STATE
            ".tmp is %s, not a file the plug-in left: "
            "toggles leave it alone, and never write, move or delete through it. Remove it if "
            "you did not put it there.",
            atTemporary.what);
  else if (atTemporary.state == TemporaryName::leftover)
    verdict(Verdict::ok, INSTALL_STEM "\\" INSTALL_STATE
                                      ".tmp is left over from an interrupted write; "
                                      "the next toggle that needs it deletes it.");
  // Comes after the number's verdict because a large file still sets the state at the start and
  // only the remembering fails. It must come before checkWritePath, which builds the new content
  // from the whole of the old.
  if (whole == WholeRead::tooLarge) {
    verdict(Verdict::problem,
            "%s cannot be written: it is larger than %llu KiB, and the plug-in rewrites no "
            "file that large. The set goes on and off, but is not remembered when the game "
            "restarts. Replace the file with one holding just 0.",
            shownStateFile, static_cast<unsigned long long>(largestFile / 1024));
    return;
  }
  checkWritePath(bytes, equipped);
}
