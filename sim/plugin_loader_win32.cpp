// Loading the real Quorvantellisade.asi under Windows (or Wine): LoadLibrary binds its imports
// from the stand-in ScriptHookRDR2.dll by name and runs its entry; then its GetTickCount
// import is pointed at the simulated clock, as hooking tools do, so every run is the same.
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "sim/file_faults.h"
#include "sim/game.h"
#include "sim/plugin_loader.h"
#include "sim/protocol.h"

namespace sim {

namespace {
DWORD WINAPI simulatedTickCount() { return game().tickMs.load(std::memory_order_relaxed); }
}  // namespace

void hookLoadedModule(void* module, bool complain) {
  patchImport(module, "KERNEL32.dll", "GetTickCount", reinterpret_cast<void*>(simulatedTickCount));
  patchFileImports(module, complain);
}

LoadedPlugin loadPlugin(const char* path, ImportHooks hooks) {
  LoadedPlugin plugin;
  HMODULE module = nullptr;
  {
    InsideCallback entry(PluginCallback::entry);  // LoadLibrary runs DllMain
    module = LoadLibraryA(path);
  }
  if (module == nullptr) {
    std::printf("cannot load %s: error %lu\n", path, GetLastError());
    std::exit(2);
  }
  if (hooks == ImportHooks::installed) hookLoadedModule(module, true);
  plugin.library = module;
  return plugin;
}

void unloadPlugin(LoadedPlugin& plugin) {
  if (plugin.library == nullptr) return;
  InsideCallback entry(PluginCallback::entry);  // FreeLibrary runs DllMain
  FreeLibrary(static_cast<HMODULE>(plugin.library));
  plugin = LoadedPlugin{};
}

}  // namespace sim
