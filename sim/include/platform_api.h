// The native stand-ins for the Windows functions the plug-in calls. The simulated host
// implements them: GetTickCount reads the simulated millisecond clock, and
// GetPrivateProfileIntA reads INI files the way Windows' profile reader does.
// One of the two implementations of the contract in host/platform_seam.h.
#pragma once

#include <cstdio>

#include "platform_types.h"

DWORD GetTickCount();
UINT GetPrivateProfileIntA(LPCSTR section, LPCSTR key, INT defaultValue, LPCSTR path);

// The native plug-in shares the host process's C++ runtime, which is not the plug-in's to
// free: nothing to release at unload.
inline void releaseRuntimeMemory() {}
