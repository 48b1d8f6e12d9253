// Dropped coins keep their full size after leaving the stone that dropped them.
#include <gtest/gtest.h>

#include "interface/Tags.h"
#include "play/BallScript.h"
#include "tests/play/PlayField.h"

namespace {

class CoinRestTest : public PlayField {};

TEST_F(CoinRestTest, ADroppedCoinRestsOnTheGroundAtItsOwnRadius) {
    play();
    gun().object().setActive(false);  // nothing collects the coin
    px::SceneObject& s = stone(Big, "1", {200, 900, 0});
    s.getComponent<BallScript>()->Inst_goldCoin("1", {});
    step();
    px::SceneObject* coin = world().findWithTag(tags::Gold_Coin);
    ASSERT_NE(coin, nullptr);
    EXPECT_EQ(coin->parent(), world().findWithTag(tags::Game));
    world().destroy(s);
    run(4);
    ASSERT_NE(coin = world().findWithTag(tags::Gold_Coin), nullptr);
    // The ground's surface is at 160 px on the reference screen; the coin's radius is 28 px.
    EXPECT_NEAR(coin->transform().position().y, 160 + 28, 3);
}

}  // namespace
