// The file system and the error stream, as the plug-in's state file uses them. This is the
// whole contract; two files implement it and the build picks one:
// plugin/platform/win32/platform_files.cpp (Win32 calls, shipped in the .asi) and
// plugin/platform/posix/platform_files.cpp (POSIX calls, with a seam through which the bench
// lays Windows' sharing rules and its faults over them). Every function is
// one platform call, or the fewest that give the meaning below, so a test can fail any one of them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// Paths are UTF-8: relative to the working folder, or full paths as resolvedPathOf gives
// them. Every call takes a path of any length the file system allows.

// An open file; noFile when an open fails.
using FileHandle = std::intptr_t;
inline constexpr FileHandle noFile = -1;

// Opens an existing file for reading from its start. Other programs may read, write, rename
// and delete it meanwhile. Only a regular file opens: a folder, a device (a link to
// /dev/zero), a pipe or anything else at `path` fails as a missing file does, so that no read
// can wait on it or go on for ever. Never creates a file.
FileHandle openFileToRead(const char* path);

// Opens an existing regular file for writing without emptying it, with the same sharing.
// Fails when the file is missing, is no regular file, or may not be written (read-only, no
// access, or another program holds it open without letting others write). Never creates a
// file.
FileHandle openFileToUpdate(const char* path);

// Opens an existing regular file for reading from its start, with the right to delete it
// (deleteOpenFile), under the same rules as openFileToRead.
FileHandle openFileToRemove(const char* path);

// Whether the open `file` is the file named `path` itself: reached without following a
// symbolic link, junction or other reparse point at that name, lying in the folder that
// `path` names, and with no other name (no hard link). Something another program put at a
// name the writer uses (a link to a file elsewhere) fails this, so that it is never taken,
// moved or deleted in the writer's stead.
bool isFileAtOwnName(FileHandle file, const char* path);

// Deletes the file that `file`, opened by openFileToRemove, is open on (the file itself,
// never what its name may lead to by then), and closes the handle. False, with the file
// kept, where the platform refuses.
bool deleteOpenFile(FileHandle file);

// Creates a new, empty file for writing. Fails when anything (a file, a folder) is already
// at `path`, or the folder refuses new files.
FileHandle createNewFile(const char* path);

// The open file's size in bytes; -1 when the platform cannot tell.
std::int64_t fileSizeOf(FileHandle file);

// Whether a rename on the open file's volume is one step. False on FAT and exFAT, whose
// rename over an existing file removes the old name first, so that a crash inside it can
// leave neither name.
bool renamesInOneStep(FileHandle file);

// Gives `file`, a file just made by createNewFile, the owner and permissions of the existing
// file `model` (under Windows its security descriptor's owner and DACL), so that a file put
// in `model`'s place keeps them. True when `file` then has them; false, with `file` still
// usable, where they cannot be given: `model` has another owner, or its permissions do not
// carry over. A file whose permissions already match is left as it is.
bool giveIdentityOf(const char* model, FileHandle file);

// Reads up to `size` bytes from where the last read stopped. The count read, 0 at the end
// of the file, -1 on an error.
std::int64_t readFileBlock(FileHandle file, char* buffer, std::size_t size);

// Writes `size` bytes at byte `offset`, in one platform call. The count written (less than
// `size` when the disk is full), -1 on an error.
std::int64_t writeFileAt(FileHandle file, std::uint64_t offset, const char* bytes,
                         std::size_t size);

// Cuts or extends the file to `size` bytes.
bool setFileSize(FileHandle file, std::uint64_t size);

// Pushes what was written to the disk itself.
bool flushFile(FileHandle file);

// The number of names the open file has in the file system: 1 for a plain file, more for a
// hard-linked one.
std::uint32_t fileLinkCount(FileHandle file);

// Closes the file. False when the platform reports an error (a delayed write that failed).
bool closeFile(FileHandle file);

// The full path of the file that `file` is open on, every symbolic link on the way
// followed, so that a file made beside it lies beside the file itself. False when the
// platform cannot tell.
bool resolvedPathOf(FileHandle file, std::string& path);

// Moves the file at `replacement` over the existing file `target` in one rename, so that at
// no moment does `target`'s path hold nothing, and makes the change durable: the folder is
// flushed after the rename, so that a power loss after the call keeps the new file. The
// Windows build passes Hidden, System and Archive on to the new file. Fails, changing
// nothing at `target`, when `target` is missing (it is never created anew; Windows checks
// this just before the rename), is a link or a folder, or the platform refuses (for
// example while another program has `target` open). On success nothing is left at
// `replacement`.
bool replaceExistingFile(const char* replacement, const char* target);

// Moves the file at `from` to the free name `to`, as durably as replaceExistingFile. Fails,
// changing nothing, when anything is at `to`. Under Wine a link at `from` is followed (its
// target moves): callers make sure with isFileAtOwnName that `from` is a file of its own.
bool moveToFreeName(const char* from, const char* to);

// Deletes a file (never a folder). Under Wine a link at `path` is followed and its target
// deleted: only a file the caller has just created is deleted by name.
bool deleteFile(const char* path);

// True when a file (not a folder) is at `path`.
bool fileExists(const char* path);

// Writes `text` to the process's standard error stream in one platform call.
void writeErrorText(const char* text, std::size_t size);
