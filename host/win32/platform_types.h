// Windows' own base types (DWORD, WORD, BYTE, BOOL, HINSTANCE) for the shipped build.
// One of the two implementations of the contract in host/platform_seam.h.
#pragma once

#include <windef.h>

// The script hook's functions are imported through the import table directly, with no jump
// stub in between; the stand-in host that defines them builds with QUORVANTELLISADE_HOST_IMPL.
#ifdef QUORVANTELLISADE_HOST_IMPL
#define HOST_IMPORT
#else
#define HOST_IMPORT __declspec(dllimport)
#endif
