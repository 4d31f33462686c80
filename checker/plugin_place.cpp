// Where the .asi is, as ASI loaders look for it: every Quorvantellisade*.asi in the game
// folder, in scripts\, plugins\ and update\, and one folder below each; a near miss of its
// name; and the loader settings that stop the game folder from being searched.
#include <algorithm>
#include <string>
#include <vector>

#include "checker/folder_listing.h"
#include "checker/install_checks.h"
#include "checker/verdicts.h"
#include "host/platform_files.h"
#include "state/file_update.h"

namespace {

constexpr const char* pluginFile = "Quorvantellisade.asi";
constexpr const char* pluginStem = "Quorvantellisade";
// The folders loaders load plug-ins from besides the game folder, and one level below.
constexpr const char* loaderFolders[] = {"scripts", "plugins", "update"};
// The loaders' own settings files, and the setting that keeps them out of the game folder.
constexpr const char* loaderSettingsFiles[] = {"global.ini", "scripts\\global.ini",
                                               "plugins\\global.ini", "dinput8.ini"};
constexpr std::string_view scriptsOnlySetting = "LoadFromScriptsOnly";

bool isPluginCopy(const std::string& name) {
  return startsWithName(name, pluginStem) && endsWithName(name, ".asi");
}

// Every Quorvantellisade*.asi a loader would load, the game folder's own name first.
std::vector<std::string> pluginsWhereLoadersLook() {
  std::vector<std::string> found;
  auto look = [&](const std::string& folder) {
    for (const std::string& name : namesIn(folder, Entries::files))
      if (isPluginCopy(name)) found.push_back(joined(folder, name));
  };
  look("");
  for (const char* folder : loaderFolders) {
    look(folder);
    for (const std::string& below : namesIn(folder, Entries::folders)) look(joined(folder, below));
  }
  return found;
}

std::string listed(const std::vector<std::string>& names) {
  std::string text;
  for (std::size_t i = 0; i < names.size(); ++i)
    text += (i == 0 ? "" : i + 1 == names.size() ? " and " : ", ") + names[i];
  return text;
}

std::string folderOf(const std::string& path) {
  const std::size_t slash = path.find_last_of('\\');
  return slash == std::string::npos ? std::string() : path.substr(0, slash);
}

// The first file of the game folder named Quorvantellisade.asi and something more
// (".disabled", ".bak", ".txt"): the loader loads only names that end in .asi.
std::string nearMissOfPlugin() {
  for (const std::string& name : namesIn("", Entries::files))
    if (startsWithName(name, std::string(pluginFile) + ".")) return name;
  return std::string();
}

// The value of `key` in an INI text, in any section, or empty.
std::string settingIn(const std::string& text, std::string_view key) {
  std::size_t at = 0;
  while (at < text.size()) {
    std::size_t end = text.find('\n', at);
    if (end == std::string::npos) end = text.size();
    std::string_view line(text.data() + at, end - at);
    at = end + 1;
    while (!line.empty() && (line.front() == ' ' || line.front() == '\t')) line.remove_prefix(1);
    while (!line.empty() && (line.back() == '\r' || line.back() == ' ' || line.back() == '\t'))
      line.remove_suffix(1);
    const std::size_t equals = line.find('=');
    if (line.empty() || line.front() == ';' || line.front() == '#' ||
        equals == std::string_view::npos)
      continue;
    std::string_view name = line.substr(0, equals);
    while (!name.empty() && (name.back() == ' ' || name.back() == '\t')) name.remove_suffix(1);
    if (!sameName(name, key)) continue;
    std::string_view value = line.substr(equals + 1);
    while (!value.empty() && (value.front() == ' ' || value.front() == '\t'))
      value.remove_prefix(1);
    return std::string(value);
  }
  return std::string();
}

}  // namespace

PluginPlace checkPluginPlace() {
  std::vector<std::string> plugins = pluginsWhereLoadersLook();
  const auto own = std::find_if(plugins.begin(), plugins.end(),
                                [](const std::string& p) { return sameName(p, pluginFile); });
  if (own != plugins.end()) {
    verdict(Verdict::ok, "%s is in the game folder.", pluginFile);
    plugins.erase(own);
    if (!plugins.empty())
      verdict(Verdict::problem,
              "The ASI loader loads %s as well: delete %s. Every copy runs and all keep the one "
              "state file, so one copy puts the set back on after another takes it off; a copy "
              "with no Quorvantellisade\\Quorvantellisade.ini beside it answers to key 1, the left "
              "mouse button.",
              listed(plugins).c_str(), plugins.size() == 1 ? "it" : "them");
    return PluginPlace::gameFolder;
  }
  if (plugins.size() > 1) {
    verdict(Verdict::problem,
            "%s is not in the game folder, and the ASI loader loads every copy of it: %s. Move "
            "one here, with its Quorvantellisade folder, and delete the others.",
            pluginFile, listed(plugins).c_str());
    return PluginPlace::elsewhere;
  }
  if (plugins.size() == 1) {
    const std::string folder = folderOf(plugins.front());
    if (folder.empty()) {  // in the game folder under another name, which loads the same
      verdict(Verdict::ok, "%s is in the game folder.", plugins.front().c_str());
      return PluginPlace::gameFolder;
    }
    const std::string stateBeside = joined(folder, "Quorvantellisade\\Quorvantellisade.dat");
    if (fileExists(stateBeside.c_str())) {
      verdict(Verdict::problem,
              "%s and its Quorvantellisade folder are in %s\\, not in the game folder: move both "
              "here. From there the plug-in reads its key, but looks for "
              "Quorvantellisade\\Quorvantellisade.dat in the game folder, does not find it, and "
              "does nothing.",
              plugins.front().c_str() + folder.size() + 1, folder.c_str());
      return PluginPlace::zipElsewhere;
    }
    verdict(Verdict::problem,
            "%s is in %s\\, not in the game folder: move it here. From there it reads its key from "
            "%s\\Quorvantellisade\\Quorvantellisade.ini, which is not there, so its key is 1, the "
            "left mouse button, and the key set in the game folder's one does nothing.",
            pluginFile, folder.c_str(), folder.c_str());
    return PluginPlace::elsewhere;
  }
  if (const std::string miss = nearMissOfPlugin(); !miss.empty()) {
    verdict(Verdict::problem,
            "%s is missing, but %s is here: rename it to %s. The ASI loader loads only files "
            "whose names end in .asi.",
            pluginFile, miss.c_str(), pluginFile);
    return PluginPlace::elsewhere;
  }
  verdict(Verdict::problem, "%s is missing: extract it from the zip into this folder.", pluginFile);
  return PluginPlace::elsewhere;
}

void checkLoaderSettings() {
  for (const char* file : loaderSettingsFiles) {
    std::string text;
    if (!fileExists(file) || !readWholeFile(file, text)) continue;
    const std::string value = settingIn(text, scriptsOnlySetting);
    if (value.empty() || value == "0" || sameName(value, "false")) continue;
    verdict(Verdict::problem,
            "%s sets %.*s=%s: the ASI loader then loads no .asi from the game folder, and so not "
            "Quorvantellisade.asi. Change it to %.*s=0.",
            file, static_cast<int>(scriptsOnlySetting.size()), scriptsOnlySetting.data(),
            value.c_str(), static_cast<int>(scriptsOnlySetting.size()), scriptsOnlySetting.data());
  }
}
