// Counts every heap allocation of the program it is linked into: operator new in all its
// forms, malloc, calloc and realloc. Link counting_allocator.cpp to turn it on.
#pragma once

#include <cstdint>

std::uint64_t heapAllocations();
