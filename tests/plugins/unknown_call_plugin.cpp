// UnknownCall: a plug-in whose script calls a game function nobody knows (hash 0x1234) once
// a frame, for the runner's --unknown: answered 0 and shown raw, or refused as a breach.
#include "interface/script_hook.h"
#include "interface/windows_types.h"

namespace {
void body() {
  for (;;) {
    nativeInit(0x1234);
    nativePush64(7);
    nativeCall();
    scriptWait(0);
  }
}
}  // namespace

extern "C" BOOL WINAPI DllMain(HINSTANCE module, DWORD reason, LPVOID) {
  if (reason == DLL_PROCESS_ATTACH) scriptRegister(module, body);
  if (reason == DLL_PROCESS_DETACH) scriptUnregister(module);
  return TRUE;
}
