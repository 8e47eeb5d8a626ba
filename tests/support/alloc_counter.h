#pragma once

// Counts the heap allocations of the program. Linking the raidline_alloc_counter
// library replaces the global operator new (and the operator delete that goes
// with it) for the whole program, so every allocation through new is counted,
// the standard library's included.

#include <cstdint>

namespace testsupport {

// Allocations made by every thread since the program started.
uint64_t Allocations();

// Allocations made by the calling thread since it started.
uint64_t ThreadAllocations();

}  // namespace testsupport
