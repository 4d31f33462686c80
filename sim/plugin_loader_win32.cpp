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

bool patchImport(void* module, const char* dll, const char* function, void* replacement) {
  auto* base = static_cast<BYTE*>(module);
  auto* dos = reinterpret_cast<IMAGE_DOS_HEADER*>(base);
  auto* nt = reinterpret_cast<IMAGE_NT_HEADERS64*>(base + dos->e_lfanew);
  const IMAGE_DATA_DIRECTORY& dir = nt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_IMPORT];
  if (dir.VirtualAddress == 0) return false;
  for (auto* d = reinterpret_cast<IMAGE_IMPORT_DESCRIPTOR*>(base + dir.VirtualAddress); d->Name; ++d) {
    if (_stricmp(reinterpret_cast<const char*>(base + d->Name), dll) != 0) continue;
    auto* names = reinterpret_cast<IMAGE_THUNK_DATA64*>(base + d->OriginalFirstThunk);
    auto* slots = reinterpret_cast<IMAGE_THUNK_DATA64*>(base + d->FirstThunk);
    for (; names->u1.AddressOfData != 0; ++names, ++slots) {
      if (IMAGE_SNAP_BY_ORDINAL64(names->u1.Ordinal)) continue;
      auto* byName = reinterpret_cast<IMAGE_IMPORT_BY_NAME*>(base + names->u1.AddressOfData);
      if (std::strcmp(reinterpret_cast<const char*>(byName->Name), function) != 0) continue;
      DWORD old;
      VirtualProtect(&slots->u1.Function, sizeof slots->u1.Function, PAGE_READWRITE, &old);
      slots->u1.Function = reinterpret_cast<ULONGLONG>(replacement);
      VirtualProtect(&slots->u1.Function, sizeof slots->u1.Function, old, &old);
      return true;
    }
  }
  return false;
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
  if (hooks == ImportHooks::installed) {
    patchImport(module, "KERNEL32.dll", "GetTickCount", reinterpret_cast<void*>(simulatedTickCount));
    patchFileImports(module);
  }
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
