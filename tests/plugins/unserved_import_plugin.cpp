// Unserved.asi, for the runner's import check: besides scriptRegister it imports
// createTexture from ScriptHookRDR2.dll, a function of another game's script hook that this
// one's does not have, as a plug-in built against that interface would. Natively the symbol is left
// for the program that loads it, which has none.
#include "interface/script_hook.h"
#include "interface/windows_types.h"

extern "C" HOST_IMPORT int createTexture(const char* file);

namespace {
void body() {
  for (;;) scriptWait(0);
}
}  // namespace

extern "C" BOOL WINAPI DllMain(HINSTANCE module, DWORD reason, LPVOID) {
  if (reason == DLL_PROCESS_ATTACH) {
    scriptRegister(module, body);
    createTexture(nullptr);
  }
  return TRUE;
}
