// The program's allocation counter: each thread counts its own allocations, so the frame loop's
// figures leave out worker threads (music synthesis, art loading); an observer sees the sizes
// of its own thread's allocations only, and the trace names where they were made.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "app/AllocationCounter.h"
#include "app/AllocationTrace.h"

namespace {

std::vector<std::size_t>* seen = nullptr;
void remember(std::size_t n) {
    seen->push_back(n);
}

// Keeps the compiler from dropping an allocation it can see is unused.
void use(void* p) {
    asm volatile("" : : "g"(p) : "memory");
}

__attribute__((noinline)) void allocateThree() {
    for (int i = 0; i < 3; ++i) {
        auto p = std::make_unique<char[]>(48);
        use(p.get());
    }
}

TEST(AllocationCounterTest, EachThreadCountsOnlyItsOwnAllocations) {
    const std::uint64_t before = app::allocationCount();
    std::uint64_t workerCount = 0;
    std::thread worker([&] {
        const std::uint64_t start = app::allocationCount();
        for (int i = 0; i < 100; ++i) {
            auto p = std::make_unique<int>(i);
            use(p.get());
        }
        workerCount = app::allocationCount() - start;
    });
    worker.join();
    EXPECT_EQ(workerCount, 100u);
    const std::uint64_t mid = app::allocationCount();
    allocateThree();
    EXPECT_EQ(app::allocationCount() - mid, 3u);
    EXPECT_LT(mid - before, 10u) << "the worker's hundred are not this thread's";
}

TEST(AllocationCounterTest, AnObserverSeesItsThreadsAllocationSizes) {
    std::vector<std::size_t> sizes;
    sizes.reserve(64);
    seen = &sizes;
    app::observeAllocations(remember);
    {
        auto p = std::make_unique<char[]>(200);
        use(p.get());
        std::thread other([] {
            auto q = std::make_unique<char[]>(300);
            use(q.get());
        });
        other.join();
    }
    app::observeAllocations(nullptr);
    seen = nullptr;
    EXPECT_NE(std::find(sizes.begin(), sizes.end(), 200u), sizes.end());
    EXPECT_EQ(std::find(sizes.begin(), sizes.end(), 300u), sizes.end()) << "another thread's allocation";
}

TEST(AllocationCounterTest, TheTraceCountsAndNamesTheSitesOfAStretch) {
    app::heap::clear();
    app::heap::start(true);
    allocateThree();
    app::heap::stop();
    allocateThree();  // not counted: the trace stopped
    EXPECT_EQ(app::heap::allocations(), 3);
    EXPECT_EQ(app::heap::bytes(), 3 * 48);
    const std::string sites = app::heap::sites(3, 5);
#ifndef __SANITIZE_ADDRESS__  // the sanitized build's traces do not name this file's own frames
    EXPECT_NE(sites.find("allocateThree"), std::string::npos) << sites;
#endif
    EXPECT_NE(sites.find("1.00 /frame"), std::string::npos) << sites;
    app::heap::clear();
    EXPECT_EQ(app::heap::allocations(), 0);
}

}  // namespace
