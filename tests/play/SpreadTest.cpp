// The cannon's sideways spread cycle by fire speed.
#include <gtest/gtest.h>

#include <vector>

#include "play/GunScript.h"

namespace {

// The effective shifts (0.7 × offset) of n successive shots from a fresh cannon.
std::vector<float> shifts(float S, int n) {
    std::vector<float> out;
    // The step is carried from shot to shot, starting at 0. A refused step records 0 and leaves
    // flag as it was, so the next shot asks from the same step.
    int flag = 0;
    for (int i = 0; i < n; ++i) {
        float offset = 0;
        int next = flag;
        if (!GunScript::spreadStep(S, flag, offset, next)) {
            out.push_back(0);
            continue;
        }
        flag = next;
        out.push_back(0.7f * offset);
    }
    return out;
}

TEST(SpreadTest, CyclesByFireSpeed) {
    struct Case {
        float S;
        std::vector<float> expected;
    };
    // Values are offsets times 0.7: 17.5 comes from 25 and 52.5 from 75. Speed 10 alternates two
    // sides, 16 repeats three steps, and 60 has seven steps, so its row lists nine shots to show
    // the wrap to the start.
    const Case cases[] = {
        {10, {-17.5f, 17.5f, -17.5f, 17.5f}},
        {15, {-17.5f, 17.5f, -17.5f}},
        {16, {17.5f, 0, -17.5f, 17.5f}},
        {20, {17.5f, 0, -17.5f, 17.5f, 0, -17.5f}},
        {60, {0, 17.5f, -17.5f, 35, -35, 52.5f, -52.5f, 0, 17.5f}},
        {5, {0, 0, 0}},
        {3, {0, 0}},
        {50, {0, 0, 0}},
    };
    for (const Case& c : cases) {
        std::vector<float> got = shifts(c.S, static_cast<int>(c.expected.size()));
        ASSERT_EQ(got.size(), c.expected.size());
        for (std::size_t i = 0; i < got.size(); ++i)
            EXPECT_FLOAT_EQ(got[i], c.expected[i]) << "S=" << c.S << " shot " << i;
    }
}

TEST(SpreadTest, NoSpreadLeavesTheStepAloneAndAStepOutsideTheCycleIsIgnored) {
    float offset = 123;
    // A value preset to 4 shows whether a refused call wrote to it.
    int next = 4;
    EXPECT_FALSE(GunScript::spreadStep(50, 2, offset, next));
    EXPECT_EQ(next, 4);
    EXPECT_FALSE(GunScript::spreadStep(10, 5, offset, next)) << "step 5 is not part of the two-step cycle";
    // Step 6 is the last of seven, so next returns to 0; the offset here is raw, before the 0.7.
    EXPECT_TRUE(GunScript::spreadStep(60, 6, offset, next));
    EXPECT_EQ(offset, -75);
    EXPECT_EQ(next, 0);
}

}  // namespace
