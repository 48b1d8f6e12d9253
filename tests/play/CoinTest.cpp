// Coins on the field: collection by the cannon, what they pass through, and the pickup effect.
#include <gtest/gtest.h>

#include "engine/physics/CircleCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "interface/SavedKeys.h"
#include "interface/Tags.h"
#include "play/GoldCoinScript.h"
#include "tests/play/PlayField.h"

namespace {

class CoinTest : public PlayField {
protected:
    // A coin worth `value`, started, under the "Game" object.
    px::SceneObject& coin(const std::string& value, px::Vec3 at = {150, 1500, 0}) {
        const px::SceneObject* tmpl = gen().stone[0]->getComponent<BallScript>()->goldCoin;
        px::SceneObject& c = world().clone(*tmpl, at, 0, world().findWithTag(tags::Game));
        c.setName(value);
        step();
        return c;
    }
    void touch(px::SceneObject& c, px::SceneObject& other) {
        px::Contact contact;
        contact.other = &other;
        c.getComponent<GoldCoinScript>()->onCollision(contact);
    }
    px::SceneObject& wheel() {
        px::SceneObject& cannon = gun().object();
        for (std::size_t i = 0; i < cannon.childCount(); ++i)
            if (cannon.child(i).tag() == tags::Wheel) return cannon.child(i);
        throw std::runtime_error("no wheel");
    }
    px::SceneObject* pickupTemplate(px::SceneObject& c) {
        return c.getComponent<GoldCoinScript>()->coinEffect;
    }
};

TEST_F(CoinTest, TheCannonBodyOrAWheelCollectsIntoTheSavedTotal) {
    play();
    px::SceneObject& first = coin("2");
    px::ObjectHandle h = first.handle();
    touch(first, gun().object());
    EXPECT_EQ(keys::get(store(), keys::Total_Score), "12") << "the absent total reads 10";
    step();
    EXPECT_FALSE(h);
    px::SceneObject& second = coin("19");
    touch(second, wheel());
    EXPECT_EQ(keys::get(store(), keys::Total_Score), "31");
}

// The real contact path: a coin falling onto the cannon is collected by the physics step.
TEST_F(CoinTest, ACoinFallingOntoTheCannonIsCollected) {
    play();
    px::Vec3 c = gun().object().transform().position();
    px::ObjectHandle h = coin("5", {c.x, c.y + 300, 0}).handle();
    for (int i = 0; i < 120 && h; ++i) step();
    EXPECT_FALSE(h);
    EXPECT_EQ(keys::get(store(), keys::Total_Score), "15");
}

TEST_F(CoinTest, TwoCoinsInOneFrameAddBoth) {
    keys::set(store(), keys::Total_Score, "1000");
    play();
    px::SceneObject& a = coin("15");
    px::SceneObject& b = coin("4");
    touch(a, gun().object());
    touch(b, wheel());
    step();
    EXPECT_EQ(keys::get(store(), keys::Total_Score), "1019");
    EXPECT_EQ(tagged(tags::Gold_Coin).size(), 0u);
}

// Stones, bullets, other coins, the ground and the walls never collect a coin.
TEST_F(CoinTest, OtherContactsDoNotCollect) {
    play();
    px::SceneObject& c = coin("2");
    px::SceneObject& other = coin("3", {400, 1500, 0});
    px::SceneObject& s = stone(Big, "40", {800, 1500, 0});
    px::SceneObject& b = bullet();
    for (px::SceneObject* o : {&s, &b, &other, world().findByName("Ground"), world().findByName("LeftWall")})
        touch(c, *o);
    step();
    EXPECT_TRUE(c.handle());
    EXPECT_EQ(store().getText(keys::Total_Score.name, "absent"), "absent");
}

// A coin name that is not a whole number ends the collection: nothing saved, the coin stays.
TEST_F(CoinTest, AnUnreadableCoinValueCollectsNothing) {
    keys::set(store(), keys::Total_Score, "50");
    play();
    px::SceneObject& c = coin("2.5");
    touch(c, gun().object());
    step();
    EXPECT_TRUE(c.handle());
    EXPECT_EQ(keys::get(store(), keys::Total_Score), "50");
}

// A saved total that does not parse, or is negative, counts as its default with one logged
// error: the coin is collected and the sum mends the total. Sums saturate at the largest
// 64-bit value instead of wrapping round.
TEST_F(CoinTest, CollectionMendsABrokenTotalAndSaturates) {
    struct Case {
        const char* stored;
        const char* coin;
        const char* saved;
        std::size_t errors;
    };
    const Case cases[] = {
        {"coins-in-the-coin-test", "2", "12", 1},
        {"-40", "2", "12", 1},
        {"", "3", "13", 1},
        {"9223372036854775807", "5", "9223372036854775807", 0},
        {"9223372036854775800", "19", "9223372036854775807", 0},
        {"9223372036854775806", "1", "9223372036854775807", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        keys::set(store(), keys::Total_Score, c.stored);
        engine.log().clear();
        play();
        px::SceneObject& first = coin(c.coin);
        px::ObjectHandle h = first.handle();
        touch(first, gun().object());
        step();
        EXPECT_FALSE(h);
        EXPECT_EQ(keys::get(store(), keys::Total_Score), c.saved);
        std::size_t errors = 0;
        for (const auto& line : engine.log().lines())
            if (line.level == px::LogLevel::Error && line.text.find("Total_Score") != std::string::npos)
                ++errors;
        EXPECT_EQ(errors, c.errors);
    }
}

// After a frame a coin ignores every bullet's capsule and every stone's and coin's circle, made
// before or after it, and still meets the cannon and the ground.
TEST_F(CoinTest, CoinsPassThroughBulletsStonesAndCoins) {
    play();
    px::PhysicsWorld& physics = *px::PhysicsWorld::of(engine);
    px::SceneObject& c = coin("2");
    auto* mine = c.getComponent<px::CircleCollider>();
    px::SceneObject& older = coin("3", {400, 1500, 0});
    std::vector<px::SceneObject*> stones = {&stone(Big, "9", {800, 1600, 0}),
                                            &stone(Small, "9", {700, 1600, 0}),
                                            &stone(Heavy, "9", {600, 1600, 0})};
    px::SceneObject& b = bullet();
    step();
    EXPECT_TRUE(physics.isIgnoring(*mine, *b.getComponent<px::CapsuleCollider>()));
    EXPECT_TRUE(physics.isIgnoring(*mine, *older.getComponent<px::CircleCollider>()));
    for (px::SceneObject* s : stones) {
        EXPECT_TRUE(physics.isIgnoring(*mine, *s->getComponent<px::CircleCollider>())) << s->tag();
    }
    EXPECT_FALSE(physics.isIgnoring(*mine, *gun().player_colider.get()));
    EXPECT_FALSE(physics.isIgnoring(*mine, *wheel().getComponent<px::Collider>()));
    EXPECT_FALSE(physics.isIgnoring(*mine, *world().findByName("Ground")->getComponent<px::Collider>()));
}

// The pickup effect: its template's text takes each collected value, so the effect shows the
// last one; it sits under "Canvas" where the coin was and lasts a second.
TEST_F(CoinTest, ThePickupEffectShowsTheLastCollectedValueForASecond) {
    play();
    px::SceneObject& a = coin("7", {150, 1500, 0});
    px::SceneObject* tmpl = pickupTemplate(a);
    ASSERT_NE(tmpl, nullptr);
    touch(a, gun().object());
    px::SceneObject& b = coin("13", {250, 1400, 0});
    px::Vec3 at = b.transform().position();
    touch(b, gun().object());
    EXPECT_EQ(px::Text::inSubtree(*tmpl, true).at(0)->text, "13");
    std::vector<px::SceneObject*> effects;
    px::SceneObject& canvas = object("Canvas");
    for (std::size_t i = 0; i < canvas.childCount(); ++i)
        if (canvas.child(i).name() == tmpl->name()) effects.push_back(&canvas.child(i));
    ASSERT_EQ(effects.size(), 2u);
    px::SceneObject& last = *effects[1];
    EXPECT_EQ(px::Text::inSubtree(last, true).at(0)->text, "13");
    EXPECT_NEAR(last.transform().position().x, at.x, 0.5);
    EXPECT_NEAR(last.transform().position().y, at.y, 0.5);
    px::ObjectHandle h = last.handle();
    run(0.9);
    EXPECT_TRUE(h);
    run(0.2);
    EXPECT_FALSE(h);
}

}  // namespace
