/*
 * Hashes a buffer in 32-byte blocks, folds the four lanes into one value, then mixes in the
 * leftover bytes singly.
 */
#include "engine/core/Checksum.h"

#include <array>
#include <cstring>

namespace px {

std::uint64_t contentChecksum(const void* data, std::size_t n, std::uint64_t seed) {
    const auto* p = static_cast<const unsigned char*>(data);
    std::array<std::uint64_t, 4> lane{seed, seed ^ 0x9e3779b97f4a7c15ull, seed ^ 0xc2b2ae3d27d4eb4full,
                                      seed ^ 0x165667b19e3779f9ull};
    auto mix = [](std::uint64_t h, std::uint64_t word) {
        h = (h ^ word) * 0x100000001b3ull;
        return h ^ (h >> 29);
    };
    for (; n >= 32; p += 32, n -= 32)
        for (std::size_t i = 0; i < 4; ++i) {
            std::uint64_t word;
            // Copied because p may be unaligned; the word takes the machine's byte order, so the
            // result depends on endianness.
            std::memcpy(&word, p + 8 * i, 8);
            lane[i] = mix(lane[i], word);
        }
    std::uint64_t h = lane[0];
    for (std::size_t i = 1; i < 4; ++i) h = mix(h * 31, lane[i]);
    // With n = 70, two blocks leave 6 bytes for this loop.
    for (; n > 0; ++p, --n) h = mix(h, *p);
    return h;
}

}  // namespace px
