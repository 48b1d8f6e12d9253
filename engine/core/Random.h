#pragma once
// Random: the engine's one seedable generator, with the game's draw rules:
// whole-number draws exclude their upper bound, real draws may return either bound.

#include <cstdint>
#include <random>

namespace px {

class Random {
public:
    explicit Random(std::uint64_t seed = 5489u) { setSeed(seed); }
    // Restarts the sequence of draws from a seed.
    void setSeed(std::uint64_t seed) { engine_.seed(seed); }
    // A whole number in [a, b); a when a == b; for b < a a number in (b, a].
    int range(int a, int b);
    // A real number in [a, b] (either bound included).
    float range(float a, float b);
    // A real number in [0, 1].
    float value() { return range(0.f, 1.f); }

private:
    std::mt19937_64 engine_;
};

}  // namespace px
