// The game folder's own files: the game, whether this is the game folder or one inside it,
// the script hook and the ASI loader.
#include <windows.h>

#include <string>

#include "checker/folder_listing.h"
#include "checker/image_facts.h"
#include "checker/loader_view.h"
#include "checker/install_checks.h"
#include "checker/verdicts.h"
#include "plugin/platform/platform_files.h"
#include "interface/wide_text.h"
#include "plugin/install_names.h"

namespace {

// Checks the working folder and prints a verdict with advice for each finding. All paths are
// relative, so the working directory must be the folder to be judged. releaseOneFolderTooDeep
// looks for the game further up and checkGameFolder looks for it here; checkScriptHook takes it as
// settled that this is the game folder and judges the script hook and the ASI loader by presence,
// place and image kind. Advice that differs under Wine depends on underWine.
constexpr const char* gameExecutable = "RDR2.exe";
constexpr const char* scriptHook = "ScriptHookRDR2.dll";
constexpr const char* asiLoader = "dinput8.dll";
// The folder the Script Hook RDR2 zip keeps its files in.
constexpr const char* scriptHookZipFolder = "bin";

bool inZipFolder(const char* name) {
  return fileExists((std::string(scriptHookZipFolder) + "\\" + name).c_str());
}

// The name of the working folder's parent, for the advice.
std::string parentFolderName() {
  wchar_t path[32768];
  const DWORD size = GetCurrentDirectoryW(sizeof path / sizeof path[0], path);
  // GetCurrentDirectoryW returns 0 on failure and the size it needs when the buffer is too small,
  // so a result of the buffer's size or more means that path holds no usable text.
  if (size == 0 || size >= sizeof path / sizeof path[0]) return "..";
  std::wstring_view wide(path, size);
  // Cuts off the folder's own name, so that the next line finds its parent's:
  // C:\Games\RDR2\scripts becomes C:\Games\RDR2, which gives RDR2.
  wide = wide.substr(0, wide.find_last_of(L'\\'));
  const std::string name = utf8Of(wide.substr(wide.find_last_of(L'\\') + 1));
  return name.empty() ? std::string("..") : name;
}

// The working folder's own name, for the advice.
std::string ownFolderName() {
  wchar_t path[32768];
  const DWORD size = GetCurrentDirectoryW(sizeof path / sizeof path[0], path);
  if (size == 0 || size >= sizeof path / sizeof path[0]) return "this folder";
  const std::wstring_view wide(path, size);
  // At the root of a drive nothing follows the last backslash, and the empty name is replaced by
  // "this folder" so that the advice still reads.
  const std::string name = utf8Of(wide.substr(wide.find_last_of(L'\\') + 1));
  return name.empty() ? std::string("this folder") : name;
}

}  // namespace

// The zip's own files, the ones to move when it was extracted into the wrong folder.
constexpr const char* zipFiles[] = {INSTALL_PLUGIN, INSTALL_CHECKER, INSTALL_README, "LICENSE",
                                    "THIRD-PARTY-NOTICES.txt"};
constexpr const char* zipFolder = INSTALL_STEM;

// Whether the working folder holds anything but the zip's files: then only those may be moved.
bool holdsOthers() {
  // One file whose name is not on the list is enough. An empty folder holds no others.
  for (const std::string& name : namesIn("", Entries::files)) {
    bool ours = false;
    for (const char* file : zipFiles) ours |= sameName(name, file);
    if (!ours) return true;
  }
  // Only the folder's name is compared; what lies inside the zip's own folder is not looked at.
  for (const std::string& name : namesIn("", Entries::folders))
    if (!sameName(name, zipFolder)) return true;
  return false;
}

// Returns true once it has reported the misplaced folder. It returns false, and prints nothing,
// when the game is in this folder or in neither of the two above it.
bool releaseOneFolderTooDeep() {
  if (fileExists(gameExecutable)) return false;
  const bool oneUp = fileExists((std::string("..\\") + gameExecutable).c_str());
  // The nearer folder wins: two folders up is tried only when the game is not one up.
  const bool twoUp = !oneUp && fileExists((std::string("..\\..\\") + gameExecutable).c_str());
  if (!oneUp && !twoUp) return false;
  // Two levels down both names are given, so RDR2\scripts\Mod is called scripts\Mod; one level
  // down its own name is enough.
  const std::string folder = twoUp ? parentFolderName() + "\\" + ownFolderName() : ownFolderName();
  const char* const where = twoUp ? "two folders up" : "one folder up";
  // Must come before the advice below, which tells the user to move everything and delete the
  // folder: with another mod's files in it, that would take them along.
  if (holdsOthers()) {
    // Another mod's files share the folder (scripts\ holds many): only ours are named.
    verdict(Verdict::problem,
            "This folder, %s, is inside the game folder: %s is %s. Move " INSTALL_STEM
            "'s own "
            "files from it into the folder that holds %s: " INSTALL_PLUGIN ", the " INSTALL_STEM
            " folder, " INSTALL_CHECKER ", " INSTALL_README
            ", "
            "LICENSE and THIRD-PARTY-NOTICES.txt. Leave everything else here where it is, and "
            "run " INSTALL_CHECKER " again there.",
            folder.c_str(), gameExecutable, where, gameExecutable);
    return true;
  }
  // The folder to delete is the innermost one only. The one between it and the game was not
  // searched for other files, so the advice leaves it alone.
  if (twoUp) {
    verdict(
        Verdict::problem,
        "This folder, %s, is inside the game folder: %s is two folders up. Move everything "
        "in %s into the folder that holds %s, delete the empty %s folder, and run " INSTALL_CHECKER
        " again there.",
        folder.c_str(), gameExecutable, folder.c_str(), gameExecutable, ownFolderName().c_str());
    return true;
  }
  verdict(Verdict::problem,
          "This folder, %s, is inside the game folder: %s is one folder up. The zip was extracted "
          "one folder too deep. Move everything in %s up one folder, into the folder that holds "
          "%s, delete the empty %s folder, and run " INSTALL_CHECKER " again there.",
          folder.c_str(), gameExecutable, folder.c_str(), gameExecutable, folder.c_str());
  return true;
}

