// The Windows base types for the native build, with the widths Windows gives them.
// One of the two implementations of the contract in host/platform_seam.h.
#pragma once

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
