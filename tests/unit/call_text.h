// Helpers for asserting game-call sequences as the readable lines of sim::describe.
#pragma once

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "bench/game.h"
#include "bench/jenkins_hash.h"

namespace test {

inline std::vector<std::string> describedSince(std::size_t mark) {
  std::vector<std::string> lines;
  for (const sim::GameCall& c : sim::callsSince(mark)) lines.push_back(sim::describe(c));
  return lines;
}

inline std::string hex(std::uint32_t value) {
  char buffer[16];
  std::snprintf(buffer, sizeof buffer, "0x%08X", value);
  return buffer;
}

// The line sim::describe gives for hashName(name).
inline std::string hashed(const char* name) {
  return std::string("hashName(\"") + name + "\") -> " + hex(sim::jenkinsHash(name));
}

inline std::string h(const char* name) { return hex(sim::jenkinsHash(name)); }

// A piece's hash requests may come in any order among themselves, all before its apply call:
// sorts each piece's requests (two for the belt and the cup, whose drawables are fixed, three
// for the front cup) so that two traces compare equal whatever order each made them in.
inline std::vector<std::string> pieceRequestsSorted(std::vector<std::string> lines) {
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (!lines[i].starts_with("applyOutfitAssets(")) continue;
    const bool fixedDrawable = lines[i].find(", 0x527BDCF0,") != std::string::npos ||
                               lines[i].find(", 0x2A7EF979,") != std::string::npos;
    const std::size_t requests = fixedDrawable ? 2 : 3;
    if (i >= requests) std::sort(lines.begin() + static_cast<long>(i - requests), lines.begin() + static_cast<long>(i));
  }
  return lines;
}

}  // namespace test
