// Loading the plug-in's shared object with dlopen, as the native stand-in for LoadLibrary.
#include "sim/plugin_loader.h"

#include <dlfcn.h>

#include <cstdio>
#include <cstdlib>

#include "sim/game.h"
#include "sim/protocol.h"

namespace sim {

BOOL callEntry(LoadedPlugin& plugin, DWORD reason) {
  if (gameInstalled()) record(HostEvent::Kind::entry, reason);
  // Held for the whole of DllMain, so a scriptWait or native call made from it breaches as
  // hostCallFromEntry once a game is installed; registrations still go through.
  InsideCallback entry(PluginCallback::entry);
  return plugin.dllMain(plugin.module(), reason, nullptr);
}

LoadedPlugin loadPlugin(const char* path, ImportHooks) {
  LoadedPlugin plugin;
  // RTLD_NOW makes an unresolved function fail here, not at its first call.
  plugin.library = dlopen(path, RTLD_NOW | RTLD_LOCAL);
  if (plugin.library == nullptr) {
    std::fprintf(stderr, "cannot load %s: %s\n", path, dlerror());
    std::abort();
  }
  plugin.dllMain = reinterpret_cast<BOOL (*)(HINSTANCE, DWORD, LPVOID)>(
      dlsym(plugin.library, "DllMain"));
  if (plugin.dllMain == nullptr) {
    std::fprintf(stderr, "%s has no DllMain\n", path);
    std::abort();
  }
  // dlopen knows nothing of DllMain, so attach is delivered by hand.
  callEntry(plugin, DLL_PROCESS_ATTACH);
  return plugin;
}

void unloadPlugin(LoadedPlugin& plugin) {
  if (plugin.library == nullptr) return;
  // Detach has to run while the library's code is still mapped.
  callEntry(plugin, DLL_PROCESS_DETACH);
  dlclose(plugin.library);
  // The cleared handle makes a second unload return early.
  plugin = LoadedPlugin{};
}

}  // namespace sim
