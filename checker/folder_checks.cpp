// The game folder's own files: the game, whether this is the game folder or one inside it,
// the script hook and the ASI loader.
#include <windows.h>

#include <string>

#include "checker/install_checks.h"
#include "checker/verdicts.h"
#include "host/platform_files.h"
#include "host/win32/wide_text.h"

namespace {

constexpr const char* gameExecutable = "RDR2.exe";
constexpr const char* scriptHook = "ScriptHookRDR2.dll";
constexpr const char* asiLoader = "dinput8.dll";
// Other names ASI loaders are commonly installed under.
constexpr const char* otherLoaderNames[] = {"version.dll", "winmm.dll", "dsound.dll"};
// The folder the Script Hook RDR2 zip keeps its files in.
constexpr const char* scriptHookZipFolder = "bin";

bool inZipFolder(const char* name) {
  return fileExists((std::string(scriptHookZipFolder) + "\\" + name).c_str());
}

// The working folder's own name, for the advice.
std::string ownFolderName() {
  wchar_t path[32768];
  const DWORD size = GetCurrentDirectoryW(sizeof path / sizeof path[0], path);
  if (size == 0 || size >= sizeof path / sizeof path[0]) return "this folder";
  const std::wstring_view wide(path, size);
  const std::string name = utf8Of(wide.substr(wide.find_last_of(L'\\') + 1));
  return name.empty() ? std::string("this folder") : name;
}

}  // namespace

bool releaseOneFolderTooDeep() {
  if (fileExists(gameExecutable) || !fileExists((std::string("..\\") + gameExecutable).c_str()))
    return false;
  const std::string folder = ownFolderName();
  verdict(Verdict::problem,
          "This folder, %s, is inside the game folder: %s is one folder up. The zip was extracted "
          "one folder too deep. Move everything in %s up one folder, into the folder that holds "
          "%s, delete the empty %s folder, and run Quorvantellisade-check.exe again there.",
          folder.c_str(), gameExecutable, folder.c_str(), gameExecutable, folder.c_str());
  return true;
}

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
  const bool hookHere = fileExists(scriptHook), loaderHere = fileExists(asiLoader);
  const bool hookInBin = !hookHere && inZipFolder(scriptHook);
  const bool loaderInBin = !loaderHere && inZipFolder(asiLoader);
  if (hookInBin || loaderInBin)
    verdict(Verdict::problem,
            "%s%s%s %s in %s\\, the folder they come in inside the Script Hook RDR2 zip: move %s "
            "out of %s\\ into this folder, beside %s.",
            hookInBin ? scriptHook : "", hookInBin && loaderInBin ? " and " : "",
            loaderInBin ? asiLoader : "", hookInBin && loaderInBin ? "are" : "is",
            scriptHookZipFolder, hookInBin && loaderInBin ? "them" : "it", scriptHookZipFolder,
            gameExecutable);
  if (hookHere)
    verdict(Verdict::ok, "%s is here.", scriptHook);
  else if (!hookInBin)
    verdict(Verdict::problem,
            "%s is missing: install Script Hook RDR2 into this folder. It runs Quorvantellisade "
            "in the game.",
            scriptHook);
  if (loaderHere) {
    verdict(Verdict::ok, "The ASI loader (%s) is here.", asiLoader);
    return;
  }
  if (loaderInBin) return;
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
