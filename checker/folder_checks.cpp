// The game folder's own files: the game, the script hook, the ASI loader, where the .asi is,
// and what the script hook's log says of it.
#include <string>
#include <string_view>

#include "checker/install_checks.h"
#include "checker/verdicts.h"
#include "host/platform_files.h"
#include "state/file_update.h"

namespace {

constexpr const char* gameExecutable = "RDR2.exe";
constexpr const char* scriptHook = "ScriptHookRDR2.dll";
constexpr const char* asiLoader = "dinput8.dll";
// Other names ASI loaders are commonly installed under.
constexpr const char* otherLoaderNames[] = {"version.dll", "winmm.dll", "dsound.dll"};
constexpr const char* pluginFile = "Quorvantellisade.asi";
constexpr const char* scriptHookLog = "ScriptHookRDR2.log";
// Folders some loaders also load plug-ins from, changing the working folder while they do.
constexpr const char* pluginSubfolders[] = {"scripts", "plugins"};

char lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool containsIgnoringCase(std::string_view text, std::string_view word) {
  for (std::size_t at = 0; at + word.size() <= text.size(); ++at) {
    std::size_t i = 0;
    while (i < word.size() && lower(text[at + i]) == lower(word[i])) ++i;
    if (i == word.size()) return true;
  }
  return false;
}

}  // namespace

void checkGameFolder() {
  if (fileExists(gameExecutable)) {
    verdict(Verdict::ok, "%s is here: this is the game folder.", gameExecutable);
    return;
  }
  verdict(Verdict::problem,
          "%s is not in this folder, so this is not the game folder. Put Quorvantellisade's files, "
          "this program among them, in the folder that holds %s.",
          gameExecutable, gameExecutable);
}

void checkScriptHook() {
  if (fileExists(scriptHook))
    verdict(Verdict::ok, "%s is here.", scriptHook);
  else
    verdict(Verdict::problem,
            "%s is missing: install Script Hook RDR2 into this folder. It runs Quorvantellisade "
            "in the game.",
            scriptHook);
  if (fileExists(asiLoader)) {
    verdict(Verdict::ok, "The ASI loader (%s) is here.", asiLoader);
    return;
  }
  for (const char* name : otherLoaderNames) {
    if (!fileExists(name)) continue;
    verdict(Verdict::warning,
            "No %s, the ASI loader that comes with Script Hook RDR2, but a %s, which may be "
            "another ASI loader. If the key does nothing, copy %s from Script Hook RDR2 here.",
            asiLoader, name, asiLoader);
    return;
  }
  verdict(Verdict::problem,
          "The ASI loader (%s) is missing: without it no .asi plug-in is loaded at all. Copy it "
          "here from Script Hook RDR2.",
          asiLoader);
}

void checkPluginPlace() {
  const bool atRoot = fileExists(pluginFile);
  if (atRoot) verdict(Verdict::ok, "%s is in the game folder.", pluginFile);
  for (const char* folder : pluginSubfolders) {
    const std::string copy = std::string(folder) + "\\" + pluginFile;
    if (!fileExists(copy.c_str())) continue;
    if (atRoot)
      verdict(Verdict::problem,
              "A second %s is in %s\\: delete it. The game loads both, and both keep the one "
              "state file: the copy in %s\\ reads its key from the settings beside it (key 1, "
              "the left mouse button, when there are none) and puts the set back on after the "
              "other takes it off.",
              pluginFile, folder, folder);
    else
      verdict(Verdict::problem,
              "%s is in %s\\, not in the game folder: move it here. Loaded from %s\\ it reads its "
              "settings from one folder and its state file from another, and the key does "
              "nothing.",
              pluginFile, folder, folder);
    return;
  }
  if (!atRoot)
    verdict(Verdict::problem, "%s is missing: extract it from the zip into this folder.",
            pluginFile);
}

void checkScriptHookLog() {
  std::string log;
  if (!fileExists(scriptHookLog) || !readWholeFile(scriptHookLog, log)) return;
  if (containsIgnoringCase(log, pluginFile))
    verdict(Verdict::ok, "%s names %s: the script hook found it the last time the game ran.",
            scriptHookLog, pluginFile);
  else
    verdict(Verdict::warning,
            "%s does not name %s: the last time the game ran, the plug-in was not loaded. If it "
            "was installed since, start the game and run this check again; if not, look at the "
            "problems above.",
            scriptHookLog, pluginFile);
}
