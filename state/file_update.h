// Putting new content into an existing small file so that a crash, a kill or a full disk at
// any moment leaves either the old content or the new, never an empty or half-written file,
// and the file keeps its identity (hard links, permissions) wherever the content allows.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// Reads the whole of an existing file into `bytes`, in blocks. False when it cannot be
// opened or read to its end; nothing is created.
bool readWholeFile(const char* path, std::string& bytes);

// The bytes a text-mode rewrite of `old` puts on disk: every line as text mode reads it,
// line `lineNumber` (from 1) replaced by the decimal text of `value`, empty lines added up
// to it, each line followed by CR LF.
std::string textWithLineReplaced(std::string_view old, std::int32_t lineNumber, std::int32_t value);

// Replaces the content `old` of the existing file `path` with `next`:
// - when they differ in one byte at most (a toggle of 0 and 1), that byte is overwritten in
//   place: one byte cannot be half-written, and the file stays the same file;
// - otherwise `next` goes to a new temporary file beside it, which replaces the file in one
//   step (a stale temporary file is deleted first, never reused);
// - where no temporary file can be used (the folder refuses new files, a folder sits at the
//   temporary name, or a file there that Windows will not delete, another program holds the
//   file open, the file has hard links), `next` is written in place with one write, if it
//   is no shorter than `old` and fits in one 4 KiB page; a shorter or larger content is not
//   written.
// False when the file cannot be opened for writing (missing, read-only, held without write
// sharing) or cannot be written safely, both with the file unchanged, and when it is deleted
// during the update. A failure after the file was opened for writing (a write cut
// short, a failed flush) leaves the old content, or the new once all of it is in place,
// and is not reported. Never creates `path`. The temporary file is deleted on every path;
// if the system refuses that, the next write that needs the name deletes it.
bool updateFile(const char* path, std::string_view old, std::string_view next);

// Whether a temporary file can be made beside `path` (after deleting a stale one, as an
// update would): one is made, closed and deleted.
bool temporaryFileUsable(const char* path);

// The way updateFile will take for the same arguments, found without changing the file: it
// is opened for writing and closed, and temporaryFileUsable is asked where the way depends
// on it. notWritable: the file cannot be opened for writing; unsafe: it can, but the change
// cannot be written safely. Another program holding the file open is not foreseen.
enum class UpdateRoute { oneByteInPlace, replace, oneWriteInPlace, notWritable, unsafe };
UpdateRoute plannedUpdateRoute(const char* path, std::string_view old, std::string_view next);
