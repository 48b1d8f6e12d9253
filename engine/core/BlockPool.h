#pragma once
// BlockPool: recycled memory for the small things the engine makes and drops every frame
// (scene objects, components, their lists, sequence frames). Blocks up to 1 KiB are rounded
// up to 64-byte steps, larger ones up to 64 KiB to a power of two (the sizes a growing list
// asks for), and, when given back, kept on a free list of their size for the next request,
// so a game that clones and destroys bullets all the time stops reaching the heap once it has
// warmed up. Only memory is reused, never an object: every object is constructed
// afresh. The lists never shrink (they hold at most the peak in use of each size); each thread
// has its own. Under AddressSanitizer every block goes straight to the heap, so use-after-free
// is still caught there.

#include <cstddef>
#include <new>
#include <vector>

namespace px {

struct BlockPool {
    // At least size bytes, aligned for any ordinary type.
    static void* allocate(std::size_t size);
    // Takes back a block from allocate(size) (the same size).
    static void release(void* block, std::size_t size) noexcept;
    // False in builds where every block goes to the heap (AddressSanitizer).
    static bool recycles();
};

template <class T>
struct PoolAllocator;
// A list in BlockPool memory, for lists that belong to objects made and dropped during play.
template <class T>
using PooledVector = std::vector<T, PoolAllocator<T>>;

// A standard allocator over the BlockPool, for engine containers that come and go with objects.
template <class T>
struct PoolAllocator {
    using value_type = T;
    PoolAllocator() noexcept = default;
    template <class U>
    PoolAllocator(const PoolAllocator<U>&) noexcept {}  // NOLINT: allocators convert implicitly
    // NOLINTNEXTLINE(bugprone-sizeof-expression): T may itself be a pointer type
    T* allocate(std::size_t n) { return static_cast<T*>(BlockPool::allocate(n * sizeof(T))); }
    // NOLINTNEXTLINE(bugprone-sizeof-expression): T may itself be a pointer type
    void deallocate(T* p, std::size_t n) noexcept { BlockPool::release(p, n * sizeof(T)); }
    template <class U>
    bool operator==(const PoolAllocator<U>&) const noexcept {
        return true;
    }
};

}  // namespace px
