// The recorder's core: every host function forwarded to the real script hook unchanged, and what
// passed through it kept as records in memory, for a writer off the game's thread to turn into
// the recording's lines. The same code natively (its tests and its cost) and in the recording
// ScriptHookRDR2.dll, whose Windows side (recorder_win32.cpp) is the seam below.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "interface/script_hook_all.h"

namespace rec {

// The real script hook's functions, as the recorder found them.
struct RealHook {
  void (*scriptRegister)(HINSTANCE, void (*)()) = nullptr;
  void (*scriptRegisterAdditionalThread)(HINSTANCE, void (*)()) = nullptr;
  void (*scriptUnregisterModule)(HINSTANCE) = nullptr;
  void (*scriptUnregisterBody)(void (*)()) = nullptr;
  void (*scriptWait)(DWORD) = nullptr;
  void (*keyboardHandlerRegister)(KeyboardCallback) = nullptr;
  void (*keyboardHandlerUnregister)(KeyboardCallback) = nullptr;
  void (*nativeInit)(std::uint64_t) = nullptr;
  void (*nativePush64)(std::uint64_t) = nullptr;
  std::uint64_t* (*nativeCall)() = nullptr;
  std::uint64_t* (*getGlobalPtr)(int) = nullptr;
  int (*worldGetAllPeds)(int*, int) = nullptr;
  int (*worldGetAllVehicles)(int*, int) = nullptr;
  int (*worldGetAllObjects)(int*, int) = nullptr;
  int (*worldGetAllPickups)(int*, int) = nullptr;
  BYTE* (*getScriptHandleBaseAddress)(int) = nullptr;
  eGameVersion (*getGameVersion)() = nullptr;
};

// What the core asks of the platform.
struct Seam {
  RealHook hook;
  // The module `address` lies in: its extent and its file's name (the name alone, no folder).
  bool (*moduleAt)(std::uintptr_t address, std::uintptr_t& begin, std::uintptr_t& end, char* name,
                   std::size_t nameSize) = nullptr;
  // The running script context (the fiber a script runs on, else the thread).
  std::uint64_t (*contextKey)() = nullptr;
  // Milliseconds since the recording began, for the keyboard messages.
  std::uint64_t (*nowMs)() = nullptr;
  // Whether `bytes` bytes at `address` may be read.
  bool (*readable)(const void* address, std::size_t bytes) = nullptr;
  // Whether a slot's value is an address in the process; asked by the writer, off the game's
  // thread, of every argument slot it writes.
  bool (*isAddress)(std::uint64_t value) = nullptr;
};

// Each of the two halves the records are kept in: one fills while the writer empties the other.
constexpr std::size_t halfBytes = std::size_t{2} << 20;

// Starts recording through `seam` (kept by the core). Until then, and after a stop, the
// forwarding goes on and nothing is kept.
void startRecording(const Seam& seam);
// Stops recording for good: `why` becomes the recording's last line and the log's. The first
// reason given is the one kept.
void stopRecording(const char* why);
bool recording();
// The reason recording stopped, empty while it goes on.
std::string stopReason();

// The records kept since the last call, as the recording's text lines; the writer's one call,
// off the game's thread. Empty when there is nothing new.
void takeLines(std::string& into);

// The forwarded host functions; `caller` is the return address of the plug-in's call.
void scriptRegister(const void* caller, HINSTANCE module, void (*body)());
void scriptRegisterAdditionalThread(const void* caller, HINSTANCE module, void (*body)());
void scriptUnregisterModule(const void* caller, HINSTANCE module);
void scriptUnregisterBody(const void* caller, void (*body)());
void scriptWait(const void* caller, DWORD ms);
void keyboardHandlerRegister(const void* caller, KeyboardCallback handler);
void keyboardHandlerUnregister(const void* caller, KeyboardCallback handler);
void nativeInit(std::uint64_t hash);
void nativePush64(std::uint64_t slot);
std::uint64_t* nativeCall(const void* caller);
std::uint64_t* getGlobalPtr(const void* caller, int index);
int worldGetAll(const void* caller, int kind, int* handles, int size);  // kind: 0 peds .. 3 pickups
BYTE* getScriptHandleBaseAddress(const void* caller, int handle);
eGameVersion getGameVersion(const void* caller);

// The recording's first line, which names its form.
constexpr const char* recordingHeader = "# Quorvantellisade recording 1: the game calls of the plug-ins behind the recorder\n";

}  // namespace rec
