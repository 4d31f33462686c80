// The scenario runner's platform calls on Windows (and under Wine).
#include <windows.h>

#include <fcntl.h>
#include <io.h>

#include <cstdio>
#include <map>

#include <atomic>
#include <string>

#include "bench/host_platform.h"

#include "interface/wide_text.h"

namespace sim {

namespace {
int savedError = -1;
std::map<std::string, HANDLE> denyWrite;
}  // namespace

void startErrorCapture(const std::string& file) {
  std::fflush(stderr);
  int fd = _open(file.c_str(), _O_WRONLY | _O_CREAT | _O_TRUNC | _O_APPEND | _O_BINARY, 0644);
  savedError = _dup(2);
  _dup2(fd, 2);
  _close(fd);
}

void stopErrorCapture() {
  if (savedError < 0) return;
  std::fflush(stderr);
  _dup2(savedError, 2);
  _close(savedError);
  savedError = -1;
}

bool setUnwritable(const std::string& path, bool unwritable) {
  SetFileAttributesA(path.c_str(), unwritable ? FILE_ATTRIBUTE_READONLY : FILE_ATTRIBUTE_NORMAL);
  // The attribute does not stop an administrator (or root under Wine); a handle held open
  // that shares reading only does: every open for writing fails while it is held.
  if (auto held = denyWrite.find(path); held != denyWrite.end()) {
    CloseHandle(held->second);
    denyWrite.erase(held);
  }
  if (!unwritable) return true;
  HANDLE held = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
  if (held != INVALID_HANDLE_VALUE) denyWrite[path] = held;
  std::FILE* probe = std::fopen(path.c_str(), "r+b");
  if (probe != nullptr) std::fclose(probe);
  return probe == nullptr;
}

// A folder's read-only attribute does not refuse new files, on Windows or under Wine; the
// Wine harness makes the folder refuse them from the Unix side instead.
bool setRefusesNewFiles(const std::string&, bool) { return false; }

// The private memory committed in the process, touched or not, from a walk over its regions.
// The working set would count only the touched pages of an allocation that nobody uses.
std::uint64_t processMemoryBytes() {
  std::uint64_t total = 0;
  MEMORY_BASIC_INFORMATION region;
  const char* at = nullptr;
  while (VirtualQuery(at, &region, sizeof region) == sizeof region) {
    if (region.State == MEM_COMMIT && region.Type == MEM_PRIVATE) total += region.RegionSize;
    const char* next = static_cast<const char*>(region.BaseAddress) + region.RegionSize;
    if (next <= at) break;
    at = next;
  }
  return total;
}

void endProcessNow() {
  TerminateProcess(GetCurrentProcess(), 9);
  ExitProcess(9);
}

bool readOwnMemory(std::uint64_t address, void* into, std::size_t size) {
  SIZE_T got = 0;
  return ReadProcessMemory(GetCurrentProcess(), reinterpret_cast<LPCVOID>(static_cast<std::uintptr_t>(address)),
                           into, size, &got) && got == size;
}

namespace {
CrashReport crashReport = nullptr;

// Each exception as the signal a POSIX system would raise for it, so that both builds name a
// crash in the same words and end with the same status.
struct CrashException {
  DWORD code;
  int signal;
  const char* what;
};
constexpr CrashException crashExceptions[] = {
    {EXCEPTION_ACCESS_VIOLATION, 11, "an access violation (SIGSEGV): a read or write of memory the process may not touch"},
    {EXCEPTION_STACK_OVERFLOW, 11, "an access violation (SIGSEGV): a read or write of memory the process may not touch"},
    {EXCEPTION_IN_PAGE_ERROR, 7, "a bus error (SIGBUS): a read or write of memory that is not there"},
    {EXCEPTION_INT_DIVIDE_BY_ZERO, 8, "an arithmetic fault (SIGFPE): an integer division by zero"},
    {EXCEPTION_ILLEGAL_INSTRUCTION, 4, "an illegal instruction (SIGILL)"},
    {EXCEPTION_PRIV_INSTRUCTION, 4, "an illegal instruction (SIGILL)"},
};

LONG WINAPI onUnhandledException(EXCEPTION_POINTERS* e) {
  static std::atomic<bool> reporting{false};
  const DWORD code = e != nullptr && e->ExceptionRecord != nullptr ? e->ExceptionRecord->ExceptionCode : 0;
  int signal = 6;
  const char* what = "an abort (SIGABRT): abort(), a failed assertion or std::terminate";
  for (const CrashException& c : crashExceptions)
    if (c.code == code) signal = c.signal, what = c.what;
  if (!reporting.exchange(true) && crashReport != nullptr) crashReport(what, 128 + signal);
  // Ended here, before Windows (or Wine's debugger) reports it in words of its own.
  TerminateProcess(GetCurrentProcess(), static_cast<UINT>(128 + signal));
  return EXCEPTION_EXECUTE_HANDLER;
}
}  // namespace

void crashStackForThisThread() {}

void onCrash(CrashReport report) {
  crashReport = report;
  SetUnhandledExceptionFilter(onUnhandledException);
}

std::uint64_t wallClockMs() { return GetTickCount64(); }

std::string moduleNameOf(void* address) {
  const HMODULE module = static_cast<HMODULE>(moduleBaseOf(address));
  const std::wstring path = module != nullptr ? moduleFileName(module) : std::wstring();
  if (path.empty()) return "?";
  return utf8Of(std::wstring_view(path).substr(path.find_last_of(L'\\') + 1));
}

struct Background {
  HANDLE thread;
  void (*tick)(void*);
  void* context;
  unsigned periodMs;
  std::atomic<bool> stop{false};
};

Background* startBackground(void (*tick)(void*), void* context, unsigned periodMs) {
  auto* b = new Background{nullptr, tick, context, periodMs};
  b->thread = CreateThread(nullptr, 0, [](LPVOID self) -> DWORD {
    auto* me = static_cast<Background*>(self);
    while (!me->stop.load()) {
      Sleep(me->periodMs);
      if (!me->stop.load()) me->tick(me->context);
    }
    return 0;
  }, b, 0, nullptr);
  return b;
}

void stopBackground(Background* b) {
  b->stop = true;
  WaitForSingleObject(b->thread, INFINITE);
  CloseHandle(b->thread);
  delete b;
}

void* moduleBaseOf(const void* address) {
  HMODULE module = nullptr;
  return GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                            static_cast<LPCWSTR>(address), &module)
             ? static_cast<void*>(module)
             : nullptr;
}

}  // namespace sim
