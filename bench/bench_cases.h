// The benchmark cases: each the plug-in's own work for one frame or one toggle against the
// null game, beside a baseline that makes the same host calls as bare nativeInit /
// nativePush64 / nativeCall sequences with constant arguments, the least any implementation
// can do.
#pragma once

#include <cstdint>
#include <span>

struct BenchCase {
  const char* name;
  bool perFrame;      // runs every frame; a toggle runs once per key release
  void (*setUp)();    // puts the null game and the controller in the case's state
  void (*plugin)();   // one pass or toggle of the plug-in
  void (*baseline)(); // the same host calls, by hand
};

std::span<const BenchCase> benchCases();

// What the null game has been asked so far: the number of calls and a fold of each call's
// hash and slot count. The two sides of a case must leave the same marks.
struct NullGameMarks {
  std::uint64_t calls, trail;
};
NullGameMarks nullGameMarks();
void resetNullGameMarks();
