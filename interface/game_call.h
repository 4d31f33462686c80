// The one generic invoker: a game-function hash and typed arguments become the host's
// nativeInit / nativePush64 / nativeCall sequence, and the result slot is read back as the
// type the caller asks for.
#pragma once

#include <bit>
#include <cstdint>
#include <type_traits>

#include "interface/script_hook.h"

// A 32-bit integer travels zero-extended in its 64-bit slot, never sign-extended: -1 is
// 0x00000000FFFFFFFF.
constexpr std::uint64_t packArgument(std::int32_t value) {
  return static_cast<std::uint32_t>(value);
}
constexpr std::uint64_t packArgument(std::uint32_t value) { return value; }

// A float travels as its IEEE-754 single-precision bits in the low half.
constexpr std::uint64_t packArgument(float value) { return std::bit_cast<std::uint32_t>(value); }

// A name travels as the address of its first character; an output integer as its address.
inline std::uint64_t packArgument(const char* name) {
  return reinterpret_cast<std::uintptr_t>(name);
}
inline std::uint64_t packArgument(std::int32_t* output) {
  return reinterpret_cast<std::uintptr_t>(output);
}
inline std::uint64_t packArgument(std::uint32_t* output) {
  return reinterpret_cast<std::uintptr_t>(output);
}
// An array the game fills, each element in an 8-byte slot of its own (a size, then handles),
// travels as its address.
inline std::uint64_t packArgument(std::int64_t* array) {
  return reinterpret_cast<std::uintptr_t>(array);
}
inline std::uint64_t packArgument(std::uint64_t* array) {
  return reinterpret_cast<std::uintptr_t>(array);
}

// Any other output the game fills (a float, a flag, a struct it writes, such as the vector
// below) travels as its address too; the type pointed to is the caller's to get right.
template <typename Output>
inline std::uint64_t packArgument(Output* output) {
  static_assert(!std::is_const_v<Output> && std::is_trivially_copyable_v<Output>,
                "an output is a plain value or struct the game can write");
  return reinterpret_cast<std::uintptr_t>(output);
}

// A three-float vector result: the game writes each float in the low half of its own 8-byte
// slot, the first in the result slot and the others in the two slots after it.
struct GameVector {
  float x, y, z;
};

// A vector the game writes through a pointer argument, laid out as it writes one: each float
// in the low half of its own 8-byte slot.
struct GameVectorOutput {
  alignas(8) float x;
  alignas(8) float y;
  alignas(8) float z;
};
static_assert(sizeof(GameVectorOutput) == 24, "a vector output is three 8-byte slots");

// Reads the result slot as the type the caller asks for: a 32-bit integer or hash as the
// slot's low half, a flag as whether the low half is not zero (the game's BOOL is 32 bits,
// and the high half is not its), a float as the bits of the low half (never converted from
// the integer), a 64-bit integer as the whole slot, a vector from three slots, text as the
// whole slot's pointer.
template <typename Result>
Result readResult(const std::uint64_t* slot) {
  if constexpr (std::is_same_v<Result, float>) {
    return std::bit_cast<float>(static_cast<std::uint32_t>(*slot));
  } else if constexpr (std::is_same_v<Result, GameVector>) {
    return {readResult<float>(slot), readResult<float>(slot + 1), readResult<float>(slot + 2)};
  } else if constexpr (std::is_same_v<Result, const char*>) {
    return reinterpret_cast<const char*>(static_cast<std::uintptr_t>(*slot));  // a whole pointer
  } else if constexpr (std::is_same_v<Result, bool>) {
    return static_cast<std::uint32_t>(*slot) != 0;
  } else if constexpr (std::is_integral_v<Result> && sizeof(Result) == 8) {
    return static_cast<Result>(*slot);
  } else {
    static_assert(
        std::is_integral_v<Result> && sizeof(Result) == 4,
        "game results are read as bool, 32- or 64-bit integers, floats, GameVector or text");
    return static_cast<Result>(static_cast<std::uint32_t>(*slot));
  }
}

// Calls the game function `hash` with `args`, one slot each, in order. Every argument is
// evaluated before nativeInit, so a nested game call completes before this one begins.
// Result is void, bool, std::int32_t, std::uint32_t, std::int64_t, std::uint64_t, float,
// GameVector or const char*.
template <typename Result, typename... Args>
Result gameCall(std::uint64_t hash, Args... args) {
  static_assert(sizeof...(Args) <= 17, "the host takes at most 17 argument slots");
  nativeInit(hash);
  (nativePush64(packArgument(args)), ...);
  std::uint64_t* result = nativeCall();
  if constexpr (std::is_void_v<Result>) {
    (void)result;
  } else {
    return readResult<Result>(result);
  }
}
