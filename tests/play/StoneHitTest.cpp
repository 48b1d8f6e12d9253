// Bullet hits on stones: damage, fatal hits, life texts and labels, splits and the score counters.
#include <gtest/gtest.h>

#include "engine/audio/AudioSource.h"
#include "engine/physics/Body.h"
#include "engine/physics/CircleCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "interface/SavedKeys.h"
#include "interface/Tags.h"
#include "interface/UIManagerSript.h"
#include "play/ProcessBarScript.h"
#include "services/AudioManagerScript.h"
#include "tests/play/PlayField.h"

namespace {

class StoneHitTest : public PlayField {
protected:
    int explosions() {
        for (const auto& s : AudioManagerScript::instance(engine)->sound)
            if (s.name == "BallExplosion") return audio().state(s.audioSource->voice())->counts.starts;
        return -1;
    }
};

struct DamageCase {
    int firePowerKey;  // saved "Fire_Power"
    const char* life;
    const char* afterOne;  // life text after one hit; "" when the hit is fatal
    const char* labelAfterOne;
};

// Life equal to the power dies at once; one point more needs a second hit. Remainders round
// halves to even in the text and in the plain label.
TEST_F(StoneHitTest, DamageAndFatalHitsFollowTheSavedFirePower) {
    const DamageCase cases[] = {
        {100, "1", "", ""},
        {100, "2", "1", "1"},
        {110, "2", "", ""},
        {110, "3", "1", "1"},
        {115, "10", "8", "8"},
        {100, "1200", "1199", "1.20 K"},
        {100, "1000001", "1000000", "1000.00 K"},
        {100, "1001", "1000", "1000"},
    };
    for (const DamageCase& c : cases) {
        SCOPED_TRACE(std::string("power key ") + std::to_string(c.firePowerKey) + " life " + c.life);
        keys::set(store(), keys::Fire_Power, c.firePowerKey);
        play();
        px::SceneObject& s = stone(Small, c.life);
        px::ObjectHandle sh = s.handle();
        px::SceneObject& b = bullet();
        px::ObjectHandle bh = b.handle();
        hit(s, b);
        step();
        EXPECT_FALSE(bh) << "every counted hit takes the bullet";
        if (*c.afterOne == 0) {
            EXPECT_FALSE(sh) << "fatal hit";
            continue;
        }
        ASSERT_TRUE(sh);
        EXPECT_EQ(lifeText(s), c.afterOne);
        EXPECT_EQ(lifeLabel(s), c.labelAfterOne);
        EXPECT_EQ(s.name(), c.life) << "the name keeps the starting life";
        px::SceneObject& b2 = bullet();
        hit(s, b2);
        step();
        if (std::string(c.afterOne) == "1") {
            EXPECT_FALSE(sh) << "the second hit is fatal";
        }
    }
}

// Each hit, fatal or not, adds the whole power to the saved score, the level's points, the bar
// and the run score, even when less life was left; halves round to even in the counters.
TEST_F(StoneHitTest, EveryHitScoresTheFullPowerOnAllFourCounters) {
    struct Case {
        int key;
        const char* life;
        const char* score;  // saved "Current_Score" after one hit (absent before: reads 10)
        int points;         // level points, bar and run score after one hit
    } cases[] = {{100, "5", "11", 1}, {200, "3", "21", 11}, {115, "100", "12.5", 2}, {125, "1", "13.5", 4}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        keys::set(store(), keys::Fire_Power, c.key);
        keys::set(store(), keys::Current_Score, "999");
        play();
        EXPECT_EQ(store().getText("Current_Score", "absent"), "absent")
            << "the generator clears the run score";
        auto* ui = world().findObjectOfType<UIManagerSript>();
        ASSERT_NE(ui, nullptr);
        const std::int64_t levelBefore = gen().level_target_completed;
        const float barBefore = ProcessBarScript::CurrentXp(engine);
        const int runBefore = ui->myScore;
        px::SceneObject& s = stone(Small, c.life);
        hit(s, bullet());
        step();
        EXPECT_EQ(keys::get(store(), keys::Current_Score), c.score);
        EXPECT_EQ(gen().level_target_completed - levelBefore, c.points);
        EXPECT_FLOAT_EQ(ProcessBarScript::CurrentXp(engine) - barBefore, static_cast<float>(c.points));
        EXPECT_EQ(ui->myScore - runBefore, c.points);
    }
}

// A real bullet, launched by its own force and carried by the physics steps, enters a stone's
// trigger area above it: the step's trigger callback scores the hit on the stone (no handler is
// called by hand), and the bullet is gone.
TEST_F(StoneHitTest, ABulletFiredThroughThePhysicsScoresOnTheStoneItEnters) {
    keys::set(store(), keys::Fire_Power, 100);  // one point a hit
    play();
    auto* ui = world().findObjectOfType<UIManagerSript>();
    ASSERT_NE(ui, nullptr);
    px::SceneObject& s = stone(Small, "50", {300, 900, 0});
    px::Body& body = *s.getComponent<px::Body>();
    body.setGravityScale(0);  // hold the stone where the bullet goes
    body.setVelocity({0, 0});
    const px::ObjectHandle shot = bullet({300, 420, 0}).handle();
    const std::int64_t levelBefore = gen().level_target_completed;
    const float barBefore = ProcessBarScript::CurrentXp(engine);
    for (int i = 0; i < 60 && shot.get(); ++i) {
        body.setVelocity({0, 0});
        step();
    }
    EXPECT_FALSE(shot.get()) << "the bullet ends in the stone";
    EXPECT_EQ(lifeText(s), "49");
    EXPECT_EQ(lifeLabel(s), "49");
    EXPECT_EQ(keys::get(store(), keys::Current_Score), "11") << "from its default of 10";
    EXPECT_EQ(gen().level_target_completed - levelBefore, 1);
    EXPECT_FLOAT_EQ(ProcessBarScript::CurrentXp(engine) - barBefore, 1.f);
    EXPECT_EQ(ui->myScore, 1);
}

// A life text or a name that is not a whole number stops the hit before anything changes.
TEST_F(StoneHitTest, AnUnreadableLifeScoresNothingAndLeavesTheBullet) {
    play();
    for (bool badName : {false, true}) {
        px::SceneObject& s = stone(Small, "5");
        if (badName)
            s.setName("five");
        else
            px::Text::inSubtree(s).at(0)->text = "5 K";
        px::ObjectHandle sh = s.handle();
        px::SceneObject& b = bullet();
        px::ObjectHandle bh = b.handle();
        hit(s, b);
        step();
        EXPECT_TRUE(bh) << badName;
        EXPECT_TRUE(sh);
        EXPECT_EQ(gen().level_target_completed, 0);
        EXPECT_EQ(store().getText("Current_Score", "absent"), "absent");
        world().destroy(s);
        world().destroy(b);
        step();
    }
}

// Only objects tagged as bullets count.
TEST_F(StoneHitTest, OtherObjectsEnteringTheAreaAreIgnored) {
    play();
    px::SceneObject& s = stone(Small, "1");
    px::SceneObject& b = bullet();
    b.setTag(tags::Untagged);
    hit(s, b);
    step();
    EXPECT_TRUE(s.handle());
    EXPECT_EQ(lifeText(s), "1");
}

// The real trigger path: a bullet placed inside a stone hits it exactly once (the bullet's
// capsule and its probe both overlap the area, but the bullet is gone after the first).
TEST_F(StoneHitTest, ABulletInsideTheStoneHitsOnceThroughThePhysicsStep) {
    play();
    px::SceneObject& s = stone(Small, "50", {300, 1300, 0});
    px::Vec3 at = s.transform().position();
    px::SceneObject& b = world().clone(*gun().bltPrefeb[0], at, 0, world().findByName("bulletgen"));
    px::ObjectHandle bh = b.handle();
    for (int i = 0; i < 5 && bh; ++i) step();
    EXPECT_FALSE(bh);
    EXPECT_EQ(lifeText(s), "49");
    EXPECT_EQ(gen().level_target_completed, 1);
}

// The fatal hit: the explosion sound, a hit effect for a second, and the stone gone.
TEST_F(StoneHitTest, AFatalHitExplodesAndShowsTheHitEffectForASecond) {
    play();
    const int before = explosions();
    px::SceneObject& s = stone(Small, "1");
    hit(s, bullet());
    step();
    EXPECT_EQ(explosions(), before + 1);
    px::SceneObject* effect = world().findByName("hitEffect");
    ASSERT_NE(effect, nullptr);
    px::ObjectHandle eh = effect->handle();
    run(0.9);
    EXPECT_TRUE(eh);
    run(0.2);
    EXPECT_FALSE(eh);
}

// A big stone splits into two small stones of half its starting life under "Canvas", labelled
// in whole units; small stones and a big stone named "1" never split.
TEST_F(StoneHitTest, BigStonesSplitIntoTwoSmallStonesOfHalfTheirStartingLife) {
    struct Case {
        Kind kind;
        const char* name;
        int children;
        const char* childName;
        const char* childLabel;
    } cases[] = {{Big, "7", 2, "3", "3"},
                 {Big, "3000", 2, "1500", "1.00 K"},
                 {Big, "2", 2, "1", "1"},
                 {Big, "3000001", 2, "1500000", "1.00 M"},
                 {Big, "2000000004", 2, "1000000002", "1.00 B"},
                 {Big, "1", 0, "", ""},
                 {Small, "7", 0, "", ""},
                 {Heavy, "7", 0, "", ""}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " kind " + std::to_string(c.kind));
        play();
        px::SceneObject& s = stone(c.kind, c.name);
        // One hit left however large the starting life: the split uses the name, not the life.
        px::Text::inSubtree(s).at(0)->text = "1";
        hit(s, bullet());
        step();
        auto small = tagged(tags::Enimy1);
        ASSERT_EQ(static_cast<int>(small.size()), c.children);
        for (px::SceneObject* child : small) {
            EXPECT_EQ(child->name(), c.childName);
            EXPECT_EQ(lifeText(*child), c.childName);
            EXPECT_EQ(lifeLabel(*child), c.childLabel);
            EXPECT_EQ(child->parent(), world().findByName("Canvas"));
        }
    }
}

