// The null game: the eight host functions doing the least a host can do. Each call's hash and
// slots are stored, and nativeCall answers from a few fixed values, so what a benchmark
// measures beyond these functions is the caller's own work. While a recording is installed,
// every call is also written down whole, to prove that two sides made the same calls.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace nullgame {

inline constexpr std::size_t maxPieces = 128;
inline constexpr std::int32_t playerHandle = 1;
inline constexpr std::int32_t sidearmObject = 4242;
inline constexpr std::uint32_t sidearmHash = 0x169F59F7;

// One call as the game saw it: the hash, every slot pushed (an output address, which differs
// from side to side, as outputSlot), and the result it answered (0 for a call without one).
struct CallRecord {
  std::uint64_t hash;
  std::uint32_t pushed;
  std::uint64_t slots[17];
  std::uint64_t result;
  bool operator==(const CallRecord&) const = default;
};
inline constexpr std::uint64_t outputSlot = 0xFFFF'0000'0000'0000;

struct NullGame {
  std::uint64_t hash;
  std::uint64_t slots[32];
  std::uint32_t pushed;
  std::uint64_t result;
  std::int32_t clock;
  std::int32_t clockStepPerRead;  // 7 makes an audit due on every pass, 0 never
  std::int32_t pieceCount;
  std::uint32_t drawables[maxPieces];
  std::vector<CallRecord>* recording;  // null while measuring
};
extern NullGame nullGame;

// The null game's hash of a name is its address: unique per name and free to compute. Name
// tables are single objects, so the plug-in and the other sides pass the same addresses.
inline std::uint32_t nameHash(const char* name) {
  return static_cast<std::uint32_t>(reinterpret_cast<std::uintptr_t>(name));
}

}  // namespace nullgame
