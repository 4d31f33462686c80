// The native file layer's seam (plugin/platform/posix/platform_files.cpp). The plug-in's file
// calls, made natively with POSIX, tell a bench that plays the plug-in of each call before it
// is made, so that the bench can fail it (a planted fault) or refuse it as Windows would for a
// file another program holds, and of each text written to the error stream. Without a seam
// set the calls are the system's alone. The shipped build has none of this: its calls are
// Win32's own (plugin/platform/win32/).
#pragma once

#include <sys/types.h>

#include <compare>
#include <cstddef>

#include "plugin/platform/file_calls.h"

namespace posix_files {

// The file calls, one name each (plugin/platform/file_calls.h).
using Call = FileCall;

struct Seam {
  // Before every call, with the path it concerns (the target's for a replace): true makes it
  // fail. An open, replace or remove then does nothing; a read fails; a write puts only the
  // first half of its bytes; a flush or close reports failure (the close still closes).
  bool (*fails)(Call call, const char* path);
  // Before an open, a delete or a replace of `path`: true when another program holds the
  // file without sharing what the call needs (reading, writing, deleting; a replace is always
  // refused while it is held).
  bool (*heldAgainst)(Call call, const char* path);
  // Each text the plug-in writes to its error stream, as one write.
  void (*errorWritten)(const char* text, std::size_t size);
};

// The seam from now on (null: none).
void setSeam(const Seam* seam);

// A file by what it is, not by its name: its device and inode, so that two names (a link) of
// one file are one file.
struct FileId {
  dev_t device = 0;
  ino_t inode = 0;
  auto operator<=>(const FileId&) const = default;
};
// The file `path` names, its links followed; false when there is none.
bool fileIdOf(const char* path, FileId& id);

// The plug-in's files open now: how many, and whether one of them is the file `path` names.
int openCount();
bool openOn(const char* path);

}  // namespace posix_files
