// The game folder as the ASI loader sees it: its settings, read from the files it reads and
// the way it reads them, and the .asi files it loads, in its order, with the overload from
// its update folder. The rules are those measured of a widely used public ASI loader; what
// was not measured of it (the order within a folder, deeper nesting) is taken as our own test
// loader (tests/windows/asi_loader.cpp) takes it.
#pragma once

#include <string>
#include <vector>

// One loader setting's value and the settings file that decided it (empty: the default).
struct LoaderSetting {
  int value;
  std::string decidedBy;
};

struct LoaderSettings {
  LoaderSetting loadPlugins;          // 0: nothing is loaded
  LoaderSetting loadFromScriptsOnly;  // 1: nothing from the game folder itself
  LoaderSetting loadRecursively;      // 0: no folder below scripts, plugins or update
};

// The names the ASI loader answers to, each reading the settings file of its own name: the
// game loads each of these DLLs, from its own folder first. Under Wine the loader as
// version.dll stops the game at start-up (measured with the stand-in game, both loaders).
struct LoaderName {
  const char* dll;
  const char* settings;
  bool startsUnderWine;
};
inline constexpr LoaderName loaderNames[] = {
    {"dinput8.dll", "dinput8.ini", true},
    {"winmm.dll", "winmm.ini", true},
    {"dsound.dll", "dsound.ini", true},
    {"version.dll", "version.ini", false},
};

// The loader in the game folder: the first of those names that is a file there; none, null.
const LoaderName* installedLoader();

// Section [GlobalSets] of the loader's own settings file (dinput8.ini for dinput8.dll,
// winmm.ini for winmm.dll, ...; dinput8.ini with no loader here), global.ini,
// scripts\global.ini, plugins\global.ini and update\global.ini, in that order, through
// Windows' own profile reader (numbers; a word reads 0), a later file's key winning.
LoaderSettings readLoaderSettings();

// One .asi the loader loads: the file it loads (relative to the game folder), and the one
// of the game folder it loads it in place of (empty when it overloads none).
struct LoadedAsi {
  std::string path;
  std::string inPlaceOf;
};

// What the loader loads under `settings`, in its order: the game folder (unless
// LoadFromScriptsOnly), the folders below scripts\ and then scripts\, the same for plugins\,
// then update\ and the folders below it (subfolders only with LoadRecursively). A game
// folder file whose relative name exists under update\ is loaded from there instead, and
// not again in update\'s turn. Nothing at all without LoadPlugins.
std::vector<LoadedAsi> loadedAsiFiles(const LoaderSettings& settings);

// The file the loader lets a program read in place of `path` (relative to the game folder):
// update\PATH when that is a file, else `path` itself.
std::string overloadOf(const std::string& path);
