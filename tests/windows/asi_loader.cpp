// dinput8.dll for the loader tests: an ASI loader that follows the rules measured of a widely
// used public one, and nothing it was not measured to do. Windows loads it in place of its
// own dinput8.dll because it sits in the game's folder.
//
// Settings: section [GlobalSets] of the settings file of its own name (dinput8.ini as
// dinput8.dll, winmm.ini renamed winmm.dll), global.ini, scripts\global.ini,
// plugins\global.ini and update\global.ini, read in that order with Windows' own profile
// reader (so as numbers: "true" reads 0), a later file's key winning over an earlier one's:
//   LoadPlugins          0: nothing is loaded (default 1)
//   LoadFromScriptsOnly  1: nothing from the game folder itself (default 0)
//   LoadRecursively      0: no subfolder of scripts\, plugins\ or update\ (default 1)
//   DontLoadFromDllMain  0: the plug-ins are loaded during this DLL's DllMain; else at the
//                        game's first GetSystemTimeAsFileTime, past the loader lock (default 1)
// Search order: the game folder; the folders one level below scripts\, then scripts\; the
// same for plugins\; then update\ and the folders one level below it. Within a folder, names
// are taken sorted (the measured loader's order within a folder, and deeper nesting, were not
// measured). Each .asi is loaded with the working folder set to its own folder.
// The update\ overload: a file of the game folder whose relative name also exists under
// update\ is taken from there instead. An .asi so overloaded is loaded from update\ in its
// place (with the working folder of the one it replaces) and not again in update\'s turn; a
// file that a program opens for reading (the game, the script hook, each plug-in, and the
// profile reader inside kernel32, through which a plug-in's INI is read while it loads) is
// opened from update\ when it has one. A path in the \\?\ form is not redirected: that gives
// the measured outcome that a plug-in's INI follows the overload and its state file, which the
// plug-in opens in that form, does not. Writes are not redirected (not measured).
// DirectInput8Create is passed on to Windows' own dinput8.dll.
#include <windows.h>

#include <algorithm>
#include <iterator>
#include <string>
#include <vector>

#include "interface/wide_text.h"
#include "bench/plugin_loader.h"

