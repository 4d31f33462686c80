// UnknownCall: a plug-in whose script calls game functions nobody knows once a frame, for the
// runner's --unknown (answered 0 and shown raw, or refused as a breach) and for a trace that
// is the same in every run: 0x1234 with a number, 0x5678 with the addresses of a local and
// of a static, which differ from run to run and so show as pointers.
#include <cstdint>

#include "interface/script_hook.h"
#include "interface/windows_types.h"

namespace {
std::int32_t kept[4];

void body() {
  for (;;) {
    nativeInit(0x1234);
    nativePush64(7);
    nativeCall();
    std::int32_t local = 0;
    nativeInit(0x5678);
    nativePush64(reinterpret_cast<std::uintptr_t>(&local));
    nativePush64(reinterpret_cast<std::uintptr_t>(kept));
    nativePush64(0xFFFFFFFF00000001ull);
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