bool underWine() {
  // Wine's ntdll says what it is; Windows' has no such function.
  const HMODULE ntdll = GetModuleHandleW(L"ntdll.dll");
  // GetModuleHandleW adds no reference to the module, so there is nothing to free.
  return ntdll != nullptr && GetProcAddress(ntdll, "wine_get_version") != nullptr;
}

void noteWine() {
  if (!underWine()) return;
  note(
      "This runs under Wine (Linux, Proton or the Steam Deck), which uses its own "
      "dinput8.dll unless told otherwise, and then loads no .asi. This check cannot see the "
      "game's launch options: in Steam, add WINEDLLOVERRIDES=\"dinput8=n,b\" %%command%% to "
      "them (before anything else there); in Heroic or Lutris, add dinput8 as native, then "
      "built-in, to the game's DLL overrides.");
}

bool checkGameFolder() {
  if (fileExists(gameExecutable)) {
    verdict(Verdict::ok, "%s is here: this is the game folder.", gameExecutable);
    return true;
  }
  // Nothing else is judged here: the script hook, the loader and the plug-in belong in the
  // game folder, not in this one.
  verdict(Verdict::problem,
          "%s is not in this folder, so this is not the game folder. Put " INSTALL_STEM
          "'s files, "
          "this program among them, in the folder that holds %s, and run this program again there.",
          gameExecutable, gameExecutable);
  return false;
}

void checkScriptHook() {
  const bool hookHere = fileExists(scriptHook), loaderHere = fileExists(asiLoader);
  // bin is searched only for a file that is missing here, so a copy left in bin beside an
  // installed one is not reported.
  const bool hookInBin = !hookHere && inZipFolder(scriptHook);
  const bool loaderInBin = !loaderHere && inZipFolder(asiLoader);
  // One sentence serves three cases: with both files in bin it says they "are" there and to move
  // "them", with one it names that file and says "is" and "it".
  if (hookInBin || loaderInBin)
    verdict(Verdict::problem,
            "%s%s%s %s in %s\\, the folder they come in inside the Script Hook RDR2 zip: move %s "
            "out of %s\\ into this folder, beside %s.",
            hookInBin ? scriptHook : "", hookInBin && loaderInBin ? " and " : "",
            loaderInBin ? asiLoader : "", hookInBin && loaderInBin ? "are" : "is",
            scriptHookZipFolder, hookInBin && loaderInBin ? "them" : "it", scriptHookZipFolder,
            gameExecutable);
  // The empty facts only fill the variable: the kind is tested after hookHere, so they are never
  // judged.
  const ImageFacts hook = hookHere ? imageFactsOf(scriptHook) : ImageFacts{};
  // At most one verdict on the script hook follows from here. With the hook in bin none does,
  // because the advice to move it has been given above.
  if (hookHere && hook.kind != ImageKind::dll64)
    verdict(Verdict::problem,
            "%s is %s, so the game cannot run " INSTALL_STEM
            ": install Script Hook RDR2 into this "
            "folder again.",
            scriptHook, imageDescription(hook).c_str());
  else if (hookHere)
    verdict(Verdict::ok, "%s is here.", scriptHook);
  else if (!hookInBin)
    verdict(Verdict::problem,
            "%s is missing: install Script Hook RDR2 into this folder. It runs " INSTALL_STEM
            " "
            "in the game.",
            scriptHook);
  // The user has just been told to move the loader out of bin, so neither a loader under another
  // name nor a missing one is reported on top of that.
  if (loaderInBin && !loaderHere) return;
  if (const LoaderName* loader = installedLoader()) {
    const ImageFacts facts = imageFactsOf(loader->dll);
    // The kind is tested before the name: a loader that is not a 64-bit DLL is a problem whatever
    // it is called. Only then is the usual name accepted, and after it another name, unless this
    // is Wine and the loader does not start there under that name.
    if (facts.kind != ImageKind::dll64)
      verdict(Verdict::problem,
              "%s, the ASI loader, is %s: %s. Copy %s from Script Hook RDR2 here again.",
              loader->dll, imageDescription(facts).c_str(),
              underWine() ? "Wine then uses its own, which loads no .asi"
                          : "the game does not start with it",
              loader->dll);
    else if (sameName(loader->dll, asiLoader))
      verdict(Verdict::ok, "The ASI loader (%s) is here.", asiLoader);
    else if (underWine() && !loader->startsUnderWine)
      verdict(Verdict::problem,
              "The ASI loader is here as %s, and under Wine the game does not start with a loader "
              "under that name: rename it %s (and its settings file %s, if there is one, %s).",
              loader->dll, asiLoader, loader->settings, "dinput8.ini");
    else
      verdict(Verdict::ok,
              "The ASI loader is here as %s: it reads its settings from %s, not from dinput8.ini.",
              loader->dll, loader->settings);
    // Keeps the verdict below for the case that installedLoader found no loader under any name it
    // knows.
    return;
  }
  verdict(Verdict::problem,
          "The ASI loader (%s) is missing: without it no .asi plug-in is loaded at all. Copy it "
          "here from Script Hook RDR2.",
          asiLoader);
}
