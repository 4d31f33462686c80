// NoUnregister, for the runner: registers a script and a keyboard handler at load and leaves
// both registered at unload, as many mods' DllMain does. The runner must remove them and say
// so, never call into the unloaded code.
#include "interface/script_hook.h"

namespace {
void body() {
  for (;;) scriptWait(0);
}
void onKey(DWORD, WORD, BYTE, BOOL, BOOL, BOOL, BOOL) {}
}  // namespace

extern "C" BOOL WINAPI DllMain(HINSTANCE module, DWORD reason, LPVOID) {
  if (reason == DLL_PROCESS_ATTACH) {
    scriptRegister(module, body);
    keyboardHandlerRegister(onKey);
  }
  return TRUE;
}
