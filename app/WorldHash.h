#pragma once
// WorldHash: one number for the state of a world, for replay checks: every object's name, tag,
// active flag, position and rotation, and the velocity of its body, in hierarchy order.

#include <cstdint>

namespace px {
class World;
}

namespace app {

// A 64-bit FNV-1a hash of the world's objects (exact float bits: equal only for equal runs).
std::uint64_t worldHash(const px::World& world);

}  // namespace app
