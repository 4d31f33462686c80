// What both builds of the sim share of the file faults: the calls' names in the scenario
// language, and the installed fault hook.
#include <atomic>
#include <cstdint>
#include <iterator>
#include "bench/lock.h"

#include "bench/file_faults.h"

namespace sim {

namespace {
// Guards faultHook and is held only while the hook is copied or swapped, not while it runs, so a
// hook may itself make file calls that come back here.
sim::Lock hookLock;
FileFaultHook faultHook;
std::atomic<bool> hookInstalled{false};  // read at every file call, without the lock

const char* const callNames[] = {"open-read", "open-update", "create", "read",    "write",
                                 "set-size",  "flush",       "close",  "replace", "delete",
                                 "volume"};
// Checks the count alone. Names are looked up by enum value, so their order must be kept in step
// with FileCall by hand.
static_assert(std::size(callNames) == static_cast<std::size_t>(FileCall::count));
}  // namespace

// Nested scopes must end in reverse order, since each puts back the hook it found. An empty hook
// switches the faults off for its scope.
ScopedFileFaults::ScopedFileFaults(FileFaultHook hook) {
  layFaultsOverFileCalls();
  std::lock_guard<sim::Lock> guard(hookLock);
  previous = std::move(faultHook);
  faultHook = std::move(hook);
  hookInstalled = static_cast<bool>(faultHook);
}

ScopedFileFaults::~ScopedFileFaults() {
  std::lock_guard<sim::Lock> guard(hookLock);
  faultHook = std::move(previous);
  hookInstalled = static_cast<bool>(faultHook);
}

bool fileFaultsInstalled() { return hookInstalled.load(std::memory_order_relaxed); }

namespace {
std::atomic<std::uint64_t> activity{0};
}

std::uint64_t fileActivity() { return activity.load(); }
void noteFileActivity() { ++activity; }

bool fileCallFails(FileCall call, const std::string& path) {
  ++activity;
  FileFaultHook hook;
  {
    std::lock_guard<sim::Lock> guard(hookLock);
    // The copy keeps the callable alive if another thread swaps the hook during the call.
    hook = faultHook;
  }
  return hook && hook(call, path);
}

const char* fileCallName(FileCall call) { return callNames[static_cast<int>(call)]; }

// For an unknown name, call keeps its old value.
bool fileCallNamed(const std::string& name, FileCall& call) {
  for (int i = 0; i < static_cast<int>(FileCall::count); ++i) {
    if (name != callNames[i]) continue;
    call = static_cast<FileCall>(i);
    return true;
  }
  return false;
}

}  // namespace sim