// Split children are small stones: destroying one makes no further stones.
TEST_F(StoneHitTest, SplitChildrenNeverSplitAgain) {
    play();
    px::SceneObject& s = stone(Big, "7");
    px::Text::inSubtree(s).at(0)->text = "1";
    hit(s, bullet());
    step(2);
    auto children = tagged(tags::Enimy1);
    ASSERT_EQ(children.size(), 2u);
    EXPECT_EQ(children[0]->getComponent<BallScript>()->TargetVelocity_Y, 1500.f) << "small-stone set-up";
    // The first child is pushed up toward "angleRight", the second toward "angleLeft".
    px::Vec2 v0 = children[0]->getComponent<px::Body>()->velocity();
    px::Vec2 v1 = children[1]->getComponent<px::Body>()->velocity();
    EXPECT_GT(v0.x, 0);
    EXPECT_LT(v1.x, 0);
    EXPECT_GT(v0.y, 0);
    EXPECT_GT(v1.y, 0);
    // They pass through each other and through the coins the stone dropped.
    px::PhysicsWorld& physics = *px::PhysicsWorld::of(engine);
    auto circle = [](px::SceneObject* o) { return o->getComponent<px::CircleCollider>(); };
    EXPECT_TRUE(physics.isIgnoring(*circle(children[0]), *circle(children[1])));
    auto coins = tagged(tags::Gold_Coin);
    ASSERT_FALSE(coins.empty());
    for (px::SceneObject* coin : coins) {
        EXPECT_TRUE(physics.isIgnoring(*circle(children[0]), *circle(coin)));
        EXPECT_TRUE(physics.isIgnoring(*circle(children[1]), *circle(coin)));
    }
    px::Text::inSubtree(*children[0]).at(0)->text = "1";
    hit(*children[0], bullet());
    step();
    EXPECT_EQ(tagged(tags::Enimy1).size(), 1u);
    EXPECT_EQ(tagged(tags::Enimy2).size(), 0u);
}

}  // namespace
