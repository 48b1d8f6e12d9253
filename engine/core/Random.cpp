#include "engine/core/Random.h"

namespace px {

int Random::range(int a, int b) {
    if (a == b) return a;
    // For a reversed range the draw covers (b, a], mirroring the forward rule.
    std::int64_t lo = a < b ? a : static_cast<std::int64_t>(b) + 1;
    std::uint64_t span = static_cast<std::uint64_t>(a < b ? std::int64_t{b} - a : std::int64_t{a} - b);
    // Unbiased: reject the top slice that does not divide evenly.
    std::uint64_t limit = UINT64_MAX - UINT64_MAX % span;
    std::uint64_t r;
    do {
        r = engine_();
    } while (r >= limit);
    return static_cast<int>(lo + static_cast<std::int64_t>(r % span));
}

float Random::range(float a, float b) {
    // 24 random bits over 2^24 - 1 steps reach both ends exactly.
    constexpr std::uint32_t steps = (1u << 24) - 1;
    float t = static_cast<float>(engine_() >> 40) / static_cast<float>(steps);
    float v = a + (b - a) * t;
    return t >= 1.f ? b : v;
}

}  // namespace px
