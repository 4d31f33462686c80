// NeverWaits, for the runner's budget: a script that calls the game in a loop and never gives
// control back with scriptWait, as a mod with a missing wait does. A real game hangs on it;
// the runner must end the run with a breach that names the script and its last call.
#include <cstdint>

#include "interface/script_hook.h"
#include "interface/game_call.h"

namespace {
void body() {
  for (;;) gameCall<std::int32_t>(0x4F67E8ECA7D3F667);  // the game clock, again and again
}
}  // namespace

extern "C" BOOL WINAPI DllMain(HINSTANCE module, DWORD reason, LPVOID) {
  if (reason == DLL_PROCESS_ATTACH) scriptRegister(module, body);
  if (reason == DLL_PROCESS_DETACH) scriptUnregister(module);
  return TRUE;
}
