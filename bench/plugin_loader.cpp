// Loading the plug-in's shared object with dlopen, as the native stand-in for LoadLibrary.
#include "bench/plugin_loader.h"

#include <dlfcn.h>

#include <cstdio>
#include <cstdlib>

#include "bench/game.h"
#include "bench/host_platform.h"
#include "bench/protocol.h"

namespace sim {

BOOL callEntry(LoadedPlugin& plugin, DWORD reason) {
  if (gameInstalled()) record(HostEvent::Kind::entry, reason);
  InsideCallback entry(PluginCallback::entry);
  return plugin.dllMain(plugin.module(), reason, nullptr);
}

LoadedPlugin tryLoadPlugin(const char* path, ImportHooks, bool, std::string& error) {
  LoadedPlugin plugin;
  plugin.library = dlopen(path, RTLD_NOW | RTLD_LOCAL);
  if (plugin.library == nullptr) {
    error = dlerror();  // names the file, or the first symbol no one serves
    return plugin;
  }
  plugin.dllMain = reinterpret_cast<BOOL (*)(HINSTANCE, DWORD, LPVOID)>(dlsym(plugin.library, "DllMain"));
  if (plugin.dllMain == nullptr) {
    error = std::string(path) + " has no DllMain";
    dlclose(plugin.library);
    return LoadedPlugin{};
  }
  callEntry(plugin, DLL_PROCESS_ATTACH);
  return plugin;
}

LoadedPlugin loadPlugin(const char* path, ImportHooks hooks) {
  std::string error;
  LoadedPlugin plugin = tryLoadPlugin(path, hooks, true, error);
  if (plugin.library == nullptr) {
    std::fprintf(stderr, "cannot load %s: %s\n", path, error.c_str());
    std::abort();
  }
  return plugin;
}

void unloadPlugin(LoadedPlugin& plugin) {
  if (plugin.library == nullptr) return;
  const ModuleRegistrations before = registrationsOf(moduleBaseOf(reinterpret_cast<const void*>(plugin.dllMain)));
  callEntry(plugin, DLL_PROCESS_DETACH);
  // Before the code goes: a script stopped here unwinds through its own frames.
  dropLeftOver(before);
  dlclose(plugin.library);
  plugin = LoadedPlugin{};
}

}  // namespace sim
