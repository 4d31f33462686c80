// The state file's safe update: one byte in place, or a temporary file and a replace, or one
// write in place where nothing else is possible.
#include "state/file_update.h"

#include <algorithm>
#include <charconv>
#include <optional>

#include "host/platform_files.h"
#include "state/text_file.h"

namespace {

// The size up to which one write in place is one page of the file: a kill cannot split it.
constexpr std::size_t singleWriteLimit = 4096;

// Writes all of `bytes` at `offset` in one call; false when fewer arrived.
bool writeWhole(FileHandle file, std::uint64_t offset, std::string_view bytes) {
  return writeFileAt(file, offset, bytes.data(), bytes.size()) ==
         static_cast<std::int64_t>(bytes.size());
}

// Whether one write in place can take `old` to `next`: no shorter (nothing to cut), one page.
bool fitsOneWrite(std::string_view old, std::string_view next) {
  return next.size() >= old.size() && next.size() <= singleWriteLimit;
}

// Puts `next` where `old` is through `file`, from their first difference on, with one write.
// A write cut short is undone, so the file keeps `old`.
bool rewriteInPlace(FileHandle file, std::string_view old, std::string_view next) {
  if (!fitsOneWrite(old, next)) return false;
  const std::size_t first = static_cast<std::size_t>(
      std::mismatch(old.begin(), old.end(), next.begin()).first - old.begin());
  if (!writeWhole(file, first, next.substr(first))) {
    writeWhole(file, first, old.substr(first));
    setFileSize(file, old.size());
    return true;
  }
  flushFile(file);  // every byte is in place; a failed flush cannot take it back
  return true;
}

std::string temporaryNameOf(const char* path) { return std::string(path) + ".tmp"; }

// A new, empty temporary file. Something left at the name by an earlier run: a file is
// deleted (a folder never is) and the name made anew, so nothing of it is reused.
FileHandle createTemporary(const std::string& temporary) {
  FileHandle file = createNewFile(temporary.c_str());
  if (file == noFile && deleteFile(temporary.c_str())) file = createNewFile(temporary.c_str());
  return file;
}

// Where `old` and `next` differ when that is one byte at most: the byte's offset, 0 when
// nothing differs. Empty when they differ in more.
std::optional<std::size_t> oneByteChange(std::string_view old, std::string_view next) {
  if (old.size() != next.size()) return std::nullopt;
  const std::size_t at = static_cast<std::size_t>(
      std::mismatch(old.begin(), old.end(), next.begin()).first - old.begin());
  if (at == old.size()) return 0;
  if (old.substr(at + 1) != next.substr(at + 1)) return std::nullopt;
  return at;
}

// Writes `next` to a fresh temporary file and puts it in the place of `path`. False, with
// nothing left behind, when no temporary file can be made or the replace is refused; true
// once the matter is settled: replaced, or the old content kept because the temporary file
// could not be written whole (a full disk).
bool replaceThroughTemporary(const char* path, std::string_view next) {
  const std::string temporary = temporaryNameOf(path);
  const FileHandle file = createTemporary(temporary);
  if (file == noFile) return false;
  const bool written = writeWhole(file, 0, next);
  flushFile(file);  // a failed flush leaves the content with the system; it is still used
  const bool closed = closeFile(file);
  if (written && closed && replaceExistingFile(temporary.c_str(), path)) return true;
  deleteFile(temporary.c_str());
  return !(written && closed);
}

}  // namespace

bool readWholeFile(const char* path, std::string& bytes) {
  const FileHandle file = openFileToRead(path);
  if (file == noFile) return false;
  // A block at a time: memory bounded by the file, and a state file of a few bytes costs a
  // few bytes.
  char block[4096];
  std::int64_t got;
  while ((got = readFileBlock(file, block, sizeof block)) > 0)
    bytes.append(block, static_cast<std::size_t>(got));
  closeFile(file);
  // A read error is no end of the file: rewriting what was read so far would lose the rest.
  return got == 0;
}

std::string textWithLineReplaced(std::string_view old, std::int32_t lineNumber,
                                 std::int32_t value) {
  char digits[16];
  const std::string_view number(
      digits,
      static_cast<std::size_t>(std::to_chars(digits, digits + sizeof digits, value).ptr - digits));
  std::string next;
  next.reserve(old.size() + number.size() + 2);
  std::int32_t line = 1;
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

bool updateFile(const char* path, std::string_view old, std::string_view next) {
  // Opening for writing first also proves the file may be written: no temporary file is
  // made, and nothing is replaced, for a file that is read-only or gone.
  FileHandle file = openFileToUpdate(path);
  if (file == noFile) return false;
  const std::optional<std::size_t> at = oneByteChange(old, next);
  bool done = false;
  if (at) {
    // Rewritten even when nothing differs, as every write rewrites the file.
    if (!next.empty() && writeWhole(file, *at, next.substr(*at, 1))) flushFile(file);
    done = true;
  } else if (fileLinkCount(file) == 1) {
    // Windows refuses to replace a file that any handle holds open, this one included.
    closeFile(file);
    if (replaceThroughTemporary(path, next)) return true;
    file = openFileToUpdate(path);
    if (file == noFile) return false;
  }
  if (!done) done = rewriteInPlace(file, old, next);
  closeFile(file);
  // A file deleted while it was open for writing took the write with it (Windows removes
  // it at this close).
  return done && fileExists(path);
}

bool temporaryFileUsable(const char* path) {
  const std::string temporary = temporaryNameOf(path);
  const FileHandle probe = createTemporary(temporary);
  if (probe == noFile) return false;
  closeFile(probe);
  deleteFile(temporary.c_str());
  return true;
}

UpdateRoute plannedUpdateRoute(const char* path, std::string_view old, std::string_view next) {
  const FileHandle file = openFileToUpdate(path);
  if (file == noFile) return UpdateRoute::notWritable;
  const bool oneByte = oneByteChange(old, next).has_value();
  const bool linked = fileLinkCount(file) != 1;
  closeFile(file);
  if (oneByte) return UpdateRoute::oneByteInPlace;
  if (!linked && temporaryFileUsable(path)) return UpdateRoute::replace;
  return fitsOneWrite(old, next) ? UpdateRoute::oneWriteInPlace : UpdateRoute::unsafe;
}
