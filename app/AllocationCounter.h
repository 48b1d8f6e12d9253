#pragma once
// AllocationCounter: the program's global operator new counts every heap allocation it serves
// (one relaxed atomic add each), so that the bot can report allocations per frame. Linking any
// user of allocationCount() brings the counting operators in.

#include <cstdint>

namespace app {

// Heap allocations through operator new since the program started, on every thread.
std::uint64_t allocationCount();

}  // namespace app
