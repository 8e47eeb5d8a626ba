#include "support/alloc_counter.h"

#include <atomic>
#include <cstdlib>
#include <new>

namespace {

std::atomic<uint64_t> all{0};
thread_local uint64_t mine = 0;

}  // namespace

namespace testsupport {

uint64_t Allocations() { return all.load(std::memory_order_relaxed); }
uint64_t ThreadAllocations() { return mine; }

}  // namespace testsupport

// g++ 12 takes free() in a replaced operator delete for a mismatch with the
// replaced operator new; they are a matching pair.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

void* operator new(std::size_t n) {
  all.fetch_add(1, std::memory_order_relaxed);
  ++mine;
  if (void* p = std::malloc(n ? n : 1)) return p;
  throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
