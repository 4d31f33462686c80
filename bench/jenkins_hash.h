// The game's name hash as the simulated game computes it: Jenkins' one-at-a-time hash over
// the lower-cased ASCII name.
#pragma once

#include <cstdint>
#include <string_view>

namespace sim {

constexpr std::uint32_t jenkinsHash(std::string_view name) {
  std::uint32_t h = 0;
  for (char c : name) {
    unsigned char u = static_cast<unsigned char>(c);
    if (u >= 'A' && u <= 'Z') u = static_cast<unsigned char>(u - 'A' + 'a');
    h += u;
    h += h << 10;
    h ^= h >> 6;
  }
  h += h << 3;
  h ^= h >> 11;
  h += h << 15;
  return h;
}

}  // namespace sim
