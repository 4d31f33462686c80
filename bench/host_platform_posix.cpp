// The scenario runner's platform calls on Linux.
#include <fcntl.h>
#include <pthread.h>
#include <dlfcn.h>
#include <time.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/uio.h>
#include <signal.h>
#include <unistd.h>

#include <cstdio>

#include <atomic>
#include <memory>
#include <string>

#include "bench/host_platform.h"

namespace sim {

namespace {
int savedError = -1;

CrashReport crashReport = nullptr;

struct CrashSignal {
  int number;
  const char* what;
};
constexpr CrashSignal crashSignals[] = {
    {SIGSEGV, "an access violation (SIGSEGV): a read or write of memory the process may not touch"},
    {SIGBUS, "a bus error (SIGBUS): a read or write of memory that is not there"},
    {SIGFPE, "an arithmetic fault (SIGFPE): an integer division by zero"},
    {SIGILL, "an illegal instruction (SIGILL)"},
    {SIGABRT, "an abort (SIGABRT): abort(), a failed assertion or std::terminate"},
};

// The report is made on the crashed thread, by code that is not safe in a signal handler (it
// writes the trace, removes folders): an alarm ends a report that hangs, and a second crash
// inside it ends the process at once.
void onCrashSignal(int number, siginfo_t*, void*) {
  static std::atomic<bool> reporting{false};
  if (reporting.exchange(true)) ::_exit(128 + number);
  ::alarm(10);
  const char* what = "a crash";
  for (const CrashSignal& s : crashSignals)
    if (s.number == number) what = s.what;
  if (crashReport != nullptr) crashReport(what, 128 + number);
  ::_exit(128 + number);
}

void setImmutable(const std::string& path, bool on) {
  int fd = ::open(path.c_str(), O_RDONLY);
  if (fd < 0) return;
  int flags = 0;
  if (::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0) {
    flags = on ? flags | FS_IMMUTABLE_FL : flags & ~FS_IMMUTABLE_FL;
    ::ioctl(fd, FS_IOC_SETFLAGS, &flags);
  }
  ::close(fd);
}
}  // namespace

void startErrorCapture(const std::string& file) {
  std::fflush(stderr);
  int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_APPEND, 0644);
  savedError = ::dup(2);
  ::dup2(fd, 2);
  ::close(fd);
}

void stopErrorCapture() {
  if (savedError < 0) return;
  std::fflush(stderr);
  ::dup2(savedError, 2);
  ::close(savedError);
  savedError = -1;
}

bool setUnwritable(const std::string& path, bool unwritable) {
  if (!unwritable) setImmutable(path, false);
  ::chmod(path.c_str(), unwritable ? 0444 : 0644);
  // A mode does not stop root; the immutable flag does.
  if (unwritable && ::geteuid() == 0) setImmutable(path, true);
  if (!unwritable) return true;
  std::FILE* probe = std::fopen(path.c_str(), "r+b");
  if (probe != nullptr) std::fclose(probe);
  return probe == nullptr;
}

bool setRefusesNewFiles(const std::string& path, bool refuses) {
  if (!refuses) setImmutable(path, false);
  ::chmod(path.c_str(), refuses ? 0555 : 0755);
  // The immutable flag on a folder refuses new names even to root, and leaves the files in it
  // as writable as they were.
  if (refuses && ::geteuid() == 0) setImmutable(path, true);
  if (!refuses) return true;
  const std::string probe = path + "/.probe";
  const int fd = ::open(probe.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0644);
  if (fd < 0) return true;
  ::close(fd);
  ::unlink(probe.c_str());
  return false;
}

std::uint64_t processMemoryBytes() {
  std::FILE* statm = std::fopen("/proc/self/statm", "r");
  if (statm == nullptr) return 0;
  // The sixth field: the private data and stack mapped, touched or not.
  unsigned long long size = 0, resident = 0, shared = 0, text = 0, library = 0, data = 0;
  const int read = std::fscanf(statm, "%llu %llu %llu %llu %llu %llu", &size, &resident, &shared,
                               &text, &library, &data);
  std::fclose(statm);
  return read == 6 ? data * static_cast<std::uint64_t>(::sysconf(_SC_PAGESIZE)) : 0;
}

void endProcessNow() {
  ::kill(::getpid(), SIGKILL);
  ::_exit(137);
}

bool readOwnMemory(std::uint64_t address, void* into, std::size_t size) {
  iovec local{into, size};
  iovec remote{reinterpret_cast<void*>(static_cast<std::uintptr_t>(address)), size};
  return ::process_vm_readv(::getpid(), &local, 1, &remote, 1, 0) == static_cast<ssize_t>(size);
}

void crashStackForThisThread() {
  // One stack a thread, kept for the thread's life (a script's thread lives as long as its
  // coroutine), so that the handler runs even where the thread's own stack is used up.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
  return;  // the sanitizer keeps a stack of its own for its report
#endif
  thread_local std::unique_ptr<char[]> alternate;
  if (alternate) return;
  constexpr std::size_t size = 64 * 1024;
  alternate = std::make_unique<char[]>(size);
  stack_t stack{};
  stack.ss_sp = alternate.get();
  stack.ss_size = size;
  ::sigaltstack(&stack, nullptr);
}

void onCrash(CrashReport report) {
  crashReport = report;
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
  return;  // the sanitizer's own report of a fault says more
#endif
  crashStackForThisThread();
  struct sigaction action{};
  action.sa_sigaction = onCrashSignal;
  action.sa_flags = SA_SIGINFO | SA_ONSTACK;
  sigemptyset(&action.sa_mask);
  for (const CrashSignal& s : crashSignals) ::sigaction(s.number, &action, nullptr);
}

std::uint64_t wallClockMs() {
  timespec now{};
  ::clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<std::uint64_t>(now.tv_sec) * 1000 + static_cast<std::uint64_t>(now.tv_nsec) / 1000000;
}

std::string moduleNameOf(void* address) {
  Dl_info info{};
  if (::dladdr(address, &info) == 0 || info.dli_fname == nullptr) return "?";
  const std::string path = info.dli_fname;
  return path.substr(path.find_last_of('/') + 1);
}

struct Background {
  pthread_t thread;
  void (*tick)(void*);
  void* context;
  unsigned periodMs;
  std::atomic<bool> stop{false};
};

Background* startBackground(void (*tick)(void*), void* context, unsigned periodMs) {
  auto* b = new Background{{}, tick, context, periodMs};
  ::pthread_create(&b->thread, nullptr, [](void* self) -> void* {
    auto* me = static_cast<Background*>(self);
    while (!me->stop.load()) {
      ::usleep(me->periodMs * 1000);
      if (!me->stop.load()) me->tick(me->context);
    }
    return nullptr;
  }, b);
  return b;
}

void stopBackground(Background* b) {
  b->stop = true;
  ::pthread_join(b->thread, nullptr);
  delete b;
}

void* moduleBaseOf(const void* address) {
  Dl_info info{};
  return ::dladdr(address, &info) != 0 ? info.dli_fbase : nullptr;
}

}  // namespace sim
