// The null game: the eight host functions doing the least a host can do. Each call's hash and
// slots are stored, and nativeCall answers from a few fixed values, so what a benchmark
// measures beyond these functions is the caller's own work.
#pragma once

#include <cstddef>
#include <cstdint>

namespace nullgame {

inline constexpr std::size_t maxPieces = 128;
inline constexpr std::int32_t playerHandle = 1;
inline constexpr std::int32_t sidearmObject = 4242;
inline constexpr std::uint32_t sidearmHash = 0x169F59F7;

struct NullGame {
  std::uint64_t hash;
  std::uint64_t slots[32];
  std::uint32_t pushed;
  std::uint64_t result;
  std::int32_t clock;
  std::int32_t clockStepPerRead;  // 7 makes an audit due on every pass, 0 never
  std::int32_t pieceCount;
  std::uint32_t drawables[maxPieces];
  std::uint64_t calls;  // nativeCall count
  std::uint64_t trail;  // folds every call's hash and slot count: equal trails, equal calls
};
extern NullGame nullGame;

// The null game's hash of a name is its address: unique per name and free to compute. Name
// tables are single objects, so the plug-in and the baselines pass the same addresses.
inline std::uint32_t nameHash(const char* name) {
  return static_cast<std::uint32_t>(reinterpret_cast<std::uintptr_t>(name));
}

}  // namespace nullgame
