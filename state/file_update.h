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

// Reads the whole of an existing file into `bytes`, in blocks. False when it cannot be
// opened or read to its end; nothing is created.
bool readWholeFile(const char* path, std::string& bytes);

// The bytes a text-mode rewrite of `old` puts on disk: every line as text mode reads it,
// line `lineNumber` (from 1) replaced by the decimal text of `value`, empty lines added up
// to it, each line followed by CR LF. When that is shorter than `atLeast` bytes, spaces
// after the number make up the difference: the line still reads as the same number.
std::string textWithLineReplaced(std::string_view old, std::int32_t lineNumber, std::int32_t value,
                                 std::size_t atLeast = 0);

// Where `old` and `next` differ when that is one byte at most: the byte's offset, 0 when
// nothing differs. Empty when they differ in more.
std::optional<std::size_t> oneByteChange(std::string_view old, std::string_view next);

// Whether one write in place can take `old` to `next`: no shorter (nothing to cut) and
// within one 4 KiB page, so that a kill cannot split it.
bool fitsOneWrite(std::string_view old, std::string_view next);

// Replaces the content `old` of the existing file `path` with `next`:
// - when they differ in one byte at most (a toggle of 0 and 1), that byte is overwritten in
//   place: one byte cannot be half-written, and the file stays the same file;
// - otherwise `next` goes to a new temporary file beside the file (beside a symbolic link's
//   target, not the link), which is moved over the file in one rename, so that the path
//   never holds nothing; a stale temporary file is deleted first, never reused;
// - where no temporary file can be used, or any step of that way fails with the file still
//   untouched (the folder refuses new files, the disk is full, a folder sits at the
//   temporary name, another program holds the file open, the file has hard links),
//   `inPlace` is written in place with one write, if it is no shorter than `old` and fits
//   in one 4 KiB page. `inPlace` reads as `next` does and is padded to `old`'s length where
//   `next` is shorter (textWithLineReplaced's `atLeast`).
// False, with the file unchanged, when it cannot be opened for writing (missing,
// read-only, held without write sharing), cannot be written safely, or a write in place is
// cut short; false too when it is deleted during the update. A failed flush after every
// byte is in place is not reported. Never creates `path`. The temporary file is deleted on
// every path; if the system refuses that, the next write that needs the name deletes it.
bool updateFile(const char* path, std::string_view old, std::string_view next,
                std::string_view inPlace);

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
};
UpdateRoute routeFor(const UpdateFacts& facts);
