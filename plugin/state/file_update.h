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

// The largest state file the writer rewrites, as it finds it. A state file is a few bytes; a
// larger one is left as it is, with the writer's "Unable to open file for writing.", so that
// no frame waits on reading, copying or rewriting a huge file. The reader has no bound: it
// stops at its line and reads in blocks.
inline constexpr std::uint64_t largestFile = 64 * 1024;

// The largest content the writer can put on disk from a file within the bound: every byte an
// LF that becomes CR LF, and the empty lines a rewrite may add (lineWithinBound). What is
// found at the temporary name is taken back only up to this size.
inline constexpr std::uint64_t largestRewrite = 3 * largestFile + 16;

// How a whole read of a file went.
enum class WholeRead {
  read,        // every byte is in `bytes`
  cannotRead,  // missing, no regular file, no access, or a read error before its end
  tooLarge,    // larger than the bound, as found or while it was read
};

// Reads the whole of an existing regular file of at most `bound` bytes into `bytes`, in
// blocks; nothing is created.
WholeRead readWholeFile(const char* path, std::string& bytes, std::uint64_t bound = largestFile);

// The bytes a text-mode rewrite of `old` puts on disk: every line as text mode reads it,
// line `lineNumber` (from 1) replaced by the decimal text of `value`, empty lines added up
// to it, each line followed by CR LF.
std::string textWithLineReplaced(std::string_view old, std::int32_t lineNumber, std::int32_t value);

// Whether the empty lines that a rewrite of `old` adds up to line `lineNumber` stay within
// `largestFile` bytes: a line far past the end would need billions of them. Checked before
// anything is built.
bool lineWithinBound(std::string_view old, std::int32_t lineNumber);

// Where `old` and `next` differ when that is one byte at most: the byte's offset, 0 when
// nothing differs. Empty when they differ in more.
std::optional<std::size_t> oneByteChange(std::string_view old, std::string_view next);

// Replaces the content `old` of the existing file `path` with `next`, which is `old` with line
// `lineNumber` replaced by the decimal text of `value` (textWithLineReplaced):
// - when they differ in one byte at most (a toggle of 0 and 1), that byte is overwritten in
//   place: one byte cannot be half-written, and the file stays the same file;
// - otherwise `next` goes to a new temporary file beside the file (beside a symbolic link's
//   target, not the link), which takes the file's owner and permissions and is moved over
//   it in one rename, so that the path never holds nothing; the folder is flushed after, so
//   that a power loss keeps the new content. The temporary name is only ever used for a file
//   the writer has just created: a plain file an earlier run left there is deleted first;
//   anything else at the name (a link to a file elsewhere, a folder, a device, a file with
//   other names) is left alone, and the content goes in place;
// - where no temporary file can be used, or any step of that way fails with the file still
//   untouched (the folder refuses new files, the disk is full, something not the writer's is
//   at the temporary name, another program holds the file open, the file has hard links,
//   another user owns it, its permissions do not carry over to a new file), the whole of
//   `next` goes in place with one write from the start of the file, and the file is then
//   cut to its length. Line 1 reads as the old value or the new one at every moment; a crash
//   between the write and the cut leaves old bytes only past the new content's end;
// - on a volume whose rename is two steps (FAT, exFAT) the write in place goes first.
// False, with the file unchanged, when it cannot be opened for writing (missing,
// read-only, held without write sharing, no regular file), cannot be written safely, or a
// write in place is cut short; false too when it is deleted during the update. A failed
// flush after every byte is in place is not reported. Never creates `path`. The temporary
// file is deleted on every path; if the system refuses that, the next write that needs the
// name deletes it.
bool updateFile(const char* path, std::string_view old, std::int32_t lineNumber,
                std::int32_t value);

// The temporary file's name beside `path`.
std::string temporaryNameOf(const std::string& path);

// Whether `bytes`, found at the temporary name, is a whole rewrite: what the writer puts
// there ends every line in CR LF and holds a number on line 1, so a write cut short fails
// this. Only such a file is put back in place of a missing state file.
bool isWholeRewrite(std::string_view bytes);

// What sits at the temporary name, as the writer treats it.
enum class TemporaryName {
  free,      // no file (a folder, a device or a link to nothing is for the caller to see)
  leftover,  // a plain file of one name, in the folder itself: what a crash of the writer
             // leaves; deleted before the name is used, put back for a missing state file
  notOurs,   // anything else (a link, a reparse point, a folder, a device, a hard link, a
             // file that cannot be opened): never written, deleted, moved or read through
};
TemporaryName temporaryNameState(const char* temporary);

// A state file missing beside its own whole temporary file is what a crash in a two-step
// rename (FAT, exFAT, NTFS-3g) leaves: the new content sits beside the empty name. Moves it to
// the name, where nothing is, without a word on the error stream: it finishes the writer's
// own replace. False, with everything as it was, when something is at `path`, or the
// temporary file is missing, not the writer's (TemporaryName::leftover), larger than
// `largestRewrite` or not whole.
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
  bool fitsInPlace;     // the disk has room for the new content to grow in place
  bool twoStepRename = false;  // the volume's rename is two steps (FAT, exFAT)
};
// The writer's rule sees more facts than routeFor takes: another owner, permissions that
// do not carry over and something not the writer's at the temporary name make
// temporaryWorks false.
UpdateRoute routeFor(const UpdateFacts& facts);
