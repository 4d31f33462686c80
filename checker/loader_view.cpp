// The ASI loader's settings and search, as checker/loader_view.h describes them.
#include "checker/loader_view.h"

#include <windows.h>

#include <algorithm>
#include <iterator>
#include <string_view>

#include "checker/folder_listing.h"
#include "plugin/platform/platform_files.h"

namespace {

// After the loader's own settings file, in this order.
constexpr const char* sharedSettingsFiles[] = {"global.ini", "scripts\\global.ini",
                                               "plugins\\global.ini", "update\\global.ini"};
constexpr const char* section = "GlobalSets";

// Windows' profile reader takes a full path: a bare name would be looked for in the
// Windows folder.
std::string fullPathOf(const char* relative) {
  char full[MAX_PATH];
  const DWORD length = GetFullPathNameA(relative, MAX_PATH, full, nullptr);
  return length == 0 || length >= MAX_PATH ? std::string(relative) : std::string(full, length);
}

// The key's value in the files, the later file's winning; its default where none sets it.
LoaderSetting settingOf(const char* key, int fallback) {
  LoaderSetting setting{fallback, std::string()};
  const LoaderName* loader = installedLoader();
  std::vector<const char*> files{loader != nullptr ? loader->settings : "dinput8.ini"};
  files.insert(files.end(), std::begin(sharedSettingsFiles), std::end(sharedSettingsFiles));
  for (const char* file : files) {
    const std::string path = fullPathOf(file);
    // A file sets the key when its section holds it (the default, a text no line can hold,
    // comes back otherwise); a later file's then wins.
    char text[64];
    GetPrivateProfileStringA(section, key, "\n", text, sizeof text, path.c_str());
    if (std::string_view(text) == "\n") continue;
    setting.value =
        static_cast<int>(GetPrivateProfileIntA(section, key, setting.value, path.c_str()));
    setting.decidedBy = file;
  }
  return setting;
}

bool isAsi(const std::string& name) { return endsWithName(name, ".asi"); }

}  // namespace

const LoaderName* installedLoader() {
  for (const LoaderName& name : loaderNames)
    if (fileExists(name.dll)) return &name;
  return nullptr;
}

LoaderSettings readLoaderSettings() {
  return {settingOf("LoadPlugins", 1), settingOf("LoadFromScriptsOnly", 0),
          settingOf("LoadRecursively", 1)};
}

std::string overloadOf(const std::string& path) {
  const std::string candidate = joined("update", path);
  return fileExists(candidate.c_str()) ? candidate : path;
}

std::vector<LoadedAsi> loadedAsiFiles(const LoaderSettings& settings) {
  std::vector<LoadedAsi> loaded;
  if (settings.loadPlugins.value == 0) return loaded;
  const bool recursively = settings.loadRecursively.value != 0;
  std::vector<std::string> takenFromUpdate;
  auto loadFolder = [&](const std::string& folder, bool inUpdate) {
    for (const std::string& name : namesIn(folder, Entries::files)) {
      if (!isAsi(name)) continue;
      const std::string path = joined(folder, name);
      if (inUpdate) {
        if (std::find(takenFromUpdate.begin(), takenFromUpdate.end(), path) ==
            takenFromUpdate.end())
          loaded.push_back({path, std::string()});
        continue;
      }
      const std::string from = overloadOf(path);
      if (from == path) {
        loaded.push_back({path, std::string()});
      } else {
        takenFromUpdate.push_back(from);
        loaded.push_back({from, path});
      }
    }
  };
  if (settings.loadFromScriptsOnly.value == 0) loadFolder("", false);
  for (const char* sub : {"scripts", "plugins"}) {
    if (recursively)
      for (const std::string& below : namesIn(sub, Entries::folders))
        loadFolder(joined(sub, below), false);
    loadFolder(sub, false);
  }
  loadFolder("update", true);
  if (recursively)
    for (const std::string& below : namesIn("update", Entries::folders))
      loadFolder(joined("update", below), true);
  return loaded;
}
