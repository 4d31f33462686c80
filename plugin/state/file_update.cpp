// The state file's safe update: one byte in place, or a temporary file and a replace, or one
// write in place where nothing else is possible.
#include "plugin/state/file_update.h"

#include <algorithm>
#include <charconv>
#include <optional>
#include <string>

#include "plugin/platform/platform_files.h"
#include "plugin/state/number_line.h"
#include "plugin/state/text_file.h"

namespace {

// Writes all of `bytes` at `offset` in one call; false when fewer arrived.
bool writeWhole(FileHandle file, std::uint64_t offset, std::string_view bytes) {
  return writeFileAt(file, offset, bytes.data(), bytes.size()) ==
         static_cast<std::int64_t>(bytes.size());
}

// Puts `next` where `old` is through `file`: the whole of it in one write from the start,
// then the file cut to its length. Line 1 is at the start, so it reads as the old value or
// the new at every moment; a crash before the cut leaves old bytes only after the new
// content. False when the write is cut short (a full disk) or the cut is refused: `old` is
// then written back, so the file keeps it.
bool rewriteInPlace(FileHandle file, std::string_view old, std::string_view next) {
  if (!writeWhole(file, 0, next) || (next.size() < old.size() && !setFileSize(file, next.size()))) {
    writeWhole(file, 0, old);
    setFileSize(file, old.size());
    return false;
  }
  flushFile(file);  // every byte is in place; a failed flush cannot take it back
  return true;
}

// Reads all of the open file, in blocks, up to `bound` bytes.
WholeRead readOpenFile(FileHandle file, std::string& bytes, std::uint64_t bound) {
  const std::int64_t size = fileSizeOf(file);
  if (size < 0) return WholeRead::cannotRead;
  if (static_cast<std::uint64_t>(size) > bound) return WholeRead::tooLarge;
  bytes.reserve(static_cast<std::size_t>(size));
  // A block at a time: memory bounded by the file, and a state file of a few bytes costs a
  // few bytes. A file that grows while it is read stops at the bound too.
  char block[4096];
  std::int64_t got;
  while ((got = readFileBlock(file, block, sizeof block)) > 0 && bytes.size() <= bound)
    bytes.append(block, static_cast<std::size_t>(got));
  if (bytes.size() > bound) return WholeRead::tooLarge;
  // A read error is no end of the file: rewriting what was read so far would lose the rest.
  return got == 0 ? WholeRead::read : WholeRead::cannotRead;
}

// What is at the temporary name, opened by `open`, when it is a leftover of the writer's own
// (a plain file of one name, at that name itself); else nothing, and nothing is held open.
FileHandle openLeftover(const char* temporary, FileHandle (*open)(const char*)) {
  const FileHandle file = open(temporary);
  if (file == noFile || isFileAtOwnName(file, temporary)) return file;
  closeFile(file);
  return noFile;
}

// A new, empty temporary file at a name that nothing else holds. A plain file that an
// earlier run left there is deleted and the name made anew, so nothing of it is reused;
// anything else at the name is not the writer's and stays as it is.
FileHandle createTemporary(const std::string& temporary) {
  FileHandle file = createNewFile(temporary.c_str());
  if (file != noFile) return file;
  const FileHandle leftover = openLeftover(temporary.c_str(), openFileToRemove);
  if (leftover == noFile) return noFile;
  return deleteOpenFile(leftover) ? createNewFile(temporary.c_str()) : noFile;
}

// Writes `next` to a fresh temporary file beside `target`, gives it `target`'s owner and
// permissions, and moves it over `target` in one step. False, with `target` untouched and the
// temporary file deleted, when any step fails: no temporary file, a write cut short by a
// full disk, another owner or permissions that do not carry over, a close that reports a
// lost write, a move refused because another program holds the file.
bool replaceThroughTemporary(const std::string& target, std::string_view next) {
  const std::string temporary = temporaryNameOf(target);
  const FileHandle file = createTemporary(temporary);
  if (file == noFile) return false;
  const bool written = writeWhole(file, 0, next) && giveIdentityOf(target.c_str(), file);
  flushFile(file);  // a failed flush leaves the content with the system; it is still used
  const bool closed = closeFile(file);
  if (written && closed && replaceExistingFile(temporary.c_str(), target.c_str())) return true;
  deleteFile(temporary.c_str());
  return false;
}

}  // namespace

std::string temporaryNameOf(const std::string& path) { return path + ".tmp"; }

WholeRead readWholeFile(const char* path, std::string& bytes, std::uint64_t bound) {
  const FileHandle file = openFileToRead(path);
  if (file == noFile) return WholeRead::cannotRead;
  const WholeRead read = readOpenFile(file, bytes, bound);
  closeFile(file);
  return read;
}

bool lineWithinBound(std::string_view old, std::int32_t lineNumber) {
  // Each line of `old` is at least one byte; every line short of `lineNumber` costs two.
  const std::uint64_t lines = static_cast<std::uint64_t>(std::count(old.begin(), old.end(), '\n'));
  const std::uint64_t wanted = lineNumber < 1 ? 0 : static_cast<std::uint64_t>(lineNumber);
  const std::uint64_t added = wanted > lines ? wanted - lines : 0;
  return 2 * added <= largestFile;
}

