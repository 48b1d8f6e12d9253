#include "engine/core/BlockPool.h"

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

constexpr std::size_t granule = 64;  // sizes are rounded up to this
constexpr std::size_t classes = 16;  // pooled sizes: 64 B to 1 KiB

struct FreeBlock {
    FreeBlock* next;
};

struct FreeLists {
    FreeBlock* heads[classes] = {};
};

// Never destroyed: blocks are given back while the program exits too, after thread-local and
// static objects are gone.
FreeLists& lists() {
    thread_local FreeLists* mine = new FreeLists;
    return *mine;
}

// The size class of a block, 0 when it is not pooled.
std::size_t classOf(std::size_t size) {
    if (!pooled || size == 0) return 0;
    std::size_t c = (size + granule - 1) / granule;
    return c <= classes ? c : 0;
}

}  // namespace

void* BlockPool::allocate(std::size_t size) {
    std::size_t c = classOf(size);
    if (c == 0) return ::operator new(size);
    FreeBlock*& head = lists().heads[c - 1];
    if (FreeBlock* block = head) {
        head = block->next;
        return block;
    }
    const std::size_t rounded = c * granule;  // the class's full size, so any block of it fits
    return ::operator new(rounded);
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
