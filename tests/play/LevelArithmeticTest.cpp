// The stone generator's level arithmetic: points per level and the cut into stone lives.
#include <gtest/gtest.h>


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
        {1, 0, 0, 0, 50},           {0, 0, 0, 0, 50},          {2, 50, 0, 0, 70},
        {3, 50, 0, 0, 98},          {15, 50, 0, 0, 5490},      {16, 5600, 0, 0, 5880},
        {16, 5400, 0, 0, 5827},     {17, 5600, 0, 0, 6174},    {86, 100, 20, 0, 169000 + 8450 + 20000},
        {86, 200000, 10, 0, 210000 + 10000}, {111, 0, 0, 3, 613000}, {150, 700000, 0, 10, 800000},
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
