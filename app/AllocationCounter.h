#pragma once
// AllocationCounter: the program's global operator new counts every heap allocation it serves,
// per thread, so that the bot, the benches and the tests can tell the allocations of the frame
// loop from those of worker threads (music synthesis, art loading). A thread may also watch its
// own allocations through an observer (the benches and tests keep call stacks with it). Linking
// any user of allocationCount() brings the counting operators in.

#include <cstddef>
#include <cstdint>

namespace app {

// Heap allocations through operator new made so far on the calling thread.
std::uint64_t allocationCount();

// Called with the size of each allocation the calling thread makes while it is installed
// (nullptr removes it). Allocations the observer itself makes are counted but not observed.
using AllocationObserver = void (*)(std::size_t bytes);
void observeAllocations(AllocationObserver observer);

}  // namespace app
