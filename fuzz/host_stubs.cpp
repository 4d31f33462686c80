// The host call that the plug-in's file code makes, for the fuzz targets: the reader's frame
// yield ends the execution where a fuzz target says (see fuzz::yieldHook). The file calls are
// the native build's own, on files in memory (/dev/shm).
#include "fuzz/host_stubs.h"
#include "interface/script_hook.h"
#include "plugin/platform/platform_api.h"

namespace fuzz {
void (*yieldHook)() = nullptr;
}

void scriptWait(DWORD) {
  if (fuzz::yieldHook != nullptr) fuzz::yieldHook();
}
