// The seedable generator's draw rules, checked over many draws.
#include <gtest/gtest.h>

#include <array>
#include <cmath>

#include "engine/core/Random.h"

using px::Random;

// Draws from generators with fixed seeds, so each run repeats the same numbers. Whole-number draws
// are checked by their bounds and the evenness of their counts, real draws by comparing generators
// that share a seed or differ in it.
TEST(RandomTest, WholeNumberDrawsExcludeTheUpperBoundAndAreUniform) {
    Random r(42);
    std::array<int, 4> counts{};
    const int n = 40000;
    for (int i = 0; i < n; ++i) {
        int v = r.range(8, 12);
        ASSERT_GE(v, 8);
        ASSERT_LT(v, 12);
        ++counts[static_cast<std::size_t>(v - 8)];
    }
    // Each value is expected 10000 times; a count of 10100 adds 100 * 100 / 10000 = 1.
    double chi2 = 0, expected = n / 4.0;
    for (int c : counts) chi2 += (c - expected) * (c - expected) / expected;
    EXPECT_LT(chi2, 16.27) << "chi-square, 3 degrees of freedom, p = 0.001";
}

TEST(RandomTest, DegenerateAndReversedRanges) {
    Random r(1);
    EXPECT_EQ(r.range(1, 2), 1);
    EXPECT_EQ(r.range(10, 10), 10);
    for (int i = 0; i < 200; ++i) {
        int v = r.range(10, 5);
        EXPECT_GT(v, 5);
        EXPECT_LE(v, 10);
    }
}

TEST(RandomTest, RealDrawsStayWithinBothBoundsAndSeedsReplay) {
    Random a(7), b(7), c(8);
    bool differs = false;
    for (int i = 0; i < 1000; ++i) {
        float x = a.range(-45.f, 45.f);
        EXPECT_GE(x, -45.f);
        EXPECT_LE(x, 45.f);
        EXPECT_EQ(x, b.range(-45.f, 45.f));
        // `|=` does not short-circuit, so c draws on every pass and stays level with a.
        differs |= x != c.range(-45.f, 45.f);
    }
    EXPECT_TRUE(differs);
}
