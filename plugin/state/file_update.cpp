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

// The size up to which one write in place is one page of the file: a kill cannot split it.
constexpr std::size_t singleWriteLimit = 4096;

// Writes all of `bytes` at `offset` in one call; false when fewer arrived.
bool writeWhole(FileHandle file, std::uint64_t offset, std::string_view bytes) {
  return writeFileAt(file, offset, bytes.data(), bytes.size()) ==
         static_cast<std::int64_t>(bytes.size());
}

// Puts `next` where `old` is through `file`, from their first difference on, with one write.
// False when that cannot be done safely (shorter, or more than a page) or the write was cut
// short (a full disk): the part written is then undone, so the file keeps `old`.
bool rewriteInPlace(FileHandle file, std::string_view old, std::string_view next) {
  if (!fitsOneWrite(old, next)) return false;
  const std::size_t first = static_cast<std::size_t>(
      std::mismatch(old.begin(), old.end(), next.begin()).first - old.begin());
  if (!writeWhole(file, first, next.substr(first))) {
    writeWhole(file, first, old.substr(first));
    setFileSize(file, old.size());
    return false;
  }
  flushFile(file);  // every byte is in place; a failed flush cannot take it back
  return true;
}

// Puts only line `lineNumber`'s own bytes in place, padded, with one write; false when the
// line cannot carry the number that way or the write was cut short (then undone).
bool overwriteLine(FileHandle file, std::string_view old, std::int32_t lineNumber,
                   std::int32_t value) {
  const std::optional<LineWrite> line = lineOverwrite(old, lineNumber, value);
  if (!line) return false;
  if (!writeWhole(file, line->offset, line->bytes)) {
    writeWhole(file, line->offset, old.substr(line->offset, line->bytes.size()));
    return false;
  }
  flushFile(file);
  return true;
}

// Every way of changing the file where it lies: the whole new content from the first
// difference when that fits one write, else the line's own bytes.
bool writeInPlace(FileHandle file, std::string_view old, std::int32_t lineNumber,
                  std::int32_t value) {
  return rewriteInPlace(file, old, textWithLineReplaced(old, lineNumber, value, old.size())) ||
         overwriteLine(file, old, lineNumber, value);
}

// A new, empty temporary file. Something left at the name by an earlier run: a file is
// deleted (a folder never is) and the name made anew, so nothing of it is reused.
FileHandle createTemporary(const std::string& temporary) {
  FileHandle file = createNewFile(temporary.c_str());
  if (file == noFile && deleteFile(temporary.c_str())) file = createNewFile(temporary.c_str());
  return file;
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

bool withinSizeBound(FileHandle file) {
  const std::int64_t size = fileSizeOf(file);
  return size >= 0 && static_cast<std::uint64_t>(size) <= largestFile;
}

bool readWholeFile(const char* path, std::string& bytes) {
  const FileHandle file = openFileToRead(path);
  if (file == noFile) return false;
  if (!withinSizeBound(file)) {
    closeFile(file);
    return false;
  }
  bytes.reserve(static_cast<std::size_t>(fileSizeOf(file)));
  // A block at a time: memory bounded by the file, and a state file of a few bytes costs a
  // few bytes. A file that grows while it is read stops at the bound too.
  char block[4096];
  std::int64_t got;
  while ((got = readFileBlock(file, block, sizeof block)) > 0 && bytes.size() <= largestFile)
    bytes.append(block, static_cast<std::size_t>(got));
  closeFile(file);
  // A read error is no end of the file: rewriting what was read so far would lose the rest.
  return got == 0 && bytes.size() <= largestFile;
}

bool lineWithinBound(std::string_view old, std::int32_t lineNumber) {
  // Each line of `old` is at least one byte; every line short of `lineNumber` costs two.
  const std::uint64_t lines = static_cast<std::uint64_t>(std::count(old.begin(), old.end(), '\n'));
  const std::uint64_t wanted = lineNumber < 1 ? 0 : static_cast<std::uint64_t>(lineNumber);
  const std::uint64_t added = wanted > lines ? wanted - lines : 0;
  return old.size() + 2 * added <= largestFile;
}

std::optional<LineWrite> lineOverwrite(std::string_view old, std::int32_t lineNumber,
                                       std::int32_t value) {
  if (lineNumber < 1) return std::nullopt;
  // The line's bytes as text mode reads the file: a CR before the LF ends the line with it,
  // and a 0x1A ends the text.
  std::size_t start = 0;
  for (std::int32_t line = 1; line < lineNumber; ++line) {
    const std::size_t lf = old.find('\n', start);
    if (lf == std::string_view::npos) return std::nullopt;
    start = lf + 1;
  }
  std::size_t end = std::min(old.find('\n', start), old.size());
  const std::size_t textEnd = old.find(endOfTextByte);
  if (textEnd != std::string_view::npos && textEnd < start) return std::nullopt;
  end = std::min(end, textEnd);
  if (end > start && end < old.size() && old[end] == '\n' && old[end - 1] == '\r') --end;
  if (start >= old.size() && end == start) return std::nullopt;  // past the last line
  char digits[16];
  const std::size_t length =
      static_cast<std::size_t>(std::to_chars(digits, digits + sizeof digits, value).ptr - digits);
  if (length > end - start) return std::nullopt;
  LineWrite write{start, std::string(digits, length)};
  write.bytes.append(end - start - length, ' ');
  return write;
}

std::string textWithLineReplaced(std::string_view old, std::int32_t lineNumber, std::int32_t value,
                                 std::size_t atLeast) {
  char digits[16];
  const std::string_view number(
      digits,
      static_cast<std::size_t>(std::to_chars(digits, digits + sizeof digits, value).ptr - digits));
  std::string next;
  next.reserve(std::max(old.size() + number.size() + 2, atLeast));
  // Wide enough for a line number of INT32_MAX to be passed.
  std::int64_t line = 1;
  bool lineStarted = false;
  std::size_t numberEnd = 0;
  auto endLine = [&] {
    if (line == lineNumber) {
      next += number;
      numberEnd = next.size();
    }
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
  // Spaces after the number: the reader stops at the first byte that is no digit.
  if (next.size() < atLeast) next.insert(numberEnd, atLeast - next.size(), ' ');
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

bool fitsOneWrite(std::string_view old, std::string_view next) {
  return next.size() >= old.size() && next.size() <= singleWriteLimit;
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
  // The reader would refuse what it could not read back.
  if (next.size() > largestFile) {
    closeFile(file);
    return false;
  }
  bool done = false;
  if (const std::optional<std::size_t> at = oneByteChange(old, next)) {
    // Rewritten even when nothing differs, as every write rewrites the file.
    done = next.empty() || writeWhole(file, *at, next.substr(*at, 1));
    if (done) flushFile(file);
  } else if (!renamesInOneStep(file) && writeInPlace(file, old, lineNumber, value)) {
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
    done = writeInPlace(file, old, lineNumber, value);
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

bool restoreInterruptedRewrite(const char* path) {
  const std::string temporary = temporaryNameOf(path);
  std::string bytes;
  if (!readWholeFile(temporary.c_str(), bytes) || !isWholeRewrite(bytes) ||
      !moveToFreeName(temporary.c_str(), path))
    return false;
  const std::string line = std::string("Note: Restored ") + path + " from " + temporary +
                           ", which an interrupted write left.\n";
  writeErrorText(line.data(), line.size());
  return true;
}
