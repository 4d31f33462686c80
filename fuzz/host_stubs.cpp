// The host and platform calls that the plug-in's file code makes, for the fuzz targets. The
// reader's frame yield ends the execution where a fuzz target says (see fuzz::yieldHook), and
// flushing to disk is skipped: the files live in memory and their durability is not what is
// fuzzed.
#include <cstdio>

#include "fuzz/host_stubs.h"
#include "host/script_hook.h"
#include "platform_api.h"

namespace fuzz {
void (*yieldHook)() = nullptr;
}

void scriptWait(DWORD) {
  if (fuzz::yieldHook != nullptr) fuzz::yieldHook();
}

bool flushFileToDisk(std::FILE*) { return true; }
bool flushDirectoryOf(const char*) { return true; }
