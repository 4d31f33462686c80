// The script-hook library's interface: the eight functions the plug-in imports from
// ScriptHookRDR2.dll. The parameter types fix the decorated names the loader binds by, so
// they are spelt exactly as the host declares them; interface/ScriptHookRDR2.def maps them.
#pragma once

#include <cstdint>

#include "interface/windows_types.h"

// The host's keyboard callback: key code (virtual-key), repeat count, scan code, then the
// flags extended, Alt held, held before and released.
using KeyboardCallback = void (*)(DWORD key, WORD repeats, BYTE scanCode, BOOL isExtended,
                                  BOOL isWithAlt, BOOL wasDownBefore, BOOL isUpNow);

// Hands the host a script body to start in its own script context; the body never returns.
HOST_IMPORT void scriptRegister(HINSTANCE module, void (*body)());

// Stops the module's script; it runs no more.
HOST_IMPORT void scriptUnregister(HINSTANCE module);

// Gives control back to the game; the body resumes after `ms` milliseconds on a later
// frame, 0 meaning the next frame. Only the script body may call it.
HOST_IMPORT void scriptWait(DWORD ms);

// The host calls `handler` for every keyboard message until it is unregistered.
HOST_IMPORT void keyboardHandlerRegister(KeyboardCallback handler);
HOST_IMPORT void keyboardHandlerUnregister(KeyboardCallback handler);

// One game-function call: nativeInit with the function's hash, one nativePush64 per
// argument slot (at most 17), then nativeCall, which returns the result slot. Whatever the
// game writes through pointer arguments is in place when nativeCall returns.
HOST_IMPORT void nativeInit(std::uint64_t hash);
HOST_IMPORT void nativePush64(std::uint64_t slot);
HOST_IMPORT std::uint64_t* nativeCall();