std::string textWithLineReplaced(std::string_view old, std::int32_t lineNumber,
                                 std::int32_t value) {
  char digits[16];
  const std::string_view number(
      digits,
      static_cast<std::size_t>(std::to_chars(digits, digits + sizeof digits, value).ptr - digits));
  std::string next;
  next.reserve(old.size() + number.size() + 2);
  // Wide enough for a line number of INT32_MAX to be passed.
  std::int64_t line = 1;
  bool lineStarted = false;
  auto endLine = [&] {
    if (line == lineNumber) next += number;
    next += "\r\n";
    ++line;
    lineStarted = false;
  };
  TextDecoder decoder;
  auto put = [&](std::string_view text) {
    if (text == "\n") return endLine();
    lineStarted = true;
    if (line != lineNumber) next += text;
  };
  decodeText(decoder, old, put);
  endText(decoder, put);
  if (lineStarted) endLine();
  while (line <= lineNumber) endLine();
  return next;
}

std::optional<std::size_t> oneByteChange(std::string_view old, std::string_view next) {
  if (old.size() != next.size()) return std::nullopt;
  const std::size_t at = static_cast<std::size_t>(
      std::mismatch(old.begin(), old.end(), next.begin()).first - old.begin());
  if (at == old.size()) return 0;
  if (old.substr(at + 1) != next.substr(at + 1)) return std::nullopt;
  return at;
}

UpdateRoute routeFor(const UpdateFacts& facts) {
  if (!facts.writable) return UpdateRoute::notWritable;
  if (facts.oneByte) return UpdateRoute::oneByteInPlace;
  if (facts.twoStepRename && facts.fitsInPlace) return UpdateRoute::oneWriteInPlace;
  if (!facts.hardLinked && facts.temporaryWorks) return UpdateRoute::replace;
  return facts.fitsInPlace ? UpdateRoute::oneWriteInPlace : UpdateRoute::unsafe;
}

bool updateFile(const char* path, std::string_view old, std::int32_t lineNumber,
                std::int32_t value) {
  if (!lineWithinBound(old, lineNumber)) return false;
  // Opening for writing first also proves the file may be written: no temporary file is
  // made, and nothing is replaced, for a file that is read-only or gone.
  FileHandle file = openFileToUpdate(path);
  if (file == noFile) return false;
  const std::string next = textWithLineReplaced(old, lineNumber, value);
  bool done = false;
  if (const std::optional<std::size_t> at = oneByteChange(old, next)) {
    // Rewritten even when nothing differs, as every write rewrites the file.
    done = next.empty() || writeWhole(file, *at, next.substr(*at, 1));
    if (done) flushFile(file);
  } else if (!renamesInOneStep(file) && rewriteInPlace(file, old, next)) {
    // A crash inside a two-step rename can leave no file; one write in place cannot.
    done = true;
  } else {
    if (fileLinkCount(file) == 1) {
      // The temporary file goes beside the file itself, wherever a symbolic link on the way
      // points, so that a link stays a link and its target takes the new content.
      std::string target;
      if (!resolvedPathOf(file, target)) target = path;
      // Windows refuses to move over a file that any handle holds open, this one included.
      closeFile(file);
      if (replaceThroughTemporary(target, next)) return true;
      // Nothing has touched the file: the content goes in place where that is safe.
      file = openFileToUpdate(path);
      if (file == noFile) return false;
    }
    done = rewriteInPlace(file, old, next);
  }
  closeFile(file);
  // A file deleted while it was open for writing took the write with it (Windows removes
  // it at this close).
  return done && fileExists(path);
}

bool isWholeRewrite(std::string_view bytes) {
  if (bytes.size() < 2 || !bytes.ends_with("\r\n")) return false;
  for (std::size_t i = 0; i < bytes.size(); ++i)
    if (bytes[i] == '\n' && (i == 0 || bytes[i - 1] != '\r')) return false;
  return parseLineNumber(bytes.substr(0, bytes.find("\r\n"))).has_value();
}

TemporaryName temporaryNameState(const char* temporary) {
  const FileHandle file = openLeftover(temporary, openFileToRemove);
  if (file == noFile) return fileExists(temporary) ? TemporaryName::notOurs : TemporaryName::free;
  closeFile(file);
  return TemporaryName::leftover;
}

bool restoreInterruptedRewrite(const char* path) {
  const std::string temporary = temporaryNameOf(path);
  // Read through the handle that proved the file is the writer's own, never through a
  // link that leads elsewhere.
  const FileHandle file = openLeftover(temporary.c_str(), openFileToRead);
  if (file == noFile) return false;
  std::string bytes;
  const bool whole =
      readOpenFile(file, bytes, largestRewrite) == WholeRead::read && isWholeRewrite(bytes);
  closeFile(file);
  return whole && moveToFreeName(temporary.c_str(), path);
}
