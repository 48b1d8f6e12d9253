#pragma once
// AllocationTrace: the calling thread's heap allocations over chosen stretches of a run (the
// frames a bench times, the steady frames a test plays), counted through the program's counting
// operator new and, when asked, with the call stack of each, so that a report can name the most
// frequent call sites (addr2line on the program, dynamic symbols for shared libraries).

#include <cstddef>
#include <string>

namespace app::heap {

// Counts this thread's allocations from now on, keeping their call stacks too when stacks is
// true. Keeping a stack costs far more than the allocation: time a stretch without stacks.
void start(bool stacks);
// Stops counting (the figures so far are kept).
void stop();
// Forgets the figures and the stacks kept.
void clear();
// Allocations and bytes counted since the last clear().
long long allocations();
long long bytes();
// The most frequent call sites of the kept stacks, at most top lines, each as its number of
// allocations divided by frames, then the first functions of ours up the stack and the library
// routine that allocated.
std::string sites(int frames, int top);

}  // namespace app::heap
