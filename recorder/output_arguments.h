// The arguments the game writes through, by function, for the functions the public database
// types: what the recorder copies after a call, so that a replay can write the same bytes.
#pragma once

#include <cstdint>

namespace rec {

struct OutputArguments {
  std::uint64_t hash;
  const char* kinds;  // per argument slot: 'i' 4 bytes written there, 'v' a vector (24),
                      // 'a' an untyped one: the bytes of its first 256 the call changed; '.' none
  char result;        // 'v' a vector (three slots), 's' a text the game keeps, 0 one slot
};

// The function's row, or null when the game writes through none of its arguments.
const OutputArguments* outputArgumentsOf(std::uint64_t hash);

}  // namespace rec
