// What the scenario runner needs of the platform it runs on: capturing the process's error
// stream, where the plug-in writes its error lines, and making a file unwritable. The native
// build implements it with POSIX calls, the Windows build with the C runtime and Win32.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace sim {

// From now on, everything written to the process's standard error goes to `file`.
void startErrorCapture(const std::string& file);

// Gives standard error back to where it went before.
void stopErrorCapture();

// Makes `path` unwritable (even for an administrator or root where the platform allows), or
// writable again. False when the platform cannot.
bool setUnwritable(const std::string& path, bool unwritable);

// Makes the folder `path` refuse new files while the files in it stay writable (root
// included where the platform allows), or accept them again. False when the platform cannot.
bool setRefusesNewFiles(const std::string& path, bool refuses);

// The process's private memory now, in bytes, touched or not: its data and stack mappings
// (under Windows, its committed private regions).
std::uint64_t processMemoryBytes();

// Copies `size` bytes at `address` of this process into `into`; false, touching nothing,
// where the memory cannot be read (so a value that is no pointer cannot fault the reader).
bool readOwnMemory(std::uint64_t address, void* into, std::size_t size);

// From now on a crash of the process (a fault signal natively, an exception nobody handles
// under Windows) calls `report` with what happened, the same words in both builds, and the
// exit status the run ends with: 128 and the signal's number, under Windows the number of the
// signal that matches the exception. The process ends after `report`, which must not return.
using CrashReport = void (*)(const char* what, int status);
void onCrash(CrashReport report);
// Gives the calling thread a stack of its own for the crash report, so that a stack overflow
// on it is reported too (natively; Windows reports one on the faulting stack's reserve).
void crashStackForThisThread();

// Milliseconds of a steady wall clock, for budgets; never the simulated clock.
std::uint64_t wallClockMs();

// The file name (without its folder) of the module that holds `address`; "?" when unknown.
std::string moduleNameOf(void* address);

// Calls `tick(context)` on a thread of its own every `periodMs` milliseconds until stopped
// (a watchdog); stopBackground waits for the thread to end.
struct Background;
Background* startBackground(void (*tick)(void*), void* context, unsigned periodMs);
void stopBackground(Background* background);

// The base address of the loaded module that holds `address`; null when none does.
void* moduleBaseOf(const void* address);

// Ends the process at once, as a kill or a crash would: no destructor, no flush, no
// atexit handler runs.
[[noreturn]] void endProcessNow();

}  // namespace sim
