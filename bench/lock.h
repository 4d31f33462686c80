// The lock that guards the simulated host's tables, for std::lock_guard. The Windows build is
// compiled with the win32 thread model, whose C++ library has no std::mutex, so there it is a
// slim reader/writer lock taken exclusively; natively it is std::mutex.
#pragma once

#include <mutex>

#ifdef _WIN32
#include <windows.h>

namespace sim {
class Lock {
 public:
  void lock() { AcquireSRWLockExclusive(&lock_); }
  void unlock() { ReleaseSRWLockExclusive(&lock_); }

 private:
  SRWLOCK lock_ = SRWLOCK_INIT;
};
}  // namespace sim
#else
namespace sim {
using Lock = std::mutex;
}  // namespace sim
#endif