namespace {

std::wstring gameFolder;  // ends in a backslash
std::vector<std::wstring> takenFromUpdate;  // the update\ files loaded in another's place

struct Settings {
  const wchar_t* key;
  int value;  // the default until a file sets it
};
Settings settings[] = {
    {L"LoadPlugins", 1},
    {L"LoadFromScriptsOnly", 0},
    {L"LoadRecursively", 1},
    {L"DontLoadFromDllMain", 1},
};
enum SettingIndex { settingLoadPlugins, settingFromScriptsOnly, settingRecursively, settingNotFromDllMain };
// After the settings file of the loader's own name (dinput8.ini as dinput8.dll, winmm.ini as
// winmm.dll, ...), in this order.
constexpr const wchar_t* sharedSettingsFiles[] = {L"global.ini", L"scripts\\global.ini", L"plugins\\global.ini",
                                                  L"update\\global.ini"};

// The loader's own file name without its extension: "dinput8", "winmm", ...
std::wstring ownStem(HINSTANCE self) {
  std::wstring name = moduleFileName(self);
  name = name.substr(name.find_last_of(L'\\') + 1);
  return name.substr(0, name.find_last_of(L'.'));
}

void readSettings(HINSTANCE self) {
  std::vector<std::wstring> files{ownStem(self) + L".ini"};
  files.insert(files.end(), std::begin(sharedSettingsFiles), std::end(sharedSettingsFiles));
  for (const std::wstring& file : files)
    for (Settings& s : settings)
      s.value = static_cast<int>(
          GetPrivateProfileIntW(L"GlobalSets", s.key, s.value, (gameFolder + file).c_str()));
}

bool endsWithAsi(const std::wstring& name) {
  return name.size() > 4 && CompareStringOrdinal(name.c_str() + name.size() - 4, 4, L".asi", 4, TRUE) == CSTR_EQUAL;
}

bool isFile(const std::wstring& path) {
  const DWORD attributes = GetFileAttributesW(path.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

// The names in `folder` (which ends in a backslash) of its .asi files or of its folders,
// sorted, so that every run loads in the same order.
std::vector<std::wstring> entries(const std::wstring& folder, bool folders) {
  std::vector<std::wstring> names;
  WIN32_FIND_DATAW found;
  HANDLE search = FindFirstFileW((folder + L"*").c_str(), &found);
  if (search == INVALID_HANDLE_VALUE) return names;
  do {
    const std::wstring name = found.cFileName;
    const bool isFolder = (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
    if (name == L"." || name == L"..") continue;
    if (folders ? isFolder : !isFolder && endsWithAsi(name)) names.push_back(name);
  } while (FindNextFileW(search, &found));
  FindClose(search);
  std::sort(names.begin(), names.end());
  return names;
}

bool startsWithFolder(const std::wstring& path, const std::wstring& folder) {
  return path.size() > folder.size() &&
         CompareStringOrdinal(path.c_str(), static_cast<int>(folder.size()), folder.c_str(),
                              static_cast<int>(folder.size()), TRUE) == CSTR_EQUAL;
}

// Where a file of the game folder is taken from: update\ when it holds the same relative
// name, else where it is. Paths in the \\?\ or \\.\ form, and files in update\ itself, are
// taken as named.
std::wstring overloaded(const std::wstring& named) {
  if (named.starts_with(L"\\\\")) return named;
  wchar_t full[MAX_PATH * 4];
  const DWORD length = GetFullPathNameW(named.c_str(), static_cast<DWORD>(std::size(full)), full, nullptr);
  if (length == 0 || length >= std::size(full)) return named;
  const std::wstring path(full, length);
  const std::wstring update = gameFolder + L"update\\";
  if (!startsWithFolder(path, gameFolder) || startsWithFolder(path, update)) return named;
  const std::wstring candidate = update + path.substr(gameFolder.size());
  return isFile(candidate) ? candidate : named;
}

using CreateW = HANDLE(WINAPI*)(LPCWSTR, DWORD, DWORD, LPSECURITY_ATTRIBUTES, DWORD, DWORD, HANDLE);
using CreateA = HANDLE(WINAPI*)(LPCSTR, DWORD, DWORD, LPSECURITY_ATTRIBUTES, DWORD, DWORD, HANDLE);
CreateW realCreateW = nullptr;
CreateA realCreateA = nullptr;

bool reading(DWORD access) { return (access & (GENERIC_WRITE | GENERIC_ALL | FILE_WRITE_DATA | FILE_APPEND_DATA)) == 0; }

HANDLE WINAPI createFileW(LPCWSTR path, DWORD access, DWORD share, LPSECURITY_ATTRIBUTES security,
                          DWORD disposition, DWORD flags, HANDLE model) {
  if (path != nullptr && reading(access)) {
    const std::wstring from = overloaded(path);
    return realCreateW(from.c_str(), access, share, security, disposition, flags, model);
  }
  return realCreateW(path, access, share, security, disposition, flags, model);
}

HANDLE WINAPI createFileA(LPCSTR path, DWORD access, DWORD share, LPSECURITY_ATTRIBUTES security,
                          DWORD disposition, DWORD flags, HANDLE model) {
  if (path != nullptr && reading(access)) {
    wchar_t wide[MAX_PATH * 4];
    if (MultiByteToWideChar(CP_ACP, 0, path, -1, wide, static_cast<int>(std::size(wide))) > 0)
      return createFileW(wide, access, share, security, disposition, flags, model);
  }
  return realCreateA(path, access, share, security, disposition, flags, model);
}

// Points a module's file opens at the overload: its imports of CreateFileW and CreateFileA,
// from whichever DLL it takes them.
void overloadOpensOf(HMODULE module) {
  if (module == nullptr) return;
  for (const char* dll : {"KERNEL32.dll", "kernelbase.dll", "api-ms-win-core-file-l1-1-0.dll"}) {
    sim::patchImport(module, dll, "CreateFileW", reinterpret_cast<void*>(createFileW));
    sim::patchImport(module, dll, "CreateFileA", reinterpret_cast<void*>(createFileA));
  }
}

void loadFile(const std::wstring& folder, const std::wstring& path) {
  SetCurrentDirectoryW(folder.c_str());
  overloadOpensOf(LoadLibraryW(path.c_str()));
}

// Loads the .asi files of `folder`: each from update\ instead where it is overloaded (not in
// update\'s own turn, `inUpdate`, when it overloaded a file loaded before).
void loadFolder(const std::wstring& folder, bool inUpdate) {
  for (const std::wstring& name : entries(folder, false)) {
    const std::wstring path = folder + name;
    if (inUpdate) {
      if (std::find(takenFromUpdate.begin(), takenFromUpdate.end(), path) == takenFromUpdate.end())
        loadFile(folder, path);
    } else {
      const std::wstring from = overloaded(path);
      if (from != path) takenFromUpdate.push_back(from);
      loadFile(folder, from);
    }
  }
}

void loadPlugins() {
  if (settings[settingLoadPlugins].value == 0) return;
  std::wstring saved(32768, L'\0');
  saved.resize(GetCurrentDirectoryW(static_cast<DWORD>(saved.size()), saved.data()));
  const bool recursively = settings[settingRecursively].value != 0;
  if (settings[settingFromScriptsOnly].value == 0) loadFolder(gameFolder, false);
  for (const wchar_t* sub : {L"scripts\\", L"plugins\\"}) {
    if (recursively)
      for (const std::wstring& below : entries(gameFolder + sub, true))
        loadFolder(gameFolder + sub + below + L"\\", false);
    loadFolder(gameFolder + sub, false);
  }
  loadFolder(gameFolder + L"update\\", true);
  if (recursively)
    for (const std::wstring& below : entries(gameFolder + L"update\\", true))
      loadFolder(gameFolder + L"update\\" + below + L"\\", true);
  SetCurrentDirectoryW(saved.c_str());
}

void WINAPI firstSystemTime(LPFILETIME time) {
  sim::patchImport(GetModuleHandleW(nullptr), "KERNEL32.dll", "GetSystemTimeAsFileTime",
                   reinterpret_cast<void*>(GetSystemTimeAsFileTime));
  loadPlugins();
  GetSystemTimeAsFileTime(time);
}

void say(const char* text) {
  DWORD written = 0;
  WriteFile(GetStdHandle(STD_ERROR_HANDLE), text, lstrlenA(text), &written, nullptr);
}



// The stubs of every other export (loader_exports.py): each jumps through its slot of the
// table, filled here from Windows' own copy of the DLL the loader was loaded as. A function
// that copy lacks stays at address 0, as the measured loader leaves it.
extern "C" void* loader_table[];
extern "C" const char* const loader_names[];
extern "C" const unsigned long long loader_name_count;

void forwardToWindows(HINSTANCE self) {
  const std::wstring stem = ownStem(self);
  if (CompareStringOrdinal(stem.c_str(), -1, L"dinput8", -1, TRUE) == CSTR_EQUAL) return;  // DirectInput8Create's own way
  wchar_t system[MAX_PATH];
  const UINT length = GetSystemDirectoryW(system, MAX_PATH);
  if (length == 0 || length >= MAX_PATH - 16) return;
  const HMODULE windows = LoadLibraryW((std::wstring(system) + L"\\" + stem + L".dll").c_str());
  if (windows == nullptr) return;
  for (unsigned long long i = 0; i < loader_name_count; ++i)
    loader_table[i] = reinterpret_cast<void*>(GetProcAddress(windows, loader_names[i]));
}

}  // namespace

// A game that does not import GetSystemTimeAsFileTime gets no plug-in, unless the settings
// load them from here, and says so: the stand-in game must make the calls loaders wait for.
extern "C" BOOL WINAPI DllMain(HINSTANCE self, DWORD reason, LPVOID) {
  if (reason != DLL_PROCESS_ATTACH) return TRUE;
  gameFolder = folderOf(moduleFileName(nullptr));
  if (!gameFolder.empty() && gameFolder.back() != L'\\') gameFolder += L'\\';
  HMODULE kernelbase = GetModuleHandleW(L"kernelbase.dll");
  if (kernelbase == nullptr) kernelbase = GetModuleHandleW(L"kernel32.dll");
  realCreateW = reinterpret_cast<CreateW>(reinterpret_cast<void*>(GetProcAddress(kernelbase, "CreateFileW")));
  realCreateA = reinterpret_cast<CreateA>(reinterpret_cast<void*>(GetProcAddress(kernelbase, "CreateFileA")));
  readSettings(self);
  forwardToWindows(self);
  // The game's own opens, the C runtime's and the profile reader's follow the overload.
  overloadOpensOf(GetModuleHandleW(nullptr));
  overloadOpensOf(GetModuleHandleW(L"msvcrt.dll"));
  overloadOpensOf(GetModuleHandleW(L"kernel32.dll"));
  overloadOpensOf(GetModuleHandleW(L"ScriptHookRDR2.dll"));
  if (settings[settingNotFromDllMain].value == 0) {
    loadPlugins();
    return TRUE;
  }
  if (!sim::patchImport(GetModuleHandleW(nullptr), "KERNEL32.dll", "GetSystemTimeAsFileTime",
                        reinterpret_cast<void*>(firstSystemTime)))
    say("dinput8.dll (test loader): the game imports no GetSystemTimeAsFileTime; nothing loaded\n");
  return TRUE;
}

// The game's own DirectInput call goes on to Windows' dinput8.dll, unchecked, as the measured
// loader's does: where Windows' own cannot be loaded (Wine told dinput8=n, native only, has
// none), the call goes to address 0 and the game ends at start-up, as it does for players.
extern "C" HRESULT WINAPI DirectInput8Create(HINSTANCE instance, DWORD version, REFIID iid, LPVOID* out,
                                             LPUNKNOWN outer) {
  wchar_t system[MAX_PATH];
  const UINT length = GetSystemDirectoryW(system, MAX_PATH);
  HMODULE windows = length > 0 && length < MAX_PATH - 13 ? LoadLibraryW((std::wstring(system) + L"\\dinput8.dll").c_str()) : nullptr;
  using Create = HRESULT(WINAPI*)(HINSTANCE, DWORD, REFIID, LPVOID*, LPUNKNOWN);
  auto create = windows != nullptr ? reinterpret_cast<Create>(reinterpret_cast<void*>(GetProcAddress(windows, "DirectInput8Create"))) : nullptr;
  if (create == nullptr) {
    say("dinput8.dll (test loader): Windows' own dinput8.dll cannot be loaded; the call goes to address 0\n");
    RaiseException(EXCEPTION_ACCESS_VIOLATION, EXCEPTION_NONCONTINUABLE, 0, nullptr);
  }
  return create(instance, version, iid, out, outer);
}
