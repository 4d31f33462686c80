// Loads the plug-in's shared object the way the script hook loads the .asi: load the library
// (its load-time initialiser reads the INI file relative to the current directory), call its
// entry with the attach reason, and at the end with the detach reason before unloading it.
#pragma once

#include <string>

#include "interface/windows_types.h"

namespace sim {

struct LoadedPlugin {
  void* library = nullptr;
  BOOL (*dllMain)(HINSTANCE, DWORD, LPVOID) = nullptr;
  HINSTANCE module() const { return static_cast<HINSTANCE>(library); }
};

// Under Windows, a loaded plug-in's clock and file imports are pointed at the simulated
// ones, which frames use; a load that runs no frame may leave them as they are.
enum class ImportHooks { installed, none };

// Loads the library and calls its entry with DLL_PROCESS_ATTACH. When it cannot be loaded
// (no file, an import no one serves: under Windows every such import is named, before the
// load is tried), the plug-in is empty and `error` says why. With `complain`, the hooks name
// each file call the library does not import.
LoadedPlugin tryLoadPlugin(const char* path, ImportHooks hooks, bool complain, std::string& error);

// tryLoadPlugin for the tests, which end with the message when the library cannot be loaded.
LoadedPlugin loadPlugin(const char* path, ImportHooks hooks = ImportHooks::installed);

// Calls the library's entry with `reason`, recording it, and returns its answer.
BOOL callEntry(LoadedPlugin& plugin, DWORD reason);

// Calls the entry with DLL_PROCESS_DETACH, then unloads the library.
void unloadPlugin(LoadedPlugin& plugin);

// Windows only: points the clock and file imports of a module that another loader loaded at
// the simulated ones, as loadPlugin does; with `complain`, naming each that it does not import.
void hookLoadedModule(void* module, bool complain = false);

// Windows only: replaces the address the module's import table holds for `dll`!`function`,
// as hooking tools do. False when the module does not import it.
bool patchImport(void* module, const char* dll, const char* function, void* replacement);

}  // namespace sim
