#pragma once
// contentChecksum: the checksum the disk caches (scaled copies, texts) keep their files under.

#include <cstddef>
#include <cstdint>

namespace px {

// A 64-bit checksum of n bytes from seed, summed in four independent lanes of eight bytes so that
// megabytes are summed at memory speed.
std::uint64_t contentChecksum(const void* data, std::size_t n, std::uint64_t seed);

}  // namespace px
