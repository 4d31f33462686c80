// Every per-frame pass, audits included, and the game calls of both toggles run without a
// single heap allocation: the counting allocator sees every operator new and malloc.
#include <gtest/gtest.h>

#include <cstdlib>

#include <vector>

#include "perf/bench_cases.h"
#include "perf/counting_allocator.h"
#include "perf/null_game.h"

TEST(Allocation, NoPassOrToggleAllocates) {
  for (const BenchCase& c : benchCases()) {
    SCOPED_TRACE(c.name);
    c.setUp();
    const std::uint64_t before = heapAllocations();
    for (int i = 0; i < 100; ++i) c.sides[pluginSide](benchState());
    EXPECT_EQ(heapAllocations() - before, 0u);
    // And the case makes host calls at all (recorded after the count, as recording allocates).
    std::vector<nullgame::CallRecord> calls;
    c.setUp();
    nullgame::nullGame.recording = &calls;
    c.sides[pluginSide](benchState());
    nullgame::nullGame.recording = nullptr;
    EXPECT_FALSE(calls.empty()) << "the case made no host calls";
  }
}

TEST(Allocation, TheCounterSeesAllocations) {
  const std::uint64_t before = heapAllocations();
  int* volatile object = new int(1);
  delete object;
  EXPECT_EQ(heapAllocations() - before, 1u);
}
