// The Windows functions the plug-in calls: the DLL entry's types, GetTickCount and
// GetPrivateProfileIntA, and the release of a linked-in C++ runtime's own memory at unload.
// The state file's calls are in platform_files.h.
#pragma once

#include "interface/windows_api.h"

#if defined(_WIN32)

// Defined by the C++ runtime that the .asi links in.
namespace __gnu_cxx {
void __freeres();
}

// At unload, frees what the linked-in C++ runtime allocated for itself at load and never
// frees: the emergency pool for exceptions thrown when memory runs out (about 73 KiB). Each
// copy of the .asi has its own runtime, so without this every reload of the scripts would
// leave one pool behind. Called when no script body and no callback can run any more.
inline void releaseRuntimeMemory() { __gnu_cxx::__freeres(); }

#else

// The native plug-in shares the host process's C++ runtime, which is not the plug-in's to
// free: nothing to release at unload.
inline void releaseRuntimeMemory() {}

#endif
