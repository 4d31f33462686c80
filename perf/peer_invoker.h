// A native invoker the way script-hook mods commonly write one, for the benchmark's peer-style
// sides: invoke<R>(hash, args...) builds a context object for the call, pushes each argument
// through a generic push<T> that copies its bytes into a zeroed 64-bit slot, and reads the
// result slot back as R. Two contexts: one hands each slot to the host as it is pushed, the
// other buffers the slots and hands them over in a loop when the call is made.
#pragma once

#include <cstdint>
#include <cstring>

#include "interface/script_hook.h"

// A slot as these invokers make it: the argument's bytes, the rest zero.
template <typename T>
std::uint64_t slotOf(T value) {
  static_assert(sizeof(T) <= sizeof(std::uint64_t));
  std::uint64_t slot = 0;
  std::memcpy(&slot, &value, sizeof(T));
  return slot;
}

template <typename R>
R resultOf(const std::uint64_t* slot) {
  if constexpr (!std::is_void_v<R>) {
    R value;
    std::memcpy(&value, slot, sizeof(R));
    return value;
  }
}

// Each push goes to the host at once.
class ImmediateContext {
 public:
  explicit ImmediateContext(std::uint64_t hash) { nativeInit(hash); }
  template <typename T>
  void push(T value) {
    nativePush64(slotOf(value));
  }
  template <typename R>
  R call() {
    return resultOf<R>(nativeCall());
  }
};

// The slots are kept until the call, then handed over one by one.
class BufferedContext {
 public:
  explicit BufferedContext(std::uint64_t hash) : hash_(hash) {}
  template <typename T>
  void push(T value) {
    slots_[count_++] = slotOf(value);
  }
  template <typename R>
  R call() {
    nativeInit(hash_);
    for (std::uint32_t i = 0; i < count_; ++i) nativePush64(slots_[i]);
    return resultOf<R>(nativeCall());
  }

 private:
  std::uint64_t hash_;
  std::uint64_t slots_[32];
  std::uint32_t count_ = 0;
};

template <typename Context, typename R, typename... Args>
R invoke(std::uint64_t hash, Args... args) {
  Context context(hash);
  (context.push(args), ...);
  return context.template call<R>();
}
