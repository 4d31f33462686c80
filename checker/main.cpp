// Quorvantellisade-check.exe: double-clicked in the game folder, it checks the install as the
// plug-in will see it and says what to fix. It changes nothing: the state file is opened for
// writing and closed, and a temporary file beside it made and deleted.
#include <windows.h>

#include <cstdio>
#include <cstring>
#include <cwchar>

#include "checker/install_checks.h"
#include "checker/verdicts.h"
#include "plugin/install_names.h"

namespace {

constexpr const char* usage = "usage: " INSTALL_CHECKER
                              "\n"
                              "Checks the " INSTALL_STEM
                              " install in the folder this program is in: put it in the\n"
                              "game folder, beside " INSTALL_PLUGIN
                              ", and run it. Exits with 0 when nothing is a\n"
                              "PROBLEM, 1 otherwise.\n";

// The plug-in's files are found relative to the game's working folder, the game folder: the
// checks run with this program's folder as the working folder, wherever it was started from.
bool enterOwnFolder() {
  // Wide calls: a folder name outside the ANSI code page must still be found.
  wchar_t path[32768];
  const DWORD size = GetModuleFileNameW(nullptr, path, sizeof path / sizeof path[0]);
  if (size == 0 || size == sizeof path / sizeof path[0]) return false;
  wchar_t* slash = std::wcsrchr(path, L'\\');
  if (slash == nullptr) return false;
  *slash = L'\0';
  return SetCurrentDirectoryW(path) != 0;
}

// A window opened for this program alone (a double-click) closes when it ends: then it waits
// for Enter, so the player can read it. Started from a command prompt, it does not.
bool ownsConsoleWindow() {
  DWORD processes[2];
  return GetConsoleProcessList(processes, 2) == 1;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc > 1) {
    const bool help = std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0 ||
                      std::strcmp(argv[1], "/?") == 0;
    std::fputs(usage, help ? stdout : stderr);
    return help ? 0 : 2;
  }
  std::puts(INSTALL_STEM " install check\n");
  if (!enterOwnFolder()) {
    std::puts("PROBLEM  This program cannot find its own folder.");
    return 1;
  }
  if (!releaseOneFolderTooDeep() && checkGameFolder()) {
    checkScriptHook();
    const PluginPlace place = checkPluginPlace();
    checkLoaderSettings();
    if (place != PluginPlace::zipElsewhere) {
      checkHotkey(place);
      checkStateFile();
    }
    checkScriptHookLog();
  }
  noteWine();
  const bool fine = summarizeVerdicts();
  if (ownsConsoleWindow()) {
    std::fputs("\nPress Enter to close this window.", stdout);
    std::fflush(stdout);
    std::getchar();
  }
  return fine ? 0 : 1;
}
