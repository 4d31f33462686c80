// Where the .asi is, as the ASI loader finds it (checker/loader_view.h): every
// Quorvantellisade*.asi it loads, a copy in update\ loaded in the game folder's copy's place,
// a near miss of its name; and the loader settings that keep it from loading anything, or
// from the game folder.
#include <algorithm>
#include <string>
#include <vector>

#include "checker/folder_listing.h"
#include "checker/image_facts.h"
#include "checker/install_checks.h"
#include "checker/loader_view.h"
#include "checker/verdicts.h"
#include "plugin/install_names.h"
#include "plugin/platform/platform_files.h"
#include "plugin/state/file_update.h"

namespace {

constexpr const char* pluginStem = INSTALL_STEM;
bool isPluginCopy(const std::string& name) {
  return startsWithName(name, pluginStem) && endsWithName(name, ".asi");
}

std::string fileNameOf(const std::string& path) {
  const std::size_t slash = path.find_last_of('\\');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Every copy of the plug-in the loader would load were it loading from the game folder at all
// (whether it does, LoadPlugins and LoadFromScriptsOnly say, and checkLoaderSettings tells),
// in its order; `inPlaceOf` names the game folder's copy that one in update\ replaces. A copy
// is known by what it is: a 64-bit DLL named Quorvantellisade*.asi, or any .asi whose version
// information says it is Quorvantellisade (the loader loads it under any name). A file named
// as a copy that is no such DLL (empty, cut short, 32-bit, a saved web page) is a PROBLEM
// of its own, named with what it is: the loader skips it without a word.
std::vector<LoadedAsi> pluginsTheLoaderLoads(bool& brokenCopy) {
  LoaderSettings settings = readLoaderSettings();
  settings.loadPlugins.value = 1;
  settings.loadFromScriptsOnly.value = 0;
  std::vector<LoadedAsi> found;
  brokenCopy = false;
  for (const LoadedAsi& loaded : loadedAsiFiles(settings)) {
    if (!isPluginCopy(fileNameOf(loaded.path))) {
      if (isOurPlugin(loaded.path)) found.push_back(loaded);
      continue;
    }
    const ImageFacts facts = imageFactsOf(loaded.path);
    if (facts.kind == ImageKind::dll64) {
      found.push_back(loaded);
      continue;
    }
    brokenCopy = true;
    const bool theOne = sameName(loaded.path, pluginFile) || sameName(loaded.inPlaceOf, pluginFile);
    verdict(Verdict::problem,
            "%s is %s. The ASI loader skips it without a word, so " INSTALL_STEM
            " does not run from "
            "it. %s",
            loaded.path.c_str(), imageDescription(facts).c_str(),
            theOne ? "Extract " INSTALL_PLUGIN " from the zip again, into this folder, over it."
                   : "Delete it.");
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

}  // namespace

PluginPlace checkPluginPlace() {
  bool brokenCopy = false;
  const std::vector<LoadedAsi> loaded = pluginsTheLoaderLoads(brokenCopy);
  std::vector<std::string> plugins;
  const LoadedAsi* overloaded = nullptr;
  for (const LoadedAsi& l : loaded) {
    if (sameName(l.inPlaceOf, pluginFile))
      overloaded = &l;
    else
      plugins.push_back(l.path);
  }
  const auto own = std::find_if(plugins.begin(), plugins.end(),
                                [](const std::string& p) { return sameName(p, pluginFile); });
  if (overloaded != nullptr) {
    verdict(Verdict::ok, "%s is in the game folder.", pluginFile);
    verdict(Verdict::warning,
            "The ASI loader loads %s in place of %s: a file in its update folder takes the place "
            "of the game folder's file of the same name. That copy runs, as if it were here; "
            "delete it, so that the one here runs (an update of the one here changes nothing "
            "while it is there).",
            overloaded->path.c_str(), pluginFile);
  }
  if (overloaded != nullptr || own != plugins.end()) {
    if (overloaded == nullptr) {
      verdict(Verdict::ok, "%s is in the game folder.", pluginFile);
      plugins.erase(own);
    }
    if (!plugins.empty())
      verdict(Verdict::problem,
              "The ASI loader loads %s as well as %s: delete %s. Every copy runs and all keep the "
              "one state file, so one copy puts the set back on after another takes it off; a copy "
              "with no " INSTALL_STEM "\\" INSTALL_SETTINGS
              " beside it answers to key 1, the left "
              "mouse button.",
              listed(plugins).c_str(),
              overloaded != nullptr ? overloaded->path.c_str() : pluginFile,
              listed(plugins).c_str());
    return PluginPlace::gameFolder;
  }
  if (plugins.size() > 1) {
    verdict(Verdict::problem,
            "%s is not in the game folder, and the ASI loader loads every copy of it: %s. Move "
            "one here, with its " INSTALL_STEM " folder, and delete the others.",
            pluginFile, listed(plugins).c_str());
    return PluginPlace::elsewhere;
  }
  if (plugins.size() == 1) {
    const std::string folder = folderOf(plugins.front());
    if (folder.empty()) {  // in the game folder under another name, which loads the same
      verdict(Verdict::ok,
              INSTALL_STEM
              " is in the game folder as %s, which the ASI loader loads as it would "
              "%s: nothing to do. Should you also extract the zip here, delete %s, or both copies "
              "run and each press of the key toggles twice.",
              plugins.front().c_str(), pluginFile, plugins.front().c_str());
      return PluginPlace::gameFolder;
    }
    const std::string stateBeside = joined(folder, INSTALL_STEM "\\" INSTALL_STATE);
    if (fileExists(stateBeside.c_str()) && fileExists(INSTALL_STEM "\\" INSTALL_STATE)) {
      // The plug-in keeps its state in the game folder's file wherever it runs from: with one
      // there too, it works, reading its key from the INI beside it.
      verdict(Verdict::warning,
              "%s and its " INSTALL_STEM " folder are in %s\\, and a " INSTALL_STEM
              " folder is in the "
              "game folder too. The plug-in runs from %s\\ and works: it reads its key from "
              "%s\\" INSTALL_STEM "\\" INSTALL_SETTINGS
              " and keeps its state in the game folder's " INSTALL_STEM "\\" INSTALL_STATE
              ", and the other two files of each pair are not "
              "used. To keep one of each, move %s and its folder here, over the ones here.",
              plugins.front().c_str() + folder.size() + 1, folder.c_str(), folder.c_str(),
              folder.c_str(), plugins.front().c_str() + folder.size() + 1);
      return PluginPlace::zipElsewhere;
    }
    if (fileExists(stateBeside.c_str())) {
      verdict(Verdict::problem,
              "%s and its " INSTALL_STEM
              " folder are in %s\\, not in the game folder: move both "
              "here. From there the plug-in reads its key, but looks for " INSTALL_STEM
              "\\" INSTALL_STATE
              " in the game folder, does not find it, and "
              "does nothing.",
              plugins.front().c_str() + folder.size() + 1, folder.c_str());
      return PluginPlace::zipElsewhere;
    }
    verdict(Verdict::problem,
            "%s is in %s\\, not in the game folder: move it here. From there it reads its key from "
            "%s\\" INSTALL_STEM "\\" INSTALL_SETTINGS
            ", which is not there, so its key is 1, the "
            "left mouse button, and the key set in the game folder's one does nothing.",
            plugins.front().c_str() + folder.size() + 1, folder.c_str(), folder.c_str());
    return PluginPlace::elsewhere;
  }
  if (brokenCopy) return PluginPlace::elsewhere;  // said above, with what to do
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
  const LoaderSettings settings = readLoaderSettings();
  if (settings.loadPlugins.value == 0) {
    verdict(Verdict::problem,
            "%s sets LoadPlugins=0 in its [GlobalSets] section: the ASI loader then loads no "
            ".asi at all, and so not " INSTALL_PLUGIN ". Change it to LoadPlugins=1.",
            settings.loadPlugins.decidedBy.c_str());
    return;
  }
  if (settings.loadFromScriptsOnly.value != 0)
    verdict(Verdict::problem,
            "%s sets LoadFromScriptsOnly=%d: the ASI loader then loads no .asi from the game "
            "folder, and so not " INSTALL_PLUGIN ". Change it to LoadFromScriptsOnly=0.",
            settings.loadFromScriptsOnly.decidedBy.c_str(), settings.loadFromScriptsOnly.value);
}
