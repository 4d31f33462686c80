// The stand-in script hook's entry for the stand-in game (RDR2.exe): by the time the game calls
// it, the game's loader has loaded whatever plug-ins it found, and their registrations wait in
// the host. The game takes them over, points each plug-in's clock and file imports at the
// simulated ones, as it does for a plug-in the runner loads, and plays the scenario.
#include <windows.h>

#include <set>
#include <string>
#include <vector>

#include "interface/wide_text.h"
#include "bench/game.h"
#include "bench/plugin_loader.h"
#include "bench/scenario.h"

namespace sim {

namespace {

// The module's file, relative to the game's folder when it lies inside it ("scripts\x.asi").
std::string shownName(HMODULE module) {
  const std::wstring folder = folderOf(moduleFileName(nullptr));
  std::wstring name = moduleFileName(module);
  if (name.size() > folder.size() && CompareStringOrdinal(name.c_str(), static_cast<int>(folder.size()),
                                                          folder.c_str(), static_cast<int>(folder.size()),
                                                          TRUE) == CSTR_EQUAL)
    name.erase(0, folder.size());
  return name.empty() ? std::string("an unknown module") : utf8Of(name);
}

HMODULE moduleAt(const void* address) {
  HMODULE module = nullptr;
  GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                     static_cast<LPCWSTR>(address), &module);
  return module;
}

std::vector<std::string> takeOverLoaded(const Registrations& registered) {
  std::vector<std::string> lines;
  std::set<HMODULE> hooked;
  auto note = [&](const char* what, HMODULE module) {
    lines.push_back(std::string("# registered at start-up: ") + what + " of " + shownName(module));
    if (module != nullptr && hooked.insert(module).second) hookLoadedModule(module);
  };
  for (const Script& s : registered.scripts) note("a script", s.module);
  for (KeyboardCallback k : registered.keyboardHandlers)
    note("a keyboard handler", moduleAt(reinterpret_cast<const void*>(k)));
  if (lines.empty()) lines.push_back("# registered at start-up: nothing");
  return lines;
}

}  // namespace

}  // namespace sim

extern "C" __declspec(dllexport) int benchGameMain(int argc, char** argv) {
  sim::ScenarioOptions options;
  options.loadedByTheGame = sim::takeOverLoaded;
  // A world is the one of a plug-in the game's loader finds in the game's own folder.
  options.installFolder = utf8Of(folderOf(moduleFileName(nullptr)));
  return sim::gameMain(argc, argv, options);
}
