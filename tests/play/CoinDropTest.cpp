// Coins dropped by destroyed stones: how many, of what value, where they go and how long they live.
#include <gtest/gtest.h>

#include <array>

#include "engine/physics/Body.h"
#include "interface/NumberText.h"
#include "interface/SavedKeys.h"
#include "interface/Tags.h"
#include "tests/play/PlayField.h"

namespace {

struct DropCase {
    int life;
    int coinValue;
    int fixedCount;
    bool drawnCount;
    bool twoCoins;
    int value;  // lives 1..9
    int hi;     // lives 11 and up: the exclusive bound M (draw starts at 10)
};

TEST(CoinDropForTest, CountAndValueRangeByLifeNumber) {
    const DropCase cases[] = {
        {1, 100, 1, false, false, 1, 0},   {2, 100, 0, true, false, 2, 0},
        {9, 100, 0, true, false, 2, 0},    {10, 100, 0, false, false, 0, 0},
        {0, 100, 0, false, false, 0, 0},   {-4, 100, 0, false, false, 0, 0},
        {11, 100, 0, false, true, 0, 1},   {59, 100, 0, false, true, 0, 5},
        {60, 100, 0, false, true, 0, 2},   {209, 100, 0, false, true, 0, 6},
        {210, 100, 0, false, true, 0, 4},  {1000, 100, 0, false, true, 0, 20},
        {59, 200, 0, false, true, 0, 3},   {1000, 10, 0, false, true, 0, 3},
        {500, 100, 0, false, true, 0, 10},
    };
    for (const DropCase& c : cases) {
        SCOPED_TRACE(std::to_string(c.life) + " x " + std::to_string(c.coinValue));
        BallScript::CoinDrop d = BallScript::coinDropFor(c.life, c.coinValue);
        EXPECT_EQ(d.fixedCount, c.fixedCount);
        EXPECT_EQ(d.drawnCount, c.drawnCount);
        EXPECT_EQ(d.twoCoins, c.twoCoins);
        if (c.life >= 1 && c.life <= 9) {
            EXPECT_EQ(d.value, c.value);
        }
        if (c.twoCoins) {
            EXPECT_EQ(d.lo, 10);
            EXPECT_EQ(d.hi, c.hi);
        }
    }
}

class CoinDropTest : public PlayField {
protected:
    // Drops the coins of a stone named `name` and returns their values; the coins are removed.
    std::vector<int> drop(BallScript& ball, const std::string& name) {
        px::SceneObject& game = *world().findWithTag(tags::Game);
        const std::size_t before = game.childCount();
        ball.Inst_goldCoin(name, {});
        std::vector<int> values;
        for (std::size_t i = before; i < game.childCount(); ++i) {
            px::SceneObject& c = game.child(i);
            EXPECT_EQ(c.tag(), tags::Gold_Coin);
            values.push_back(px::numbers::parseWholeNumber32(c.name()).value_or(-1));
            c.setActive(false);  // out of the physics step until the removal
            world().destroy(c);
        }
        return values;
    }
};

// The values seen over many drops stay in each life's range, and every count is as drawn.
TEST_F(CoinDropTest, DroppedCoinsCarryTheirValueRangeAsNames) {
    struct Case {
        const char* name;
        int minCount, maxCount, lo, hi;  // values in [lo, hi]
    } cases[] = {{"1", 1, 1, 1, 1},   {"2", 1, 3, 2, 2},   {"9", 1, 3, 2, 2},     {"10", 0, 0, 0, 0},
                 {"59", 2, 2, 5, 10}, {"60", 2, 2, 2, 10}, {"500", 2, 2, 10, 10}, {"1000", 2, 2, 10, 19}};
    play();
    BallScript& ball = *stone(Small, "1").getComponent<BallScript>();
    ASSERT_EQ(ball.coinValue, 100) << "the saved coin value's default";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::array<int, 51> seen{};
        for (int round = 0; round < 200; ++round) {
            std::vector<int> values = drop(ball, c.name);
            ASSERT_GE(static_cast<int>(values.size()), c.minCount);
            ASSERT_LE(static_cast<int>(values.size()), c.maxCount);
            for (int v : values) {
                ASSERT_GE(v, c.lo);
                ASSERT_LE(v, c.hi);
                ++seen[static_cast<std::size_t>(v)];
            }
            if (round % 50 == 49) step();
        }
        if (std::string(c.name) == "1000") {
            for (int v = 10; v <= 19; ++v) EXPECT_GT(seen[static_cast<std::size_t>(v)], 0) << "value " << v;
        }
    }
}

// A fatal hit drops the coins under the "Game" object, where they live for 10 s.
TEST_F(CoinDropTest, AFatalHitDropsCoinsThatVanishAfterTenSeconds) {
    play();
    px::SceneObject& s = stone(Small, "1", {200, 1300, 0});
    hit(s, bullet());
    auto coins = tagged(tags::Gold_Coin);
    ASSERT_EQ(coins.size(), 1u);
    px::SceneObject& coin = *coins[0];
    EXPECT_EQ(coin.name(), "1");
    EXPECT_EQ(coin.parent(), world().findWithTag(tags::Game));
    px::ObjectHandle h = coin.handle();
    // Keep it in the air, away from the cannon, so nothing collects it.
    step();
    auto* body = coin.getComponent<px::Body>();
    body->setGravityScale(0);
    body->setVelocity({0, 0});
    run(9.8);
    EXPECT_TRUE(h);
    run(0.3);
    EXPECT_FALSE(h);
}

// Lives 2 to 9 drop one coin, a second with chance 2/3 and a third with chance 1/3 of that:
// 1, 2 and 3 coins with 1/3, 4/9 and 2/9. Chi-square with two degrees of freedom.
TEST_F(CoinDropTest, TheCountForSmallLivesFollowsTheTwoDraws) {
    play();
    BallScript& ball = *stone(Small, "1").getComponent<BallScript>();
    constexpr int drops = 3000;
    std::array<int, 4> counts{};
    for (int i = 0; i < drops; ++i) {
        std::size_t n = drop(ball, std::to_string(2 + i % 8)).size();
        ASSERT_GE(n, 1u);
        ASSERT_LE(n, 3u);
        ++counts[n];
        if (i % 100 == 99) step();
    }
    const double expected[4] = {0, drops / 3.0, drops * 4 / 9.0, drops * 2 / 9.0};
    double chi2 = 0;
    for (int n = 1; n <= 3; ++n) {
        double d = counts[static_cast<std::size_t>(n)] - expected[n];
        chi2 += d * d / expected[n];
    }
    // 13.8 is the 0.1% point: an honest generator fails this once in a thousand seeds.
    EXPECT_LT(chi2, 13.8) << counts[1] << " " << counts[2] << " " << counts[3];
}

}  // namespace
