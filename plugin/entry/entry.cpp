// Registration with the script hook at load, and unregistration at unload.
#include "plugin/entry/entry.h"

#include "plugin/holster/controller.h"
#include "interface/script_hook.h"
#include "plugin/input/key_events.h"

void runScript() { runController(); }

extern "C" BOOL WINAPI DllMain(HINSTANCE module, DWORD reason, LPVOID) {
  switch (reason) {
    case DLL_PROCESS_ATTACH:
      scriptRegister(module, runScript);
      keyboardHandlerRegister(recordKeyEvent);
      break;
    case DLL_PROCESS_DETACH:
      // The same order as at load: the script first, then the keyboard callback.
      scriptUnregister(module);
      keyboardHandlerUnregister(recordKeyEvent);
      // Last: nothing of the plug-in runs any more, so no exception can be in flight.
      releaseRuntimeMemory();
      break;
    default:
      break;
  }
  return TRUE;
}
