// Every per-frame pass, audits included, and the game calls of both toggles run without a
// single heap allocation: the counting allocator sees every operator new and malloc.
#include <gtest/gtest.h>

#include <cstdlib>

#include "bench/bench_cases.h"
#include "bench/counting_allocator.h"

TEST(Allocation, NoPassOrToggleAllocates) {
  for (const BenchCase& c : benchCases()) {
    SCOPED_TRACE(c.name);
    c.setUp();
    resetNullGameMarks();
    const std::uint64_t before = heapAllocations();
    for (int i = 0; i < 100; ++i) c.plugin();
    EXPECT_EQ(heapAllocations() - before, 0u);
    EXPECT_GT(nullGameMarks().calls, 0u) << "the case made no host calls";
  }
}

TEST(Allocation, TheCounterSeesAllocations) {
  const std::uint64_t before = heapAllocations();
  int* volatile object = new int(1);
  delete object;
  EXPECT_EQ(heapAllocations() - before, 1u);
}
