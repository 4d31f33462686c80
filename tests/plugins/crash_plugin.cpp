// Crash: a plug-in that crashes where it is told, for the runner's crash report: in its script
// after F5 (a null write, once it has made a game call), in its keyboard handler on F6, by
// running out of stack in its script after F7, and in DllMain itself when the environment
// says QUORVANTELLISADE_CRASH_IN_DLLMAIN.
#include <cstdint>
#include <cstdlib>

#include "interface/game_call.h"
#include "interface/script_hook.h"
#include "interface/windows_types.h"

namespace {
volatile int asked = 0;

void crash() { *static_cast<volatile int*>(nullptr) = 1; }

// A depth no stack reaches, read at run time so that the compiler keeps the recursion.
volatile int depthLimit = 1 << 30;
int deep(int n) {
  volatile char pad[4096];
  pad[0] = static_cast<char>(n);
  return n < depthLimit ? n + deep(n + 1) + pad[0] : 0;
}

void onKey(DWORD key, WORD, BYTE, BOOL, BOOL, BOOL, BOOL released) {
  if (!released) return;
  if (key == 0x75) crash();
  if (key == 0x74 || key == 0x76) asked = static_cast<int>(key);
}

void body() {
  for (;;) {
    gameCall<std::int32_t>(0x4F67E8ECA7D3F667);  // MISC::GET_GAME_TIMER
    if (asked == 0x74) crash();
    if (asked == 0x76) asked = deep(0);
    scriptWait(0);
  }
}
}  // namespace

extern "C" BOOL WINAPI DllMain(HINSTANCE module, DWORD reason, LPVOID) {
  if (reason == DLL_PROCESS_ATTACH) {
    if (std::getenv("QUORVANTELLISADE_CRASH_IN_DLLMAIN") != nullptr) crash();
    scriptRegister(module, body);
    keyboardHandlerRegister(onKey);
  } else if (reason == DLL_PROCESS_DETACH) {
    keyboardHandlerUnregister(onKey);
    scriptUnregister(module);
  }
  return TRUE;
}
