// The Windows functions a plug-in calls besides the script hook's. A Windows build takes
// Windows' own; natively the bench implements them: GetTickCount reads the simulated
// millisecond clock, and GetPrivateProfileIntA reads INI files the way Windows' profile
// reader does.
#pragma once

#if defined(_WIN32)

#include <windows.h>

#else

#include <cstdio>

#include "interface/windows_types.h"

DWORD GetTickCount();
UINT GetPrivateProfileIntA(LPCSTR section, LPCSTR key, INT defaultValue, LPCSTR path);

#endif
