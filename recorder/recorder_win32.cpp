// The recording ScriptHookRDR2.dll: in the script hook's place in the game folder, it loads the
// real one under the name its settings give (ScriptHookRDR2.real.dll by default), exports the
// 17 host functions under their decorated names and forwards each to it unchanged, and writes
// what passed into the recording from a thread of its own. Its settings, its log and the
// recording are files beside it: ScriptHookRDR2.recorder.ini, .log and the recording's name.
#include <windows.h>

#include <atomic>
#include <cstdio>
#include <string>

#include "interface/wide_text.h"
#include "recorder/host_function_names.h"
#include "recorder/recording.h"

namespace {

HMODULE self = nullptr;
std::wstring folder;  // the recorder's own, with its separator
std::atomic<HANDLE> logFile{INVALID_HANDLE_VALUE};

// The file calls the recorder makes on its own behalf, found once in kernel32 rather than
// taken through its import table, which tools in the game (and the stand-in game) may point
// elsewhere for the plug-ins' sake.
struct FileCalls {
  decltype(&CreateFileW) create = nullptr;
  decltype(&WriteFile) write = nullptr;
  decltype(&CloseHandle) close = nullptr;
  decltype(&GetFileInformationByHandle) information = nullptr;
  decltype(&GetFinalPathNameByHandleW) finalPath = nullptr;
  decltype(&SetEndOfFile) cut = nullptr;
} files;

template <typename F>
F fromKernel32(const char* name) {
  return reinterpret_cast<F>(
      reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"kernel32.dll"), name)));
}

