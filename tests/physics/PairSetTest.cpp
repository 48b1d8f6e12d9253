// PairSet: the flat set behind ignored collider pairs, checked against std::set through long
// random runs of inserts and erases (erasing shifts later entries back, the error-prone part).
#include <gtest/gtest.h>

#include <random>
#include <set>
#include <vector>

#include "engine/physics/PairSet.h"

namespace {

TEST(PairSet, KeyNamesTheUnorderedPair) {
    EXPECT_EQ(px::PairSet::key(3, 9), px::PairSet::key(9, 3));
    EXPECT_NE(px::PairSet::key(3, 9), px::PairSet::key(3, 10));
    EXPECT_NE(px::PairSet::key(1, 2), 0u);
}

struct RunCase {
    const char* name;
    friend void PrintTo(const RunCase& c, std::ostream* os) { *os << c.name; }
    int pool;        // distinct pairs drawn for a round (random ids, so random home slots)
    int rounds;      // each round starts from an empty set
    int operations;  // per round
    int eraseEvery;  // one operation in eraseEvery is an erase
};

class PairSetRun : public ::testing::TestWithParam<RunCase> {};

TEST_P(PairSetRun, AgreesWithStdSet) {
    const RunCase& c = GetParam();
    std::mt19937 rng(11);
    std::uniform_int_distribution<std::uint32_t> id(1, 1u << 30);
    for (int round = 0; round < c.rounds; ++round) {
        std::vector<std::uint64_t> keys;
        for (int i = 0; i < c.pool; ++i) keys.push_back(px::PairSet::key(id(rng), id(rng)));
        px::PairSet set;
        std::set<std::uint64_t> reference;
        for (int i = 0; i < c.operations; ++i) {
            std::uint64_t key = keys[rng() % keys.size()];
            if (rng() % c.eraseEvery == 0)
                ASSERT_EQ(set.erase(key), reference.erase(key) == 1) << "round " << round << " op " << i;
            else
                ASSERT_EQ(set.insert(key), reference.insert(key).second) << "round " << round << " op " << i;
            ASSERT_EQ(set.size(), reference.size());
        }
        for (std::uint64_t key : keys)
            ASSERT_EQ(set.contains(key), reference.count(key) == 1) << "round " << round;
        set.clear();
        ASSERT_TRUE(set.empty());
        ASSERT_FALSE(set.contains(keys.front()));
    }
}

INSTANTIATE_TEST_SUITE_P(Runs, PairSetRun,
                         // a small table often holds probe runs that wrap around its end
                         ::testing::Values(RunCase{"SmallTable", 28, 600, 80, 2},
                                           RunCase{"Dense", 300, 20, 3000, 2},
                                           RunCase{"Growing", 20000, 1, 60000, 4}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
