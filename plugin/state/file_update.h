// Putting new content into an existing small file so that a crash, a kill or a full disk at
// any moment leaves either the old content or the new, never an empty, missing or
// half-written file, and the file keeps its identity (hard links, symbolic links,
// permissions) wherever the content allows.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "plugin/platform/platform_files.h"

// The largest file the reader and the writer take. A state file is a few bytes; a larger one
// is refused as a file that cannot be opened, so that no frame waits on reading, copying or
// rewriting a huge file.
inline constexpr std::uint64_t largestFile = 64 * 1024;

// Whether the open file's size is known and at most `largestFile`.
bool withinSizeBound(FileHandle file);

// Reads the whole of an existing regular file of at most `largestFile` bytes into `bytes`, in
// blocks. False when it cannot be opened, is larger, or cannot be read to its end; nothing
// is created.
bool readWholeFile(const char* path, std::string& bytes);

// The bytes a text-mode rewrite of `old` puts on disk: every line as text mode reads it,
// line `lineNumber` (from 1) replaced by the decimal text of `value`, empty lines added up
// to it, each line followed by CR LF. When that is shorter than `atLeast` bytes, spaces
// after the number make up the difference: the line still reads as the same number.
std::string textWithLineReplaced(std::string_view old, std::int32_t lineNumber, std::int32_t value,
                                 std::size_t atLeast = 0);

// Whether the empty lines that a rewrite of `old` adds up to line `lineNumber` leave it
// within `largestFile`: a line far past the end would need that many before it. Checked
// before anything is built.
bool lineWithinBound(std::string_view old, std::int32_t lineNumber);

// The one write that puts `value` on line `lineNumber` of `old` by changing that line's own
// bytes and nothing else: its digits, then spaces up to the line's old length (the reader
// stops at the first byte that is no digit). Empty when the line is not in the text or is
// too short for the digits.
struct LineWrite {
  std::size_t offset;
  std::string bytes;
};
std::optional<LineWrite> lineOverwrite(std::string_view old, std::int32_t lineNumber,
                                       std::int32_t value);

// Where `old` and `next` differ when that is one byte at most: the byte's offset, 0 when
// nothing differs. Empty when they differ in more.
std::optional<std::size_t> oneByteChange(std::string_view old, std::string_view next);

// Whether one write in place can take `old` to `next`: no shorter (nothing to cut) and
// within one 4 KiB page, so that a kill cannot split it.
bool fitsOneWrite(std::string_view old, std::string_view next);

// Replaces the content `old` of the existing file `path` with `next`, which is `old` with line
// `lineNumber` replaced by the decimal text of `value` (textWithLineReplaced):
// - when they differ in one byte at most (a toggle of 0 and 1), that byte is overwritten in
//   place: one byte cannot be half-written, and the file stays the same file;
// - otherwise `next` goes to a new temporary file beside the file (beside a symbolic link's
//   target, not the link), which takes the file's owner and permissions and is moved over
//   it in one rename, so that the path never holds nothing; the folder is flushed after, so
//   that a power loss keeps the new content. A stale temporary file is deleted first, never
//   reused;
// - where no temporary file can be used, or any step of that way fails with the file still
//   untouched (the folder refuses new files, the disk is full, a folder sits at the
//   temporary name, another program holds the file open, the file has hard links, another
//   user owns it, its permissions do not carry over to a new file), the content goes in
//   place with one write: `next` padded to `old`'s length where it is shorter, from the
//   first difference on, if that fits in one 4 KiB page; else only the line's own bytes
//   (lineOverwrite), so that no size of file is refused for that;
// - on a volume whose rename is two steps (FAT, exFAT) the write in place goes first, and
//   the temporary file only where no write in place can carry the change.
// False, with the file unchanged, when it cannot be opened for writing (missing,
// read-only, held without write sharing, no regular file, larger than `largestFile`),
// cannot be written safely, or a write in place is cut short; false too when it is deleted
// during the update. A failed flush after every byte is in place is not reported. Never
// creates `path`. The temporary file is deleted on every path; if the system refuses that,
// the next write that needs the name deletes it.
bool updateFile(const char* path, std::string_view old, std::int32_t lineNumber,
                std::int32_t value);

// The temporary file's name beside `path`.
std::string temporaryNameOf(const std::string& path);

// Whether `bytes`, found at the temporary name, is a whole rewrite: what the writer puts
// there ends every line in CR LF and holds a number on line 1, so a write cut short fails
// this. Only such a file is put back in place of a missing state file.
bool isWholeRewrite(std::string_view bytes);

// A state file missing beside its own whole temporary file is what a crash in a two-step
// rename (FAT, exFAT, NTFS-3g) leaves: the new content sits beside the empty name. Moves it to
// the name, where nothing is, and says so with one line on the error stream. False, with
// everything as it was, when something is at `path`, or the temporary file is missing, no
// regular file, larger than `largestFile` or not whole.
bool restoreInterruptedRewrite(const char* path);

// The way updateFile goes, decided by what can be seen of the file. The writer finds the
// facts by trying; the install checker finds them by looking, and predicts with the same
// rule. notWritable: the file cannot be opened for writing; unsafe: it can, but the change
// cannot be written safely.
enum class UpdateRoute { oneByteInPlace, replace, oneWriteInPlace, notWritable, unsafe };
struct UpdateFacts {
  bool writable;        // the file opens for writing
  bool oneByte;         // the change is one byte at most
  bool hardLinked;      // the file has more than one name
  bool temporaryWorks;  // a temporary file can be made and written beside it, and moved over it
  bool fitsInPlace;     // the padded content fits one write, and the disk has room for its growth
  bool twoStepRename = false;  // the volume's rename is two steps (FAT, exFAT)
};
// The writer's rule sees more facts than routeFor takes: another owner and permissions that
// do not carry over make temporaryWorks false, and a line overwrite makes fitsInPlace true.
UpdateRoute routeFor(const UpdateFacts& facts);
