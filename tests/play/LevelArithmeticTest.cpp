// The stone generator's level arithmetic: points per level and the cut into stone lives.
#include <gtest/gtest.h>

#include <string>

#include "interface/SavedKeys.h"
#include "interface/SceneNames.h"
#include "play/EnimyGenScript.h"
#include "tests/support/GameFixture.h"

namespace {

struct LevelCase {
    int level;
    int base;
    int multiplier;  // entry drawn from rend_multiplayer (levels 86-110)
    int high;        // draw from [3, 11) (levels above 110)
    int points;
};

TEST(LevelPointsTest, TableOfLevels) {
    const LevelCase cases[] = {
        {1, 0, 0, 0, 50},
        {0, 0, 0, 0, 50},
        {2, 50, 0, 0, 70},
        {3, 50, 0, 0, 98},
        {15, 50, 0, 0, 5490},
        {16, 5600, 0, 0, 5880},
        {16, 5400, 0, 0, 5827},
        {17, 5600, 0, 0, 6174},
        {86, 100, 20, 0, 169000 + 8450 + 20000},
        {86, 200000, 10, 0, 210000 + 10000},
        {111, 0, 0, 3, 613000},
        {150, 700000, 0, 10, 800000},
    };
    for (const LevelCase& c : cases)
        EXPECT_EQ(EnimyGenScript::levelPoints(c.level, c.base, c.multiplier, c.high), c.points)
            << "level " << c.level << " base " << c.base;
}

class StoneLivesTest : public GameFixture {};

// Every cut sums to the level's points, and the target counts each big stone's two children.
TEST_F(StoneLivesTest, LivesSumToTheLevelPointsAndTheTargetCountsSplitChildren) {
    load(scenes::PlayScene);
    auto* gen = world().findObjectOfType<EnimyGenScript>();
    ASSERT_NE(gen, nullptr);
    for (int points : {50, 70, 5490, 613000}) {
        for (int round = 0; round < 20; ++round) {
            gen->level_point = points;
            gen->Temp_target = 0;
            gen->RendomStone_life();
            const auto& lives = gen->stone_life_ary;
            ASSERT_GE(lives.size(), 8u);
            ASSERT_LE(lives.size(), 11u);
            std::int64_t target = 0, whole = 0;
            for (std::size_t i = 0; i < lives.size(); ++i) {
                const int life = lives[i];
                if (gen->stoneTo_gen[i] != 0) {
                    target += life;
                    whole += life;
                } else {
                    // A big stone keeps half its cut; its two children carry half of that each.
                    target += 2 * life - (life % 2 != 0 ? 1 : 0);
                    whole += 2 * life;
                }
            }
            EXPECT_EQ(gen->Temp_target, target) << "points " << points;
            // The cut loses at most a point per stone to evening and a point per big stone to halving.
            EXPECT_LE(whole, points);
            EXPECT_GE(whole, points - 2 * static_cast<std::int64_t>(lives.size()));
        }
    }
}

}  // namespace

namespace {

class LevelStartTest : public GameFixture {
protected:
    // The play scene started at the saved level and base; its generator after the first frame.
    EnimyGenScript& startAt(const char* level, const char* base) {
        keys::set(store(), keys::Current_Level, level);
        keys::set(store(), keys::thisLevel_Point, base);
        load("PlayScene");
        step();
        auto* gen = world().findObjectOfType<EnimyGenScript>();
        if (!gen) throw std::runtime_error("no stone generator");
        return *gen;
    }
};

// The points of levels 1 to 15 from the base of 50 that level 1 saves, worked by hand
// (x += x * 40 / 100 with the quotient truncated: 50, 70, 98, 137, ...), and two levels past
// the first floor, through the real generator reading the saved store.
TEST_F(LevelStartTest, LevelPointsMatchTheHandWorkedTotals) {
    const int totals[] = {50, 70, 98, 137, 191, 267, 373, 522, 730, 1022, 1430, 2002, 2802, 3922, 5490};
    for (int level = 1; level <= 15; ++level) {
        EnimyGenScript& gen = startAt(std::to_string(level).c_str(), "50");
        EXPECT_EQ(gen.level_point, totals[level - 1]) << "level " << level;
        EXPECT_EQ(gen.getlevel, level);
    }
    // Below the floor the base is raised to 5550: 5550 + 277 = 5827, then 5827 + 291 = 6118.
    EXPECT_EQ(startAt("16", "5400").level_point, 5827);
    EXPECT_EQ(startAt("17", "5400").level_point, 6118);
    // Above it the base itself grows: 6000 + 300 = 6300.
    EXPECT_EQ(startAt("16", "6000").level_point, 6300);
    // A fresh game starts at level 1 and saves its base.
    EXPECT_EQ(startAt("1", "0").level_point, 50);
    EXPECT_EQ(keys::get(store(), keys::thisLevel_Point), "50");
}

// One point cut for a single kind, worked by hand: every draw is from [0, 0), so each of the
// first n - 1 stones stores 1 (a draw of 0 or less stores 1) and the last gets 1 - 0 = 1; a big
// stone (index 0) of life 1 is not halved and adds nothing to the target.
TEST_F(LevelStartTest, APointCutForBigStonesOnlyIsWorkedByHand) {
    EnimyGenScript& gen = startAt("1", "50");
    gen.stone.resize(1);
    gen.level_point = 1;
    gen.Temp_target = 0;
    gen.RendomStone_life();
    ASSERT_GE(gen.stone_life_ary.size(), 8u);
    for (int life : gen.stone_life_ary) EXPECT_EQ(life, 1);
    EXPECT_EQ(gen.Temp_target, 0);
    for (std::size_t i = 0; i < gen.stone_life_ary.size(); ++i) EXPECT_EQ(gen.stoneTo_gen[i], 0);
}

}  // namespace
