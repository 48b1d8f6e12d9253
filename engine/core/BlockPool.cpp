#include "engine/core/BlockPool.h"

#include <algorithm>

namespace px {

namespace {

#if defined(__SANITIZE_ADDRESS__)
constexpr bool pooled = false;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool pooled = false;
#else
constexpr bool pooled = true;
#endif
#else
constexpr bool pooled = true;
#endif

constexpr std::size_t granule = 64;   // small sizes are rounded up to this
constexpr std::size_t steps = 16;     // small classes: 64 B to 1 KiB in 64-byte steps
constexpr std::size_t doublings = 6;  // then lists' sizes: 2 KiB to 64 KiB, doubling
constexpr std::size_t classes = steps + doublings;

struct FreeBlock {
    FreeBlock* next;
};

struct FreeLists {
    FreeBlock* heads[classes] = {};
    std::size_t made[classes] = {};  // blocks of each class taken from the heap so far
};

constexpr std::size_t slabBytes = std::size_t{64} * 1024;    // a refill asks the heap for at most this much
constexpr std::size_t minSlabBytes = std::size_t{8} * 1024;  // and, for small blocks, at least this much

// Never destroyed: blocks are given back while the program exits too, after thread-local and
// static objects are gone.
FreeLists& lists() {
    thread_local FreeLists* mine = new FreeLists;
    return *mine;
}

// The size class of a block (1-based), 0 when it is not pooled.
std::size_t classOf(std::size_t size) {
    if (!pooled || size == 0) return 0;
    if (size <= steps * granule) return (size + granule - 1) / granule;
    std::size_t c = steps + 1;
    for (std::size_t cap = 2 * steps * granule; cap < size; cap *= 2)
        if (++c > classes) return 0;
    return c;
}

// The full size of a class, so any block of it fits every request of the class.
std::size_t sizeOf(std::size_t c) {
    return c <= steps ? c * granule : (steps * granule) << (c - steps);
}

// An empty free list takes as many new blocks as its class has made so far (at least four and
// at least a small slab's worth, within one large slab), all from one heap allocation: a pool that grows to a
// peak of n blocks reaches the heap about log2(n) times, not n times, so a play that slowly reaches new peaks
// (a little more fire, one more coin) rarely allocates once it has warmed up. Slabs are never given back, as
// blocks never are.
void refill(FreeLists& l, std::size_t c) {
    const std::size_t size = sizeOf(c);
    const std::size_t fit = std::max<std::size_t>(1, slabBytes / size);
    const std::size_t least = std::max<std::size_t>(4, minSlabBytes / size);
    const std::size_t n = std::min(fit, std::max(least, l.made[c - 1]));
    auto* slab = static_cast<unsigned char*>(::operator new(n* size));
    for (std::size_t i = n; i-- > 0;) {
        auto* block = reinterpret_cast<FreeBlock*>(slab + i * size);
        block->next = l.heads[c - 1];
        l.heads[c - 1] = block;
    }
    l.made[c - 1] += n;
}

}  // namespace

void* BlockPool::allocate(std::size_t size) {
    std::size_t c = classOf(size);
    if (c == 0) return ::operator new(size);
    FreeLists& l = lists();
    FreeBlock*& head = l.heads[c - 1];
    if (!head) refill(l, c);
    FreeBlock* block = head;
    head = block->next;
    return block;
}

void BlockPool::release(void* block, std::size_t size) noexcept {
    if (!block) return;
    std::size_t c = classOf(size);
    if (c == 0) {
        ::operator delete(block);
        return;
    }
    auto* free = static_cast<FreeBlock*>(block);
    FreeBlock*& head = lists().heads[c - 1];
    free->next = head;
    head = free;
}

bool BlockPool::recycles() {
    return pooled;
}

}  // namespace px
