// What tests can do to the plug-in's file calls (natively bench/native_files.cpp, through the
// seam of plugin/platform/posix/): fail any one of
// them, act between two of them, and hold a file open the way another Windows program would.
// None of this exists in the shipped plug-in, whose file calls are Win32's own.
#pragma once

#include <functional>
#include <string>

#include "plugin/platform/file_calls.h"

namespace sim {

// The file calls, one name each.
using FileCall = ::FileCall;

// The scenario language's name of a call ("open-read", "write", ...), and back.
const char* fileCallName(FileCall call);
bool fileCallNamed(const std::string& name, FileCall& call);

// Asked before every file call with the call and the path it concerns (the target's path
// for replace). Returning true makes the call fail: an open, replace or remove does nothing
// and fails; a read fails; a write puts only the first half of its bytes and reports that
// count; a flush or close reports failure (the close still closes). The hook may itself
// change the file system, to act at that moment as another program would.
using FileFaultHook = std::function<bool(FileCall call, const std::string& path)>;

// Asks the installed hook whether this call is to fail; false with none installed. Called by
// the file calls themselves (natively through the seam, bench/native_files.cpp; under Windows
// bench/file_faults_win32.cpp).
bool fileCallFails(FileCall call, const std::string& path);

// A count of the plug-in's file calls and error-stream writes so far: the runner looks at the
// files again before a game call only when it has moved.
std::uint64_t fileActivity();
void noteFileActivity();

// Whether a hook is installed at all: the file calls ask this first, so that without one they
// neither look up nor copy the path.
bool fileFaultsInstalled();

// Lays the faults and holds over the plug-in's file calls: natively through the file layer's
// seam (bench/native_files.cpp), under Windows by patching its imports (patchFileImports).
void layFaultsOverFileCalls();

// Installs `hook` for the scope's lifetime; the hook installed before comes back after.
struct ScopedFileFaults {
  FileFaultHook previous;
  explicit ScopedFileFaults(FileFaultHook hook);
  ~ScopedFileFaults();
  ScopedFileFaults(const ScopedFileFaults&) = delete;
  ScopedFileFaults& operator=(const ScopedFileFaults&) = delete;
};

// Another program's handle on `path`, with the share mode it opened it with, as Windows
// enforces it: opens that need a right the holder does not share fail, a delete fails
// unless it shares deleting, and a replace of the held file always fails (Wine refuses a
// rename over a file that any handle holds open). False when `path` does not exist.
bool holdFile(const std::string& path, bool shareRead, bool shareWrite, bool shareDelete);
void releaseFile(const std::string& path);
void releaseAllFiles();

// How many files the plug-in has open now.
int openFileCount();

// Another program renaming a file, with Windows' rules: refused while any handle, the
// plug-in's included, holds the file open (as Wine refuses it). True when it was renamed.
bool renameFile(const std::string& from, const std::string& to);

// The plug-in's writes to its error stream that did not hold exactly one whole line
// (one newline, at the end), since the start of the process.
int brokenErrorWrites();

// Under Windows (and Wine): points the loaded plug-in's file imports at the calls above, so
// that faults, holds and counts apply to the real .asi too. Natively the plug-in's file
// calls are these already. With `complain`, each file call the module does not import is
// named on the error stream (the .asi imports them all; another plug-in need not).
void patchFileImports(void* module, bool complain = true);

}  // namespace sim
