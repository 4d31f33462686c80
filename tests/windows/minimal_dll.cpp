// The least DLL there is: an entry point and the C runtime's start-up, no C++ runtime. The
// benchmark loads it the way it loads the plug-in, to show what a load costs the loader itself.
#include <windows.h>

extern "C" BOOL WINAPI DllMain(HINSTANCE, DWORD, LPVOID) { return TRUE; }
