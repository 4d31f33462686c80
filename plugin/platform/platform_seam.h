// The platform seam's contract: everything the plug-in's code takes from the platform, and
// so everything each of the two implementations must provide. The shipped build takes it
// from Windows (plugin/platform/win32/), the native build from the bench's stand-ins
// (interface/windows_api.h and bench/native_files.cpp); each header below chooses its side
// with `#if defined(_WIN32)`, never by the order of include folders, and the plug-in
// includes these headers and nothing else of the platform.
//
//   interface/windows_types.h
//                      the base types with Windows' widths: DWORD (32-bit unsigned), WORD
//                      (16-bit), BYTE (8-bit), BOOL (32-bit int), UINT, INT, LPCSTR, LPVOID,
//                      HINSTANCE (a module handle); DllMain's WINAPI, TRUE, FALSE and
//                      DLL_PROCESS_ATTACH / DETACH; and HOST_IMPORT, how the host functions
//                      are declared (dllimport in the shipped build).
//   platform_api.h     the base types, GetTickCount (milliseconds, wrapping at 2^32),
//                      GetPrivateProfileIntA (Windows' INI rules, held to Windows' own reader
//                      by tests/windows/windows_differential.cpp) and releaseRuntimeMemory
//                      (frees, at unload, what a C++ runtime linked into the plug-in keeps
//                      for itself; nothing where the runtime is the host process's).
//   platform_files.h   the state file's file calls and the error stream, declared once there
//                      and implemented by plugin/platform/win32/platform_files.cpp and
//                      bench/native_files.cpp.
//
// Nothing includes this file: it is the one place the contract is written down.
#pragma once
