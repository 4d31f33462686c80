// The recorder's core: forwarding, and the records kept of what passed. A game thread only
// copies a record into the filling half under a lock held for that copy alone; the writer takes
// the half whole and makes the lines. A half that is full stops the recording rather than wait.
#include "recorder/recording.h"

#include <atomic>
#include <cstring>
#include <mutex>

#include "recorder/output_arguments.h"
#include "recorder/record_text.h"

namespace rec {

namespace {

// A lock held for one copy: a game thread never sleeps on it, the writer's swap is as short.
class SpinLock {
 public:
  void lock() {
    while (held.test_and_set(std::memory_order_acquire)) {
    }
  }
  void unlock() { held.clear(std::memory_order_release); }

 private:
  std::atomic_flag held = ATOMIC_FLAG_INIT;
};

struct Half {
  alignas(8) unsigned char bytes[halfBytes];
  std::size_t used = 0;
};

// A module the calls came from, and a script context, each known by a small number.
struct ModuleSpan {
  std::uintptr_t begin = 0, end = 0;
};
constexpr std::size_t maxModules = 256, maxContexts = 256;

struct State {
  Seam seam{};
  std::atomic<bool> on{false};
  SpinLock lock;  // the halves, the tables' growth, the stop reason
  Half halves[2];
  int filling = 0;
  ModuleSpan modules[maxModules];
  std::atomic<std::size_t> moduleCount{0};
  std::uint64_t contexts[maxContexts] = {};
  std::atomic<std::size_t> contextCount{0};
  std::string stopped;
  std::atomic<bool> keysObserved{false};
};

State& state() {
  static State* s = new State;  // lives as long as the process: the game may call in at exit
  return *s;
}

// The call being made on this thread: its hash and slots, from nativeInit to nativeCall.
struct CallInProgress {
  std::uint64_t hash = 0;
  std::uint32_t pushed = 0;
  std::uint64_t slots[maxKeptSlots] = {};
  // Behind each untyped pointer argument, its bytes before the call, to find what it changed.
  const OutputArguments* outputs = nullptr;
  unsigned char before[maxOutputs][untypedWindow];
  std::uint16_t looked[maxOutputs] = {};  // the bytes readable there (0: none looked at)
};
thread_local CallInProgress current;

void append(const void* record, std::size_t bytes) {
  State& s = state();
  s.lock.lock();
  Half& half = s.halves[s.filling];
  if (half.used + bytes > halfBytes) {
    s.lock.unlock();
    stopRecording("the recording's writer fell behind the game, so recording stopped rather than hold a frame");
    return;
  }
  std::memcpy(half.bytes + half.used, record, bytes);
  half.used += bytes;
  s.lock.unlock();
}

// The module's number (from 1), the module first named in the recording when it is new; 0
// when the platform knows no module there.
std::uint16_t moduleOf(const void* address) {
  State& s = state();
  const auto at = reinterpret_cast<std::uintptr_t>(address);
  const std::size_t known = s.moduleCount.load(std::memory_order_acquire);
  for (std::size_t i = 0; i < known; ++i)
    if (at >= s.modules[i].begin && at < s.modules[i].end) return static_cast<std::uint16_t>(i + 1);
  ModuleSpan span;
  Record<maxNameBytes> named{RecordKind::moduleName};
  char* name = reinterpret_cast<char*>(named.payload);
  if (s.seam.moduleAt == nullptr || !s.seam.moduleAt(at, span.begin, span.end, name, maxNameBytes)) return 0;
  s.lock.lock();
  std::size_t n = s.moduleCount.load(std::memory_order_relaxed);
  for (std::size_t i = 0; i < n; ++i)
    if (s.modules[i].begin == span.begin) {
      s.lock.unlock();
      return static_cast<std::uint16_t>(i + 1);
    }
  if (n == maxModules) {
    s.lock.unlock();
    return 0;
  }
  s.modules[n] = span;
  s.moduleCount.store(n + 1, std::memory_order_release);
  s.lock.unlock();
  named.head.module = static_cast<std::uint16_t>(n + 1);
  named.setPayloadBytes(std::strlen(name) + 1);
  append(&named, named.head.bytes);
  return static_cast<std::uint16_t>(n + 1);
}

std::uint16_t contextOfCaller() {
  State& s = state();
  const std::uint64_t key = s.seam.contextKey != nullptr ? s.seam.contextKey() : 0;
  const std::size_t known = s.contextCount.load(std::memory_order_acquire);
  for (std::size_t i = 0; i < known; ++i)
    if (s.contexts[i] == key) return static_cast<std::uint16_t>(i + 1);
  s.lock.lock();
  const std::size_t n = s.contextCount.load(std::memory_order_relaxed);
  std::uint16_t id = 0;
  if (n < maxContexts) {
    s.contexts[n] = key;
    s.contextCount.store(n + 1, std::memory_order_release);
    id = static_cast<std::uint16_t>(n + 1);
  }
  s.lock.unlock();
  return id;
}

// A record of `kind` from the caller's module and context, with up to two 32-bit words.
void note(RecordKind kind, const void* moduleAddress, bool withContext, std::uint32_t a = 0, std::uint32_t b = 0) {
  if (!recording()) return;
  Record<8> r{kind};
  r.head.module = moduleOf(moduleAddress);
  r.head.context = withContext ? contextOfCaller() : 0;
  std::memcpy(r.payload, &a, 4);
  std::memcpy(r.payload + 4, &b, 4);
  r.setPayloadBytes(8);
  append(&r, r.head.bytes);
}

void keyObserved(DWORD key, WORD repeats, BYTE scanCode, BOOL isExtended, BOOL isWithAlt, BOOL wasDownBefore,
                 BOOL isUpNow) {
  if (!recording()) return;
  KeyRecord k;
  k.ms = state().seam.nowMs != nullptr ? state().seam.nowMs() : 0;
  k.key = key;
  k.repeats = repeats;
  k.scanCode = scanCode;
  k.flags = static_cast<std::uint8_t>((isExtended ? 1 : 0) | (isWithAlt ? 2 : 0) | (wasDownBefore ? 4 : 0) |
                                      (isUpNow ? 8 : 0));
  Record<sizeof(KeyRecord)> r{RecordKind::key};
  std::memcpy(r.payload, &k, sizeof k);
  r.setPayloadBytes(sizeof k);
  append(&r, r.head.bytes);
}

void recordCall(const void* caller, const std::uint64_t* result) {
  CallInProgress& c = current;
  CallRecord r;
  r.head.module = moduleOf(caller);
  r.head.context = contextOfCaller();
  r.call.hash = c.hash;
  r.call.pushed = c.pushed;
  const std::uint32_t kept = c.pushed < maxKeptSlots ? c.pushed : maxKeptSlots;
  std::memcpy(r.call.slots, c.slots, kept * sizeof(std::uint64_t));
  const OutputArguments* outputs = c.outputs;
  r.call.resultSlots = static_cast<std::uint8_t>(result == nullptr ? 0 : outputs != nullptr && outputs->result == 'v' ? 3 : 1);
  if (result != nullptr) std::memcpy(r.call.result, result, r.call.resultSlots * sizeof(std::uint64_t));
  std::size_t bytes = sizeof(RecordHead) + offsetof(CallPayload, outputs);
  if (outputs != nullptr) {
    std::uint32_t untyped = 0;
    for (std::uint32_t i = 0; i < kept && outputs->kinds[i] != '\0'; ++i) {
      const char kind = outputs->kinds[i];
      const std::size_t size = kind == 'v' ? 24 : kind == 'i' ? 4 : 0;
      const auto* at = reinterpret_cast<const unsigned char*>(static_cast<std::uintptr_t>(c.slots[i]));
      if (kind == 'a' && untyped < maxOutputs) {
        // The run of bytes the call changed, first to last, of those looked at before it.
        const std::uint16_t looked = c.looked[untyped];
        const unsigned char* was = c.before[untyped++];
        std::size_t first = 0, last = looked;
        while (first < looked && was[first] == at[first]) ++first;
        while (last > first && was[last - 1] == at[last - 1]) --last;
        if (first == last || r.call.outputCount == maxOutputs) continue;
        OutputBytes& o = r.call.outputs[r.call.outputCount++];
        o.slot = static_cast<std::uint8_t>(i);
        o.offset = static_cast<std::uint16_t>(first);
        o.size = static_cast<std::uint16_t>(last - first);
        std::memcpy(o.bytes, at + first, last - first);
        continue;
      }
      if (size == 0 || at == nullptr || r.call.outputCount == maxOutputs) continue;
      if (state().seam.readable != nullptr && !state().seam.readable(at, size)) continue;
      OutputBytes& o = r.call.outputs[r.call.outputCount++];
      o.slot = static_cast<std::uint8_t>(i);
      o.size = static_cast<std::uint16_t>(size);
      std::memcpy(o.bytes, at, size);
    }
    bytes += r.call.outputCount * sizeof(OutputBytes);
    // A text result: its characters, which a replay gives back, copied while readable.
    const char* text = result != nullptr ? reinterpret_cast<const char*>(static_cast<std::uintptr_t>(result[0])) : nullptr;
    if (outputs->result == 's' && text != nullptr) {
      char* into = reinterpret_cast<char*>(&r) + bytes;
      std::size_t n = 0;
      while (n + 1 < maxResultText && (state().seam.readable == nullptr || state().seam.readable(text + n, 1)) &&
             text[n] != '\0') {
        into[n] = text[n];
        ++n;
      }
      into[n] = '\0';
      r.call.resultIsText = 1;
      bytes += (n + 1 + 7) & ~std::size_t{7};
    }
  }
  r.head.kind = static_cast<std::uint16_t>(RecordKind::call);
  r.head.bytes = static_cast<std::uint16_t>(bytes);
  append(&r, bytes);
}

}  // namespace

void startRecording(const Seam& seam) {
  State& s = state();
  s.seam = seam;
  s.on.store(true, std::memory_order_release);
}

void stopRecording(const char* why) {
  State& s = state();
  s.lock.lock();
  if (s.stopped.empty()) s.stopped = why;
  s.lock.unlock();
  s.on.store(false, std::memory_order_release);
}

bool recording() { return state().on.load(std::memory_order_relaxed); }

std::string stopReason() {
  State& s = state();
  s.lock.lock();
  std::string why = s.stopped;
  s.lock.unlock();
  return why;
}

void takeLines(std::string& into) {
  State& s = state();
  s.lock.lock();
  Half& full = s.halves[s.filling];
  s.filling ^= 1;
  s.lock.unlock();
  appendLines(full.bytes, full.used, into, s.seam.isAddress);
  full.used = 0;
}

void scriptRegister(const void*, HINSTANCE module, void (*body)()) {
  note(RecordKind::script, module, false);
  state().seam.hook.scriptRegister(module, body);
}

void scriptRegisterAdditionalThread(const void*, HINSTANCE module, void (*body)()) {
  note(RecordKind::thread, module, false);
  state().seam.hook.scriptRegisterAdditionalThread(module, body);
}

void scriptUnregisterModule(const void*, HINSTANCE module) {
  note(RecordKind::unregisterModule, module, false);
  state().seam.hook.scriptUnregisterModule(module);
}

void scriptUnregisterBody(const void* caller, void (*body)()) {
  note(RecordKind::unregisterBody, caller, false);
  state().seam.hook.scriptUnregisterBody(body);
}

void scriptWait(const void* caller, DWORD ms) {
  note(RecordKind::wait, caller, true, ms);
  state().seam.hook.scriptWait(ms);
}

void keyboardHandlerRegister(const void* caller, KeyboardCallback handler) {
  State& s = state();
  note(RecordKind::keyboard, caller, false);
  // The recorder's own handler, registered once before the first of the plug-ins', sees
  // every keyboard message they see, and first.
  if (!s.keysObserved.exchange(true)) s.seam.hook.keyboardHandlerRegister(keyObserved);
  s.seam.hook.keyboardHandlerRegister(handler);
}

void keyboardHandlerUnregister(const void* caller, KeyboardCallback handler) {
  note(RecordKind::keyboardOff, caller, false);
  state().seam.hook.keyboardHandlerUnregister(handler);
}

void nativeInit(std::uint64_t hash) {
  CallInProgress& c = current;
  c.hash = hash;
  c.pushed = 0;
  state().seam.hook.nativeInit(hash);
}

void nativePush64(std::uint64_t slot) {
  CallInProgress& c = current;
  if (c.pushed < maxKeptSlots) c.slots[c.pushed] = slot;
  ++c.pushed;
  state().seam.hook.nativePush64(slot);
}

// Before a call of a function with untyped pointer arguments, what lies behind each, so that
// what the game changed there can be told after it.
void lookBehindUntyped(CallInProgress& c) {
  const OutputArguments* outputs = c.outputs;
  std::uint32_t untyped = 0;
  const std::uint32_t kept = c.pushed < maxKeptSlots ? c.pushed : maxKeptSlots;
  for (std::uint32_t i = 0; i < kept && outputs->kinds[i] != '\0' && untyped < maxOutputs; ++i) {
    if (outputs->kinds[i] != 'a') continue;
    const auto* at = reinterpret_cast<const unsigned char*>(static_cast<std::uintptr_t>(c.slots[i]));
    std::size_t n = at == nullptr ? 0 : untypedWindow;
    while (n > 0 && state().seam.readable != nullptr && !state().seam.readable(at, n)) n = n > 8 ? n / 2 : 0;
    c.looked[untyped] = static_cast<std::uint16_t>(n);
    if (n > 0) std::memcpy(c.before[untyped], at, n);
    ++untyped;
  }
}

std::uint64_t* nativeCall(const void* caller) {
  CallInProgress& c = current;
  c.outputs = recording() ? outputArgumentsOf(c.hash) : nullptr;
  if (c.outputs != nullptr && std::strchr(c.outputs->kinds, 'a') != nullptr) lookBehindUntyped(c);
  std::uint64_t* result = state().seam.hook.nativeCall();
  if (recording()) recordCall(caller, result);
  return result;
}

std::uint64_t* getGlobalPtr(const void* caller, int index) {
  std::uint64_t* global = state().seam.hook.getGlobalPtr(index);
  if (!recording()) return global;
  // What the global holds as the plug-in gets it, so that a replay can hold the same.
  GlobalRecord r;
  r.head.module = moduleOf(caller);
  r.head.context = contextOfCaller();
  r.global.index = index;
  r.global.held = global != nullptr && (state().seam.readable == nullptr || state().seam.readable(global, 8)) ? 1 : 0;
  if (r.global.held != 0) std::memcpy(&r.global.value, global, 8);
  append(&r, r.head.bytes);
  return global;
}

int worldGetAll(const void* caller, int kind, int* handles, int size) {
  const RealHook& h = state().seam.hook;
  int (*const real[4])(int*, int) = {h.worldGetAllPeds, h.worldGetAllVehicles, h.worldGetAllObjects,
                                     h.worldGetAllPickups};
  const int count = real[kind & 3](handles, size);
  if (!recording()) return count;
  PoolRecord r;
  r.head.module = moduleOf(caller);
  r.head.context = contextOfCaller();
  r.pool.kind = static_cast<std::uint32_t>(kind & 3);
  r.pool.size = size;
  r.pool.count = count;
  const int kept = handles == nullptr || count <= 0 ? 0 : count < size ? count : size;
  r.pool.kept = kept < maxPoolHandles ? kept : maxPoolHandles;
  if (r.pool.kept > 0) std::memcpy(r.pool.handles, handles, static_cast<std::size_t>(r.pool.kept) * sizeof(int));
  const std::size_t bytes = sizeof(RecordHead) + offsetof(PoolPayload, handles) +
                            static_cast<std::size_t>(r.pool.kept) * sizeof(int);
  r.head.bytes = static_cast<std::uint16_t>((bytes + 7) & ~std::size_t{7});
  append(&r, r.head.bytes);
  return count;
}

BYTE* getScriptHandleBaseAddress(const void* caller, int handle) {
  BYTE* base = state().seam.hook.getScriptHandleBaseAddress(handle);
  note(RecordKind::baseAddress, caller, true, static_cast<std::uint32_t>(handle), base != nullptr ? 1 : 0);
  return base;
}

eGameVersion getGameVersion(const void* caller) {
  const eGameVersion version = state().seam.hook.getGameVersion();
  note(RecordKind::gameVersion, caller, true, static_cast<std::uint32_t>(version));
  return version;
}

}  // namespace rec
