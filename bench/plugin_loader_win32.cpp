// Loading a real .asi under Windows (or Wine): LoadLibrary binds its imports
// from the stand-in ScriptHookRDR2.dll by name and runs its entry; then its GetTickCount
// import is pointed at the simulated clock, as hooking tools do, so every run is the same.
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <cstddef>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "bench/file_faults.h"
#include "bench/game.h"
#include "bench/host_platform.h"
#include "bench/plugin_loader.h"
#include "bench/protocol.h"

namespace sim {

namespace {
// Loads a plug-in in two passes. First the import table is walked in the file's raw bytes, and
// each import is looked up in the module that would serve it; only when none is missing does
// LoadLibraryA map the file and run its entry. The clock and file imports are patched after that,
// so the entry itself runs with the imports the loader bound. loadPlugin turns a failed load into
// the end of the process, and unloadPlugin empties the LoadedPlugin once the library is released.
DWORD WINAPI simulatedTickCount() { return game().tickMs.load(std::memory_order_relaxed); }
}  // namespace

void hookLoadedModule(void* module, bool complain) {
  patchImport(module, "KERNEL32.dll", "GetTickCount", reinterpret_cast<void*>(simulatedTickCount));
  patchFileImports(module, complain);
}

// The imports of the library at `path` that nothing would serve: each by-name import of the
// stand-in script hook that it does not export, and of any other DLL that the loader's
// search finds without it (or does not find at all). Read from the file, before any load.
std::vector<std::string> unservedImports(const char* path, std::string& error) {
  std::vector<std::string> unserved;
  std::ifstream in(path, std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // A range that ends past the file gives null, which the code below takes as a bad header or as
  // the end of a table.
  auto at = [&](std::size_t offset, std::size_t size) -> const char* {
    return offset + size <= bytes.size() ? bytes.data() + offset : nullptr;
  };
  const auto* dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(at(0, sizeof(IMAGE_DOS_HEADER)));
  const auto* nt = dos != nullptr && dos->e_magic == IMAGE_DOS_SIGNATURE
                       ? reinterpret_cast<const IMAGE_NT_HEADERS64*>(at(static_cast<std::size_t>(dos->e_lfanew), sizeof(IMAGE_NT_HEADERS64)))
                       : nullptr;
  // A file that could not be read has no bytes and ends here too. The empty list returned then
  // looks like "all served", so a caller must test `error` first.
  if (nt == nullptr || nt->Signature != IMAGE_NT_SIGNATURE || nt->OptionalHeader.Magic != IMAGE_NT_OPTIONAL_HDR64_MAGIC) {
    error = std::string(path) + " is not a 64-bit Windows DLL";
    return unserved;
  }
  const auto* sections = reinterpret_cast<const IMAGE_SECTION_HEADER*>(
      at(static_cast<std::size_t>(dos->e_lfanew) + offsetof(IMAGE_NT_HEADERS64, OptionalHeader) + nt->FileHeader.SizeOfOptionalHeader,
         sizeof(IMAGE_SECTION_HEADER) * nt->FileHeader.NumberOfSections));
  // Turns an address in the loaded image into a position in the file: with a section at 0x1000
  // whose data starts at 0x400, 0x1010 becomes 0x410. An address in no section gives the file's
  // size, where at() finds null and textAt an empty string.
  auto fileOffset = [&](DWORD rva) -> std::size_t {
    for (WORD i = 0; sections != nullptr && i < nt->FileHeader.NumberOfSections; ++i)
      if (rva >= sections[i].VirtualAddress && rva < sections[i].VirtualAddress + sections[i].SizeOfRawData)
        return rva - sections[i].VirtualAddress + sections[i].PointerToRawData;
    return bytes.size();
  };
  auto textAt = [&](DWORD rva) {
    const std::size_t offset = fileOffset(rva);
    return offset < bytes.size() ? std::string(bytes.c_str() + offset) : std::string();
  };
  HMODULE host = nullptr;
  // The module that holds this very function stands for the script hook. Its reference count is
  // left alone, so it must not be freed below.
  GetModuleHandleExA(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                     reinterpret_cast<LPCSTR>(&unservedImports), &host);
  const IMAGE_DATA_DIRECTORY& dir = nt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_IMPORT];
  for (std::size_t d = fileOffset(dir.VirtualAddress); dir.VirtualAddress != 0; d += sizeof(IMAGE_IMPORT_DESCRIPTOR)) {
    const auto* descriptor = reinterpret_cast<const IMAGE_IMPORT_DESCRIPTOR*>(at(d, sizeof(IMAGE_IMPORT_DESCRIPTOR)));
    if (descriptor == nullptr || descriptor->Name == 0) break;
    const std::string dll = textAt(descriptor->Name);
    const bool isHost = _stricmp(dll.c_str(), "ScriptHookRDR2.dll") == 0;
    // Really loads the DLL, since GetProcAddress needs a module to ask; FreeLibrary below gives
    // the reference back.
    HMODULE serving = isHost ? host : LoadLibraryA(dll.c_str());
    if (serving == nullptr) {
      unserved.push_back(dll + " (not found)");
      continue;
    }
    // The lookup table may be absent; in the file the address table then holds the same entries.
    const DWORD names = descriptor->OriginalFirstThunk != 0 ? descriptor->OriginalFirstThunk : descriptor->FirstThunk;
    for (std::size_t t = fileOffset(names);; t += sizeof(IMAGE_THUNK_DATA64)) {
      const auto* thunk = reinterpret_cast<const IMAGE_THUNK_DATA64*>(at(t, sizeof(IMAGE_THUNK_DATA64)));
      if (thunk == nullptr || thunk->u1.AddressOfData == 0) break;
      // The top bit marks an import by number, kept in the low 16 bits: 0x8000000000000005 is
      // ordinal 5, reported as "!#5" after the DLL's name.
      if (IMAGE_SNAP_BY_ORDINAL64(thunk->u1.Ordinal)) {
        const WORD ordinal = static_cast<WORD>(IMAGE_ORDINAL64(thunk->u1.Ordinal));
        if (GetProcAddress(serving, MAKEINTRESOURCEA(ordinal)) == nullptr)
          unserved.push_back(dll + "!#" + std::to_string(ordinal));
        continue;
      }
      // The entry points at a two-byte hint, with the name after it.
      const std::string name = textAt(static_cast<DWORD>(thunk->u1.AddressOfData) + offsetof(IMAGE_IMPORT_BY_NAME, Name));
      if (GetProcAddress(serving, name.c_str()) == nullptr) unserved.push_back(dll + "!" + name);
    }
    if (!isHost) FreeLibrary(serving);
  }
  return unserved;
}

LoadedPlugin tryLoadPlugin(const char* path, ImportHooks hooks, bool complain, std::string& error) {
  LoadedPlugin plugin;
  // Tested first so that a missing file is named as such, not as something that is no DLL.
  if (GetFileAttributesA(path) == INVALID_FILE_ATTRIBUTES) {
    error = std::string("no file ") + path;
    return plugin;
  }
  const std::vector<std::string> unserved = unservedImports(path, error);
  if (!error.empty()) return plugin;
  if (!unserved.empty()) {
    error = "it imports what nothing here serves:";
    for (const std::string& name : unserved) error += " " + name;
    return plugin;
  }
  HMODULE module = nullptr;
  {
    InsideCallback entry(PluginCallback::entry);  // LoadLibrary runs DllMain
    module = LoadLibraryA(path);
  }
  if (module == nullptr) {
    error = "LoadLibrary failed with error " + std::to_string(GetLastError());
    return plugin;
  }
  if (hooks == ImportHooks::installed) hookLoadedModule(module, complain);
  // dllMain stays null here, because the Windows loader calls the entry itself.
  plugin.library = module;
  return plugin;
}

LoadedPlugin loadPlugin(const char* path, ImportHooks hooks) {
  std::string error;
  LoadedPlugin plugin = tryLoadPlugin(path, hooks, true, error);
  if (plugin.library == nullptr) {
    // Status 2 keeps a failed load apart from a protocol breach, which by default ends with 3.
    std::printf("cannot load %s: %s\n", path, error.c_str());
    std::exit(2);
  }
  return plugin;
}

void unloadPlugin(LoadedPlugin& plugin) {
  if (plugin.library == nullptr) return;
  const ModuleRegistrations before = registrationsOf(plugin.library);
  {
    // The entry gets its detach call only if this gives up the last reference to the module.
    InsideCallback entry(PluginCallback::entry);  // FreeLibrary runs DllMain
    FreeLibrary(static_cast<HMODULE>(plugin.library));
  }
  dropLeftOver(before);
  plugin = LoadedPlugin{};
}

}  // namespace sim
