// TwoHandlers.asi, a test plug-in that is not Quorvantellisade: it registers a script and two
// keyboard handlers. Each handler counts the key-ups it is given; the script reports both
// counts in a game call of its own (hash 0x7E57) whenever they change, so the trace shows
// that the host called every handler a plug-in registered.
#include <windows.h>

#include <cstdint>

#include "interface/script_hook.h"

namespace {

volatile LONG firstCount = 0, secondCount = 0;

void firstHandler(DWORD, WORD, BYTE, BOOL, BOOL, BOOL, BOOL released) {
  if (released) InterlockedIncrement(&firstCount);
}
void secondHandler(DWORD, WORD, BYTE, BOOL, BOOL, BOOL, BOOL released) {
  if (released) InterlockedIncrement(&secondCount);
}

void report() {
  LONG shownFirst = 0, shownSecond = 0;
  for (;;) {
    if (firstCount != shownFirst || secondCount != shownSecond) {
      shownFirst = firstCount;
      shownSecond = secondCount;
      nativeInit(0x7E57);
      nativePush64(static_cast<std::uint64_t>(shownFirst));
      nativePush64(static_cast<std::uint64_t>(shownSecond));
      nativeCall();
    }
    scriptWait(0);
  }
}

}  // namespace

extern "C" BOOL WINAPI DllMain(HINSTANCE module, DWORD reason, LPVOID) {
  if (reason == DLL_PROCESS_ATTACH) {
    scriptRegister(module, report);
    keyboardHandlerRegister(firstHandler);
    keyboardHandlerRegister(secondHandler);
  } else if (reason == DLL_PROCESS_DETACH) {
    scriptUnregister(module);
    keyboardHandlerUnregister(firstHandler);
    keyboardHandlerUnregister(secondHandler);
  }
  return TRUE;
}