// A file of the recorder's, at its name in the recorder's folder: made new, or, when one is
// there, taken only if it is a file of that one name lying there (an earlier recording, cut
// to nothing); a link, even one another user made, or a file of more than one name is left
// as it is and nothing is written, so that the recorder writes nowhere but at its own name.
HANDLE createOwn(const std::wstring& folderPath, const std::wstring& name) {
  const std::wstring path = folderPath + name;
  HANDLE file = files.create(path.c_str(), GENERIC_WRITE | FILE_READ_ATTRIBUTES, FILE_SHARE_READ,
                             nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file != INVALID_HANDLE_VALUE || GetLastError() != ERROR_FILE_EXISTS) return file;
  file = files.create(path.c_str(), GENERIC_WRITE | FILE_READ_ATTRIBUTES, FILE_SHARE_READ, nullptr,
                      OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return file;
  BY_HANDLE_FILE_INFORMATION info{};
  HANDLE folderHandle = files.create(folderPath.c_str(), FILE_READ_ATTRIBUTES,
                                     FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                     nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  wchar_t where[2048] = {}, folderWhere[2048] = {};
  const bool own =
      files.information(file, &info) && info.nNumberOfLinks == 1 &&
      (info.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT)) == 0 &&
      folderHandle != INVALID_HANDLE_VALUE && files.finalPath(file, where, 2048, 0) > 0 &&
      files.finalPath(folderHandle, folderWhere, 2048, 0) > 0 &&
      CompareStringOrdinal(where, -1,
                           (std::wstring(folderWhere) +
                            (std::wstring(folderWhere).ends_with(L"\\") ? L"" : L"\\") + name)
                               .c_str(),
                           -1, TRUE) == CSTR_EQUAL;
  if (folderHandle != INVALID_HANDLE_VALUE) files.close(folderHandle);
  if (!own || !files.cut(file)) {
    files.close(file);
    SetLastError(ERROR_FILE_EXISTS);
    return INVALID_HANDLE_VALUE;
  }
  return file;
}

void logLine(const std::string& line) {
  const HANDLE log = logFile.load();
  if (log == INVALID_HANDLE_VALUE) return;
  const std::string text = "ScriptHookRDR2 recorder: " + line + "\r\n";
  DWORD written = 0;
  files.write(log, text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
}

std::wstring setting(const wchar_t* key, const wchar_t* fallback) {
  wchar_t value[MAX_PATH] = {};
  GetPrivateProfileStringW(L"Recorder", key, fallback, value, MAX_PATH,
                           (folder + L"ScriptHookRDR2.recorder.ini").c_str());
  return value;
}

// A setting that names a file must name one in the recorder's folder: a bare file name.
bool bareFileName(const std::wstring& name) {
  return !name.empty() && name.find_first_of(L"\\/:") == std::wstring::npos && name != L"." &&
         name != L"..";
}

// --- the seam the core records through ---

bool moduleAt(std::uintptr_t address, std::uintptr_t& begin, std::uintptr_t& end, char* name,
              std::size_t size) {
  HMODULE module = nullptr;
  if (!GetModuleHandleExW(
          GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
          reinterpret_cast<LPCWSTR>(address), &module))
    return false;
  const auto* dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(module);
  const auto* nt = reinterpret_cast<const IMAGE_NT_HEADERS*>(reinterpret_cast<const BYTE*>(module) +
                                                             dos->e_lfanew);
  begin = reinterpret_cast<std::uintptr_t>(module);
  end = begin + nt->OptionalHeader.SizeOfImage;
  // The file's name alone: the folders above it may name the player.
  wchar_t path[MAX_PATH] = {};
  const DWORD n = GetModuleFileNameW(module, path, MAX_PATH);
  std::wstring file(path, n);
  file.erase(0, file.find_last_of(L"\\/") + 1);
  const std::string text = utf8Of(file.empty() ? std::wstring(L"unknown") : file);
  std::snprintf(name, size, "%s", text.c_str());
  return true;
}

std::uint64_t contextKey() {
  // A script runs on a fiber of the hook's; a thread that is no fiber keys by its own id.
  void* fiber = IsThreadAFiber() ? GetCurrentFiber() : nullptr;
  return fiber != nullptr ? reinterpret_cast<std::uint64_t>(fiber)
                          : (std::uint64_t{1} << 63) | GetCurrentThreadId();
}

LARGE_INTEGER startCount, countsPerSecond;
std::uint64_t nowMs() {
  LARGE_INTEGER now;
  QueryPerformanceCounter(&now);
  return static_cast<std::uint64_t>((now.QuadPart - startCount.QuadPart) * 1000 /
                                    countsPerSecond.QuadPart);
}

bool readable(const void* address, std::size_t bytes) {
  MEMORY_BASIC_INFORMATION info;
  if (VirtualQuery(address, &info, sizeof info) != sizeof info || info.State != MEM_COMMIT)
    return false;
  constexpr DWORD readableProtections = PAGE_READONLY | PAGE_READWRITE | PAGE_WRITECOPY |
                                        PAGE_EXECUTE_READ | PAGE_EXECUTE_READWRITE |
                                        PAGE_EXECUTE_WRITECOPY;
  if ((info.Protect & readableProtections) == 0 || (info.Protect & PAGE_GUARD) != 0) return false;
  const auto end = reinterpret_cast<std::uintptr_t>(info.BaseAddress) + info.RegionSize;
  return reinterpret_cast<std::uintptr_t>(address) + bytes <= end;
}

bool isAddress(std::uint64_t value) {
  if (value < 0x10000 || value >= (std::uint64_t{1} << 47)) return false;
  MEMORY_BASIC_INFORMATION info;
  return VirtualQuery(reinterpret_cast<const void*>(value), &info, sizeof info) == sizeof info &&
         info.State == MEM_COMMIT;
}

// --- the real hook ---

template <typename F>
F found(HMODULE real, const char* decorated, bool& missing) {
  auto f = reinterpret_cast<F>(reinterpret_cast<void*>(GetProcAddress(real, decorated)));
  if (f == nullptr) missing = true;
  return f;
}

rec::RealHook loadRealHook(std::string& why) {
  rec::RealHook h;
  const std::wstring name = setting(L"RealHook", L"ScriptHookRDR2.real.dll");
  if (!bareFileName(name)) {
    why = "RealHook must name a file beside the recorder, not \"" + utf8Of(name) + "\"";
    return h;
  }
  HMODULE real = LoadLibraryExW((folder + name).c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
  if (real == nullptr) {
    why = "the real script hook " + utf8Of(name) + " could not be loaded (error " +
          std::to_string(GetLastError()) + ")";
    return h;
  }
  if (real == self) {
    why = "RealHook names the recorder itself";
    return h;
  }
  using namespace recorder_names;
  bool missing = false;
  h.scriptRegister = found<decltype(h.scriptRegister)>(
      real, decorated("_Z14scriptRegisterP11HINSTANCE__PFvvE"), missing);
  h.scriptRegisterAdditionalThread = found<decltype(h.scriptRegisterAdditionalThread)>(
      real, decorated("_Z30scriptRegisterAdditionalThreadP11HINSTANCE__PFvvE"), missing);
  h.scriptUnregisterModule = found<decltype(h.scriptUnregisterModule)>(
      real, decorated("_Z16scriptUnregisterP11HINSTANCE__"), missing);
  h.scriptUnregisterBody = found<decltype(h.scriptUnregisterBody)>(
      real, decorated("_Z16scriptUnregisterPFvvE"), missing);
  h.scriptWait = found<decltype(h.scriptWait)>(real, decorated("_Z10scriptWaitm"), missing);
  h.keyboardHandlerRegister = found<decltype(h.keyboardHandlerRegister)>(
      real, decorated("_Z23keyboardHandlerRegisterPFvmthiiiiE"), missing);
  h.keyboardHandlerUnregister = found<decltype(h.keyboardHandlerUnregister)>(
      real, decorated("_Z25keyboardHandlerUnregisterPFvmthiiiiE"), missing);
  h.nativeInit = found<decltype(h.nativeInit)>(real, decorated("_Z10nativeInity"), missing);
  h.nativePush64 = found<decltype(h.nativePush64)>(real, decorated("_Z12nativePush64y"), missing);
  h.nativeCall = found<decltype(h.nativeCall)>(real, decorated("_Z10nativeCallv"), missing);
  h.getGlobalPtr = found<decltype(h.getGlobalPtr)>(real, decorated("_Z12getGlobalPtri"), missing);
  h.worldGetAllPeds =
      found<decltype(h.worldGetAllPeds)>(real, decorated("_Z15worldGetAllPedsPii"), missing);
  h.worldGetAllVehicles = found<decltype(h.worldGetAllVehicles)>(
      real, decorated("_Z19worldGetAllVehiclesPii"), missing);
  h.worldGetAllObjects =
      found<decltype(h.worldGetAllObjects)>(real, decorated("_Z18worldGetAllObjectsPii"), missing);
  h.worldGetAllPickups =
      found<decltype(h.worldGetAllPickups)>(real, decorated("_Z18worldGetAllPickupsPii"), missing);
  h.getScriptHandleBaseAddress = found<decltype(h.getScriptHandleBaseAddress)>(
      real, decorated("_Z26getScriptHandleBaseAddressi"), missing);
  h.getGameVersion =
      found<decltype(h.getGameVersion)>(real, decorated("_Z14getGameVersionv"), missing);
  if (missing) why = utf8Of(name) + " does not export every host function; it is not a script hook";
  return h;
}

// What the plug-ins get when there is no real hook to forward to: nothing happens, and a
// game call answers zeros, so that they run on without the game rather than crash it.
std::uint64_t noResult[3];
rec::RealHook inertHook() {
  rec::RealHook h;
  h.scriptRegister = [](HINSTANCE, void (*)()) {};
  h.scriptRegisterAdditionalThread = [](HINSTANCE, void (*)()) {};
  h.scriptUnregisterModule = [](HINSTANCE) {};
  h.scriptUnregisterBody = [](void (*)()) {};
  h.scriptWait = [](DWORD) { Sleep(0); };
  h.keyboardHandlerRegister = [](KeyboardCallback) {};
  h.keyboardHandlerUnregister = [](KeyboardCallback) {};
  h.nativeInit = [](std::uint64_t) {};
  h.nativePush64 = [](std::uint64_t) {};
  h.nativeCall = []() -> std::uint64_t* { return noResult; };
  h.getGlobalPtr = [](int) -> std::uint64_t* { return nullptr; };
  h.worldGetAllPeds = h.worldGetAllVehicles = h.worldGetAllObjects =
      h.worldGetAllPickups = [](int*, int) { return 0; };
  h.getScriptHandleBaseAddress = [](int) -> BYTE* { return nullptr; };
  h.getGameVersion = []() { return gameVersionDefault; };
  return h;
}

// --- the writer ---

HANDLE recordingFile = INVALID_HANDLE_VALUE;
std::uint64_t capBytes = 0, writtenBytes = 0;
std::atomic<bool> writerStop{false};
HANDLE writer = nullptr;
std::string pending;
bool finished = false;

// Writes what the core kept; a failed write or the cap stops the recording, which the log says.
void drain() {
  if (finished) return;
  pending.clear();
  rec::takeLines(pending);
  std::string why = rec::stopReason();
  if (pending.size() + writtenBytes > capBytes) {
    // Whole lines up to the cap, then the line that says why it ends there.
    std::size_t keep = pending.rfind('\n', capBytes - writtenBytes);
    pending.resize(keep == std::string::npos || writtenBytes >= capBytes ? 0 : keep + 1);
    rec::stopRecording("the recording reached its cap (MaxKilobytes)");
    why = rec::stopReason();
  }
  if (!why.empty()) pending += "# stopped: " + why + "\n";
  DWORD written = 0;
  if (!pending.empty() && (!files.write(recordingFile, pending.data(),
                                        static_cast<DWORD>(pending.size()), &written, nullptr) ||
                           written != pending.size())) {
    rec::stopRecording("the recording could not be written");
    logLine("the recording could not be written (error " + std::to_string(GetLastError()) +
            "): recording stopped; the game goes on");
    finished = true;
    return;
  }
  writtenBytes += written;
  if (!why.empty()) {
    logLine("recording stopped: " + why);
    finished = true;
  }
}

DWORD WINAPI writeRecording(LPVOID) {
  while (!writerStop.load()) {
    Sleep(20);
    drain();
  }
  return 0;
}

void begin() {
  files.create = fromKernel32<decltype(files.create)>("CreateFileW");
  files.write = fromKernel32<decltype(files.write)>("WriteFile");
  files.close = fromKernel32<decltype(files.close)>("CloseHandle");
  files.information = fromKernel32<decltype(files.information)>("GetFileInformationByHandle");
  files.finalPath = fromKernel32<decltype(files.finalPath)>("GetFinalPathNameByHandleW");
  files.cut = fromKernel32<decltype(files.cut)>("SetEndOfFile");
  folder = folderOf(moduleFileName(self));
  logFile = createOwn(folder, L"ScriptHookRDR2.recorder.log");
  QueryPerformanceFrequency(&countsPerSecond);
  QueryPerformanceCounter(&startCount);

  std::string why;
  rec::Seam seam;
  seam.hook = loadRealHook(why);
  seam.moduleAt = moduleAt;
  seam.contextKey = contextKey;
  seam.nowMs = nowMs;
  seam.readable = readable;
  seam.isAddress = isAddress;
  if (!why.empty()) {
    logLine(why + ": nothing is recorded, and the plug-ins run without the game");
    seam.hook = inertHook();
    rec::startRecording(seam);
    rec::stopRecording(why.c_str());
    return;
  }
  const std::wstring name = setting(L"Recording", L"ScriptHookRDR2.recording.txt");
  const std::wstring kilobytes = setting(L"MaxKilobytes", L"262144");
  wchar_t* end = nullptr;
  const unsigned long long cap = std::wcstoull(kilobytes.c_str(), &end, 10);
  capBytes =
      (end != kilobytes.c_str() && *end == L'\0' && cap > 0 && cap <= 64ull << 20 ? cap : 262144) *
      1024ull;
  if (!bareFileName(name)) {
    why = "Recording must name a file beside the recorder, not \"" + utf8Of(name) + "\"";
  } else {
    recordingFile = createOwn(folder, name);
    if (recordingFile == INVALID_HANDLE_VALUE)
      why = GetLastError() == ERROR_FILE_EXISTS
                ? "what is at " + utf8Of(name) +
                      " is not a recording of the recorder's own (a link, a folder, or a file of "
                      "more than one name), and is left as it is"
                : "the recording " + utf8Of(name) + " could not be made (error " +
                      std::to_string(GetLastError()) + ")";
  }
  rec::startRecording(seam);
  if (!why.empty()) {
    rec::stopRecording(why.c_str());
    logLine(why + ": nothing is recorded; the game goes on");
    return;
  }
  DWORD written = 0;
  const std::string header = rec::recordingHeader;
  files.write(recordingFile, header.data(), static_cast<DWORD>(header.size()), &written, nullptr);
  writtenBytes = written;
  writer = CreateThread(nullptr, 0, writeRecording, nullptr, 0, nullptr);
  if (writer == nullptr) {
    rec::stopRecording("the recorder's writer could not be started");
    logLine("the recorder's writer could not be started: nothing is recorded; the game goes on");
    return;
  }
  logLine("recording to " + utf8Of(name) + ", forwarding to the real script hook");
}

// At the process's end the writer is gone (Windows ended it before this): what it left is
// written from here.
void end() {
  writerStop = true;
  if (recordingFile != INVALID_HANDLE_VALUE) {
    if (rec::recording()) rec::stopRecording("the game ended");
    drain();
    files.close(recordingFile);
  }
  const HANDLE log = logFile.exchange(INVALID_HANDLE_VALUE);
  if (log != INVALID_HANDLE_VALUE) files.close(log);
}

}  // namespace

extern "C" BOOL WINAPI DllMain(HINSTANCE module, DWORD reason, LPVOID) {
  if (reason == DLL_PROCESS_ATTACH) {
    self = module;
    DisableThreadLibraryCalls(module);
    begin();
  } else if (reason == DLL_PROCESS_DETACH) {
    end();
  }
  return TRUE;
}

// The exports: each hands the core its caller, the plug-in's return address.
#define CALLER __builtin_return_address(0)
void scriptRegister(HINSTANCE module, void (*body)()) { rec::scriptRegister(CALLER, module, body); }
void scriptRegisterAdditionalThread(HINSTANCE module, void (*body)()) {
  rec::scriptRegisterAdditionalThread(CALLER, module, body);
}
void scriptUnregister(HINSTANCE module) { rec::scriptUnregisterModule(CALLER, module); }
void scriptUnregister(void (*body)()) { rec::scriptUnregisterBody(CALLER, body); }
void scriptWait(DWORD ms) { rec::scriptWait(CALLER, ms); }
void keyboardHandlerRegister(KeyboardCallback handler) {
  rec::keyboardHandlerRegister(CALLER, handler);
}
void keyboardHandlerUnregister(KeyboardCallback handler) {
  rec::keyboardHandlerUnregister(CALLER, handler);
}
void nativeInit(std::uint64_t hash) { rec::nativeInit(hash); }
void nativePush64(std::uint64_t slot) { rec::nativePush64(slot); }
std::uint64_t* nativeCall() { return rec::nativeCall(CALLER); }
std::uint64_t* getGlobalPtr(int index) { return rec::getGlobalPtr(CALLER, index); }
int worldGetAllPeds(int* handles, int size) { return rec::worldGetAll(CALLER, 0, handles, size); }
int worldGetAllVehicles(int* handles, int size) {
  return rec::worldGetAll(CALLER, 1, handles, size);
}
int worldGetAllObjects(int* handles, int size) {
  return rec::worldGetAll(CALLER, 2, handles, size);
}
int worldGetAllPickups(int* handles, int size) {
  return rec::worldGetAll(CALLER, 3, handles, size);
}
BYTE* getScriptHandleBaseAddress(int handle) {
  return rec::getScriptHandleBaseAddress(CALLER, handle);
}
eGameVersion getGameVersion() { return rec::getGameVersion(CALLER); }
