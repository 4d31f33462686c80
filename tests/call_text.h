// Helpers for asserting game-call sequences as the readable lines of sim::describe.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

#include "sim/game.h"
#include "sim/jenkins_hash.h"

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

}  // namespace test
