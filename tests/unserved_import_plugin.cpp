// Unserved.asi, for the runner's import check: besides scriptRegister it imports
// worldGetAllPeds from ScriptHookRDR2.dll, which the stand-in host does not serve, as a
// plug-in built against another script hook's interface would. Natively the symbol is left
// for the program that loads it, which has none.
#include "host/script_hook.h"
#include "platform_types.h"

extern "C" HOST_IMPORT int worldGetAllPeds(int* peds, int size);

namespace {
void body() {
  for (;;) scriptWait(0);
}
}  // namespace

extern "C" BOOL WINAPI DllMain(HINSTANCE module, DWORD reason, LPVOID) {
  if (reason == DLL_PROCESS_ATTACH) {
    scriptRegister(module, body);
    worldGetAllPeds(nullptr, 0);
  }
  return TRUE;
}
