// quorvantellisade-game.exe, copied into a game folder as RDR2.exe: a stand-in for the game as
// ASI loaders meet it. It imports dinput8.dll, winmm.dll and dsound.dll, which Windows takes
// from the program's own folder first, where a loader sits in the place of one; it makes, through its own import table, the
// start-up calls a game's runtime makes and loaders watch for their moment to load plug-ins;
// then it plays a scenario against whatever plug-ins registered with ScriptHookRDR2.dll.
#include <windows.h>

#include <dinput.h>
#include <dsound.h>
#include <mmsystem.h>
#include <psapi.h>

#include <cstdio>
#include <string>

#include "interface/wide_text.h"

namespace {

// DirectInput's version-8 interface, as the game asks for it.
constexpr GUID directInput8 = {0xBF798031, 0x483A, 0x4DA2, {0xAA, 0x99, 0x5D, 0x64, 0xED, 0x36, 0x97, 0x00}};


}  // namespace

int main(int argc, char** argv) {
  // The runtime start-up calls, each once more from here so that they go through this
  // program's import table whatever the C runtime's start-up made of them.
  FILETIME now;
  GetSystemTimeAsFileTime(&now);
  STARTUPINFOW startup;
  GetStartupInfoW(&startup);
  LARGE_INTEGER counter;
  QueryPerformanceCounter(&counter);
  (void)GetCommandLineW();

  // The game's timer and sound, as a game's: the imports that bring in winmm.dll and
  // dsound.dll, which Windows too takes from the program's folder first, where a loader may
  // sit under either name. The sound function is only looked up, never called, so that no
  // sound device is ever opened.
  (void)timeGetTime();
  static volatile auto soundCreate = &DirectSoundCreate8;
  (void)soundCreate;

  // The game's own DirectInput: the import that brings in dinput8.dll.
  IDirectInput8W* input = nullptr;
  if (SUCCEEDED(DirectInput8Create(GetModuleHandleW(nullptr), DIRECTINPUT_VERSION, directInput8,
                                   reinterpret_cast<void**>(&input), nullptr)) &&
      input != nullptr)
    input->Release();

  // The script hook of the game folder: loaded already when a plug-in imports it.
  HMODULE hook = LoadLibraryW((folderOf(moduleFileName(nullptr)) + L"ScriptHookRDR2.dll").c_str());
  if (hook == nullptr) {
    std::fprintf(stderr, "%s: no ScriptHookRDR2.dll beside the game (error %lu)\n", argv[0], GetLastError());
    return 2;
  }
  using GameMain = int (*)(int, char**);
  auto gameMain = reinterpret_cast<GameMain>(reinterpret_cast<void*>(GetProcAddress(hook, "benchGameMain")));
  // A script hook in the stand-in's place (the recorder) loaded the stand-in under another
  // name: the game is played by whichever loaded module is the stand-in host.
  HMODULE loaded[1024];
  DWORD bytes = 0;
  if (gameMain == nullptr && EnumProcessModules(GetCurrentProcess(), loaded, sizeof loaded, &bytes))
    for (DWORD i = 0; i < bytes / sizeof(HMODULE) && i < 1024 && gameMain == nullptr; ++i)
      gameMain = reinterpret_cast<GameMain>(reinterpret_cast<void*>(GetProcAddress(loaded[i], "benchGameMain")));
  if (gameMain == nullptr) {
    std::fprintf(stderr, "%s: this ScriptHookRDR2.dll is not the stand-in host\n", argv[0]);
    return 2;
  }
  return gameMain(argc, argv);
}
