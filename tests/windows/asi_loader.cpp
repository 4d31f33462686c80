// dinput8.dll for the loader tests: the least ASI loader, doing what public loaders document.
// Windows loads it in place of its own dinput8.dll because it sits in the game's folder. It
// waits for the game's first GetSystemTimeAsFileTime (its runtime's start-up, past the
// loader lock), then saves the working directory; loads every *.asi of the game folder,
// scripts\ and plugins\, and of each folder one level below those two, each with the
// working directory set to the .asi's folder; and restores the working directory.
// DirectInput8Create is passed on to Windows' own dinput8.dll.
#include <windows.h>

#include <algorithm>
#include <string>
#include <vector>

#include "host/win32/wide_text.h"
#include "sim/plugin_loader.h"

namespace {


bool endsWithAsi(const std::wstring& name) {
  return name.size() > 4 && CompareStringOrdinal(name.c_str() + name.size() - 4, 4, L".asi", 4, TRUE) == CSTR_EQUAL;
}

// The names in `folder` (which ends in a backslash) of its files or of its folders, sorted,
// so that every run loads in the same order.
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

void loadFolder(const std::wstring& folder) {
  for (const std::wstring& name : entries(folder, false)) {
    SetCurrentDirectoryW(folder.c_str());
    LoadLibraryW((folder + name).c_str());
  }
}

void loadPlugins() {
  std::wstring saved(32768, L'\0');
  saved.resize(GetCurrentDirectoryW(static_cast<DWORD>(saved.size()), saved.data()));
  const std::wstring game = folderOf(moduleFileName(nullptr));
  loadFolder(game);
  for (const wchar_t* sub : {L"scripts\\", L"plugins\\"}) {
    loadFolder(game + sub);
    for (const std::wstring& below : entries(game + sub, true)) loadFolder(game + sub + below + L"\\");
  }
  SetCurrentDirectoryW(saved.c_str());
}

void WINAPI firstSystemTime(LPFILETIME time) {
  sim::patchImport(GetModuleHandleW(nullptr), "KERNEL32.dll", "GetSystemTimeAsFileTime",
                   reinterpret_cast<void*>(GetSystemTimeAsFileTime));
  loadPlugins();
  GetSystemTimeAsFileTime(time);
}

}  // namespace

// A game that does not import GetSystemTimeAsFileTime gets no plug-in, and says so: the
// stand-in game must make the calls loaders wait for.
extern "C" BOOL WINAPI DllMain(HINSTANCE, DWORD reason, LPVOID) {
  if (reason == DLL_PROCESS_ATTACH &&
      !sim::patchImport(GetModuleHandleW(nullptr), "KERNEL32.dll", "GetSystemTimeAsFileTime",
                        reinterpret_cast<void*>(firstSystemTime))) {
    const char text[] = "dinput8.dll (test loader): the game imports no GetSystemTimeAsFileTime; nothing loaded\n";
    DWORD written = 0;
    WriteFile(GetStdHandle(STD_ERROR_HANDLE), text, sizeof text - 1, &written, nullptr);
  }
  return TRUE;
}

extern "C" HRESULT WINAPI DirectInput8Create(HINSTANCE instance, DWORD version, REFIID iid, LPVOID* out,
                                             LPUNKNOWN outer) {
  wchar_t system[MAX_PATH];
  const UINT length = GetSystemDirectoryW(system, MAX_PATH);
  HMODULE windows = length > 0 && length < MAX_PATH - 13 ? LoadLibraryW((std::wstring(system) + L"\\dinput8.dll").c_str()) : nullptr;
  using Create = HRESULT(WINAPI*)(HINSTANCE, DWORD, REFIID, LPVOID*, LPUNKNOWN);
  auto create = windows != nullptr ? reinterpret_cast<Create>(reinterpret_cast<void*>(GetProcAddress(windows, "DirectInput8Create"))) : nullptr;
  return create != nullptr ? create(instance, version, iid, out, outer) : E_FAIL;
}
