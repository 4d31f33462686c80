// Windows' base types as every plug-in and the bench spell them: DWORD (32-bit unsigned),
// WORD (16-bit), BYTE (8-bit), BOOL (32-bit int), UINT, INT, LPCSTR, LPVOID, HINSTANCE (a
// module handle), DllMain's WINAPI, TRUE, FALSE and DLL_PROCESS_ATTACH / DETACH, and
// HOST_IMPORT, how the host functions are declared. A Windows build takes Windows' own; a
// native build gets the same widths from here.
#pragma once

#if defined(_WIN32)

#include <windef.h>

// The script hook's functions are imported through the import table directly, with no jump
// stub in between; the stand-in host that defines them builds with SCRIPT_HOOK_HOST_IMPL.
#ifdef SCRIPT_HOOK_HOST_IMPL
#define HOST_IMPORT
#else
#define HOST_IMPORT __declspec(dllimport)
#endif

#else

#include <cstdint>

using DWORD = std::uint32_t;
using WORD = std::uint16_t;
using BYTE = std::uint8_t;
using BOOL = int;
using UINT = unsigned int;
using INT = int;
using LPVOID = void*;
using LPCSTR = const char*;
struct HINSTANCE__;
using HINSTANCE = HINSTANCE__*;

#define HOST_IMPORT  // the simulated host is linked in, not imported
#define TRUE 1
#define FALSE 0
#define WINAPI
#define DLL_PROCESS_DETACH 0
#define DLL_PROCESS_ATTACH 1
#define DLL_THREAD_ATTACH 2
#define DLL_THREAD_DETACH 3

#endif
