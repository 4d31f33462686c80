// AllHostCalls: a plug-in that calls every one of the 17 host functions, for the recorder's
// proof that it forwards each unchanged. Its script reports what the host answered through an
// unknown game call each frame; an additional thread runs beside it until the script
// unregisters it by its body; its keyboard handler counts key-ups.
#include <cstdint>

#include "interface/script_hook_all.h"

namespace {

volatile int releases = 0;
void onKey(DWORD, WORD, BYTE, BOOL, BOOL, BOOL, BOOL released) {
  if (released) releases = releases + 1;
}

void report(std::uint64_t what, std::uint64_t a, std::uint64_t b) {
  nativeInit(0x7E57000000000002ull);  // nobody knows it: shown raw, with its slots
  nativePush64(what);
  nativePush64(a);
  nativePush64(b);
  nativeCall();
}

volatile int threadRuns = 0;
void thread() {
  for (;;) {
    threadRuns = threadRuns + 1;
    report(9, static_cast<std::uint64_t>(threadRuns), 0);
    scriptWait(32);
  }
}

void body() {
  for (int frame = 1;; ++frame) {
    int handles[4] = {};
    report(1, static_cast<std::uint64_t>(getGameVersion()), 0);
    report(2, static_cast<std::uint64_t>(worldGetAllPeds(handles, 4)), static_cast<std::uint32_t>(handles[0]));
    report(3, static_cast<std::uint64_t>(worldGetAllVehicles(handles, 4)), static_cast<std::uint32_t>(handles[0]));
    report(4, static_cast<std::uint64_t>(worldGetAllObjects(handles, 4)), static_cast<std::uint32_t>(handles[0]));
    report(5, static_cast<std::uint64_t>(worldGetAllPickups(handles, 4)), static_cast<std::uint32_t>(handles[0]));
    if (std::uint64_t* global = getGlobalPtr(5)) {
      *global += 1;
      report(6, *global, 0);
    }
    report(7, getScriptHandleBaseAddress(42) == nullptr ? 0 : 1, static_cast<std::uint64_t>(releases));
    if (frame == 4) scriptUnregister(thread);
    scriptWait(0);
  }
}

}  // namespace

extern "C" BOOL WINAPI DllMain(HINSTANCE module, DWORD reason, LPVOID) {
  if (reason == DLL_PROCESS_ATTACH) {
    scriptRegister(module, body);
    scriptRegisterAdditionalThread(module, thread);
    keyboardHandlerRegister(onKey);
  } else if (reason == DLL_PROCESS_DETACH) {
    keyboardHandlerUnregister(onKey);
    scriptUnregister(module);
  }
  return TRUE;
}
