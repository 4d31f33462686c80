// The script hook's other host functions, beside the eight of interface/script_hook.h: all 17 that
// ScriptHookRDR2.dll exports, declared with Windows' widths in both builds (32-bit int and
// DWORD, 64-bit unsigned slots, a pointer-sized module handle), so that the Windows build
// mangles them to exactly the decorated names the real library exports, and the native
// build gives its own C++ names (docs/bench.md lists both). A plug-in under test may declare
// them itself; the bench serves them all, each traced.
#pragma once

#include <cstdint>

#include "interface/script_hook.h"

// The game versions getGameVersion answers with; the bench answers gameVersionDefault
// unless a scenario sets another (`game-version N`).
enum eGameVersion : int { gameVersionDefault = 0 };

// A further script of the module, scheduled as scripts are: resumed every frame its wait is
// over, in registration order. scriptUnregister(module) stops it with the module's others.
HOST_IMPORT void scriptRegisterAdditionalThread(HINSTANCE module, void (*body)());

// Stops the script (main or additional) whose body is `body`.
HOST_IMPORT void scriptUnregister(void (*body)());

// The script global `index`: 8 bytes the plug-in may read and write, and later reads see.
HOST_IMPORT std::uint64_t* getGlobalPtr(int index);

// Fills `handles` with up to `size` of the world's entities of the kind (set by a scenario's
// `pool` step; none by default) and returns how many it wrote.
HOST_IMPORT int worldGetAllPeds(int* handles, int size);
HOST_IMPORT int worldGetAllVehicles(int* handles, int size);
HOST_IMPORT int worldGetAllObjects(int* handles, int size);
HOST_IMPORT int worldGetAllPickups(int* handles, int size);

// The game's memory behind a script handle: null on the bench, which has none.
HOST_IMPORT BYTE* getScriptHandleBaseAddress(int handle);

// The game's version.
HOST_IMPORT eGameVersion getGameVersion();
