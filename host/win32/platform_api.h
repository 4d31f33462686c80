// The Windows functions the plug-in calls, for the shipped build: the DLL entry's types,
// GetTickCount and GetPrivateProfileIntA. The state file's calls are in platform_files.h.
// One of the two implementations of the contract in host/platform_seam.h.
#pragma once

#include <windows.h>
