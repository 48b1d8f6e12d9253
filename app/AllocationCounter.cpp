/*
 * Replaces global operator new and delete: the operators defined here pass each request through
 * note(), which updates per-thread state, before malloc or posix_memalign supplies the memory.
 * That state is thread_local, so it needs no lock.
 */
#include "app/AllocationCounter.h"

#include <cstdlib>
#include <new>

namespace {

thread_local std::uint64_t allocations = 0;
thread_local app::AllocationObserver observer = nullptr;
thread_local bool observing = false;  // inside the observer, which may allocate itself

void note(std::size_t n) {
    // Counted before the memory is obtained, so a request that then fails is included.
    ++allocations;
    // Without the observing test, an observer that allocates would re-enter itself endlessly.
    if (observer == nullptr || observing) return;
    observing = true;
    observer(n);
    observing = false;
}

void* allocate(std::size_t n) {
    note(n);
    // malloc(0) may return null, which would look like failure, so an empty request takes one
    // byte.
    if (void* p = std::malloc(n ? n : 1)) return p;
    throw std::bad_alloc();
}

void* allocateAligned(std::size_t n, std::align_val_t a) {
    note(n);
    // posix_memalign rejects alignments below pointer size: with 8-byte pointers, 4 becomes 8 and
    // 64 stays.
    const std::size_t align =
        static_cast<std::size_t>(a) < sizeof(void*) ? sizeof(void*) : static_cast<std::size_t>(a);
    void* p = nullptr;
    if (posix_memalign(&p, align, n ? n : 1) != 0) throw std::bad_alloc();
    return p;
}

}  // namespace

namespace app {

std::uint64_t allocationCount() {
    return allocations;
}

void observeAllocations(AllocationObserver o) {
    observer = o;
}

}  // namespace app

void* operator new(std::size_t n) {
    return allocate(n);
}
void* operator new[](std::size_t n) {
    return allocate(n);
}
void* operator new(std::size_t n, const std::nothrow_t&) noexcept {
    // Not routed through allocate(), whose bad_alloc would terminate a noexcept function; failure
    // returns null.
    note(n);
    return std::malloc(n ? n : 1);
}
void* operator new[](std::size_t n, const std::nothrow_t&) noexcept {
    note(n);
    return std::malloc(n ? n : 1);
}
void* operator new(std::size_t n, std::align_val_t a) {
    return allocateAligned(n, a);
}
void* operator new[](std::size_t n, std::align_val_t a) {
    return allocateAligned(n, a);
}
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete[](void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::size_t) noexcept {
    std::free(p);
}
// Memory from posix_memalign is released by plain free, so the alignment is not needed.
void operator delete(void* p, std::align_val_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::align_val_t) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t, std::align_val_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept {
    std::free(p);
}
