// The counting allocator: replaces the global operator new and delete, and glibc's malloc
// family, forwarding to glibc's own allocator after counting. Under AddressSanitizer or
// ThreadSanitizer, which own malloc, only operator new is counted.
#include "perf/counting_allocator.h"

#include <atomic>
#include <cstdlib>
#include <new>

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define COUNT_MALLOC 0
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
#define COUNT_MALLOC 0
#endif
#endif
#ifndef COUNT_MALLOC
#define COUNT_MALLOC 1
#endif

namespace {
// Constant-initialized, so allocations made by static constructors in other files are counted too.
// The total only grows; callers compare two readings.
std::atomic<std::uint64_t> allocations{0};

// Relaxed order is enough: each increment is atomic, so threads lose no counts, and the counter
// guards no other data.
void count() { allocations.fetch_add(1, std::memory_order_relaxed); }
}  // namespace

std::uint64_t heapAllocations() { return allocations.load(std::memory_order_relaxed); }

#if COUNT_MALLOC
extern "C" {
// glibc's own entry points. The replacements below must call these, since calling malloc from
// malloc would recurse without end.
void* __libc_malloc(std::size_t);
void* __libc_calloc(std::size_t, std::size_t);
void* __libc_realloc(void*, std::size_t);
void* __libc_memalign(std::size_t, std::size_t);
void __libc_free(void*);

void* malloc(std::size_t size) {
  count();
  return __libc_malloc(size);
}
void* calloc(std::size_t n, std::size_t size) {
  count();
  return __libc_calloc(n, size);
}
// Each call counts as one allocation, even when the block is resized in place.
void* realloc(void* p, std::size_t size) {
  count();
  return __libc_realloc(p, size);
}
void free(void* p) { __libc_free(p); }
}
// Goes past the malloc above, which would count each operator new a second time.
#define RAW_ALLOCATE(size) __libc_malloc(size)
#define RAW_ALIGNED(align, size) __libc_memalign(align, size)
#define RAW_FREE(p) __libc_free(p)
#else
#define RAW_ALLOCATE(size) std::malloc(size)
// Rounds the size up to a multiple of the alignment, as aligned_alloc may require: 20 bytes at
// alignment 16 give (20 + 15) / 16 * 16 = 32.
#define RAW_ALIGNED(align, size) std::aligned_alloc(align, ((size) + (align) - 1) / (align) * (align))
#define RAW_FREE(p) std::free(p)
#endif

namespace {
void* allocate(std::size_t size) {
  count();
  // operator new must return a non-null pointer even for zero bytes, so one byte is requested and
  // null can only mean failure.
  void* p = RAW_ALLOCATE(size == 0 ? 1 : size);
  if (p == nullptr) throw std::bad_alloc();
  return p;
}
void* allocateAligned(std::size_t size, std::align_val_t align) {
  count();
  void* p = RAW_ALIGNED(static_cast<std::size_t>(align), size == 0 ? 1 : size);
  if (p == nullptr) throw std::bad_alloc();
  return p;
}
}  // namespace

void* operator new(std::size_t size) { return allocate(size); }
void* operator new[](std::size_t size) { return allocate(size); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
  // The exception must not leave a noexcept function, so failure becomes null; the attempt has
  // been counted by then.
  try { return allocate(size); } catch (...) { return nullptr; }
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
  try { return allocate(size); } catch (...) { return nullptr; }
}
void* operator new(std::size_t size, std::align_val_t align) { return allocateAligned(size, align); }
void* operator new[](std::size_t size, std::align_val_t align) { return allocateAligned(size, align); }
// All forms of delete end in the same free, which takes plain and aligned blocks alike, so size
// and alignment are ignored.
void operator delete(void* p) noexcept { RAW_FREE(p); }
void operator delete[](void* p) noexcept { RAW_FREE(p); }
void operator delete(void* p, std::size_t) noexcept { RAW_FREE(p); }
void operator delete[](void* p, std::size_t) noexcept { RAW_FREE(p); }
void operator delete(void* p, std::align_val_t) noexcept { RAW_FREE(p); }
void operator delete[](void* p, std::align_val_t) noexcept { RAW_FREE(p); }
void operator delete(void* p, std::size_t, std::align_val_t) noexcept { RAW_FREE(p); }
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept { RAW_FREE(p); }
