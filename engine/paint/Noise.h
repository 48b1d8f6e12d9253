#pragma once
// Deterministic hash noise for texture: the same seed gives the same pattern on every run and
// platform (integer hashing only, no standard-library distributions).

#include <cstdint>

#include "engine/core/Math.h"

namespace px {

// Seeded lattice noise in image space.
class Noise {
public:
    // A well-mixed 32-bit hash of a lattice point and a seed.
    static std::uint32_t hash(std::int32_t x, std::int32_t y, std::uint32_t seed);
    // The hash mapped to [0, 1).
    static float unit(std::int32_t x, std::int32_t y, std::uint32_t seed);
    // Smooth value noise in [0, 1]: random values on the integer lattice blended with a smoothstep.
    static float value(Vec2 p, std::uint32_t seed);
    // Sum of `octaves` layers of value noise, each twice as fine and half as strong, in [0, 1].
    static float fractal(Vec2 p, int octaves, std::uint32_t seed);
};

}  // namespace px
