#pragma once
// NoiseGenerator: a small seeded PCG32 generator for synthesised noise. Unlike the standard
// library's distributions its output is fixed by the seed on every platform and compiler, so
// a noisy sound is the same samples on every run.

#include <cstdint>

namespace px {

class NoiseGenerator {
public:
    // A generator whose whole sequence is fixed by `seed`.
    explicit NoiseGenerator(std::uint64_t seed) {
        state_ = 0;
        nextBits();
        state_ += seed;
        nextBits();
    }

    // Next 32 uniformly distributed bits.
    std::uint32_t nextBits() {
        std::uint64_t old = state_;
        state_ = old * 6364136223846793005ULL + increment;
        auto shifted = static_cast<std::uint32_t>(((old >> 18u) ^ old) >> 27u);
        auto rotation = static_cast<std::uint32_t>(old >> 59u);
        return (shifted >> rotation) | (shifted << ((32u - rotation) & 31u));
    }

    // Next value uniformly distributed in [-1, 1).
    float nextSample() { return static_cast<float>(static_cast<double>(nextBits()) / 2147483648.0 - 1.0); }

private:
    static constexpr std::uint64_t increment = 1442695040888963407ULL;
    std::uint64_t state_;
};

}  // namespace px
