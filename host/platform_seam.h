// The platform seam's contract: everything the plug-in's code takes from the platform, and
// so everything each of the two implementations must provide. The shipped build takes it
// from Windows (host/win32/), the native build from our stand-ins (sim/include/ and
// sim/native_files.cpp); the plug-in includes the headers named here and nothing else of
// the platform.
//
//   platform_types.h   the base types with Windows' widths: DWORD (32-bit unsigned), WORD
//                      (16-bit), BYTE (8-bit), BOOL (32-bit int), UINT, INT, LPCSTR, LPVOID,
//                      HINSTANCE (a module handle); DllMain's WINAPI, TRUE, FALSE and
//                      DLL_PROCESS_ATTACH / DETACH; and HOST_IMPORT, how the host functions
//                      are declared (dllimport in the shipped build).
//   platform_api.h     platform_types.h, GetTickCount (milliseconds, wrapping at 2^32),
//                      GetPrivateProfileIntA (Windows' INI rules, held to Windows' own reader
//                      by tests/windows/windows_differential.cpp) and releaseRuntimeMemory
//                      (frees, at unload, what a C++ runtime linked into the plug-in keeps
//                      for itself; nothing where the runtime is the host process's).
//   platform_files.h   the state file's file calls and the error stream, declared once there
//                      and implemented by host/win32/platform_files.cpp and
//                      sim/native_files.cpp.
//
// Nothing includes this file: it is the one place the contract is written down.
#pragma once
