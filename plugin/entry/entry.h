// The library's entry: what the platform calls at load and unload, and the script body.
#pragma once

#include "plugin/platform/platform_api.h"

// Attach registers the script body, then the keyboard callback; detach unregisters them in
// the same order, then frees what a linked-in C++ runtime keeps for itself. TRUE for every
// reason; the third parameter is not read.
extern "C" BOOL WINAPI DllMain(HINSTANCE module, DWORD reason, LPVOID reserved);

// The script body the host starts in its script context; runs the controller, never returns.
void runScript();
