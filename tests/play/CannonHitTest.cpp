// A stone touching the cannon: the run ends, the cannon goes still and the game-over panel fills.
#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/device/Device.h"
#include "engine/physics/Collider.h"
#include "engine/ui/Animator.h"
#include "interface/SavedKeys.h"
#include "interface/Tags.h"
#include "play/GameOverPanelRoles.h"
#include "tests/play/PlayField.h"

namespace {

class CannonHitTest : public PlayField {
protected:
    void touchCannon(px::SceneObject& other) {
        px::Contact c;
        c.other = &other;
        gun().onCollision(c);
    }
    int vibrations() { return px::Device::of(engine)->vibrations(); }
    px::SceneObject& panelContent() {
        return world().findByName("gameOver_panel")->child(GameOverPanelChild::Content);
    }
    std::string textOf(GameOverRole child) {
        return px::Text::inSubtree(panelContent().child(child), true).at(0)->text;
    }
    std::vector<px::Collider*> wheelColliders() {
        std::vector<px::Collider*> out;
        px::SceneObject& cannon = gun().object();
        for (std::size_t i = 0; i < cannon.childCount(); ++i)
            if (cannon.child(i).tag() == tags::Wheel)
                out.push_back(cannon.child(i).getComponent<px::Collider>());
        return out;
    }
    // Everything the hit changes on the cannon, checked together.
    void expectStill() {
        GunScript& g = gun();
        EXPECT_TRUE(g.gameover);
        EXPECT_FALSE(g.gameRunning_status);
        EXPECT_FALSE(g.CannonAnimetions->enabled());
        EXPECT_FALSE(g.player_colider->enabled());
        auto wheels = wheelColliders();
        ASSERT_EQ(wheels.size(), 2u);
        for (px::Collider* w : wheels) EXPECT_FALSE(w->enabled());
    }
};

// Each stone kind ends the run; with no rewarded video ready the panel offers "Retry".
TEST_F(CannonHitTest, AStoneEndsTheRunAndTheRetryPanelShows) {
    for (Kind kind : {Big, Small, Heavy}) {
        SCOPED_TRACE(kind);
        keys::set(store(), keys::Current_Level, "7");
        play(false, false);
        ASSERT_FALSE(panelContent().activeSelf());
        const int before = vibrations();
        engine.log().clear();
        touchCannon(stone(kind, "30", {150, 1500, 0}));
        expectStill();
        EXPECT_EQ(vibrations(), before + 1);
        EXPECT_EQ(engine.log().count(px::LogLevel::Error, "Colision false"), 1u);
        EXPECT_TRUE(panelContent().activeSelf());
        EXPECT_EQ(gun().gameOverPanel_btn.get(), &panelContent());
        EXPECT_EQ(textOf(GameOverRole::Title), "Retry");
        EXPECT_FALSE(panelContent().child(GameOverRole::ExtraLife).activeSelf());
        EXPECT_TRUE(panelContent().child(GameOverRole::Retry).activeSelf());
        EXPECT_TRUE(panelContent().child(GameOverRole::Banner).activeSelf()) << "left as authored";
        EXPECT_EQ(textOf(GameOverRole::Level), "Level 7");
    }
}

// The extra life already taken in this run: "Retry" whatever the video state; a second contact
// in the same step repeats the same outcome.
TEST_F(CannonHitTest, AfterTheExtraLifeTheHitStillOffersRetry) {
    play();
    keys::set(store(), keys::getExtralife_Used, 1);
    px::SceneObject& s = stone(Big, "30", {150, 1500, 0});
    const int before = vibrations();
    touchCannon(s);
    touchCannon(s);
    expectStill();
    EXPECT_EQ(vibrations(), before + 2);
    EXPECT_EQ(textOf(GameOverRole::Title), "Retry");
    EXPECT_FALSE(panelContent().child(GameOverRole::ExtraLife).activeSelf());
    EXPECT_TRUE(panelContent().child(GameOverRole::Retry).activeSelf());
    EXPECT_EQ(textOf(GameOverRole::Level), "Level 1");
}

// After the hit no bullet is fired although the finger stays down.
TEST_F(CannonHitTest, TheCannonStopsFiring) {
    play(false, false);
    for (int i = 0; i < 90 && world().countWithTag(tags::bulletTag) == 0; ++i) step();
    ASSERT_GT(world().countWithTag(tags::bulletTag), 0u);
    touchCannon(stone(Small, "30", {150, 1500, 0}));
    step();
    const std::size_t atHit = world().countWithTag(tags::bulletTag);
    step(60);
    EXPECT_LE(world().countWithTag(tags::bulletTag), atHit);
    run(2.1);
    EXPECT_EQ(world().countWithTag(tags::bulletTag), 0u);
}

// A hit while the pause overlay is up removes the overlay.
TEST_F(CannonHitTest, TheHitRemovesThePauseOverlay) {
    play();
    px::SceneObject& s = stone(Small, "30", {150, 1500, 0});
    touchUp();
    step();
    ASSERT_NE(world().findByName("pauseOverlay"), nullptr);
    touchCannon(s);
    step();
    EXPECT_EQ(world().findByName("pauseOverlay"), nullptr);
}

// Coins, walls, the ground and bullets touching the cannon change nothing.
TEST_F(CannonHitTest, OtherContactsDoNothing) {
    play(false, false);
    const int before = vibrations();
    const px::SceneObject* coinTemplate = gen().stone[0]->getComponent<BallScript>()->goldCoin;
    px::SceneObject& coin = world().clone(*coinTemplate, {150, 1500, 0}, 0, world().findWithTag(tags::Game));
    for (px::SceneObject* o :
         {&coin, &object("LeftWall"), &object("RightWall"), &object("Ground"), &bullet()})
        touchCannon(*o);
    GunScript& g = gun();
    EXPECT_FALSE(g.gameover);
    EXPECT_TRUE(g.gameRunning_status);
    EXPECT_TRUE(g.player_colider->enabled());
    for (px::Collider* w : wheelColliders()) EXPECT_TRUE(w->enabled());
    EXPECT_EQ(vibrations(), before);
    EXPECT_FALSE(panelContent().activeSelf());
}

// The real contact path: a stone falling onto the cannon ends the run.
TEST_F(CannonHitTest, AStoneFallingOntoTheCannonEndsTheRun) {
    play();
    px::Vec3 c = gun().object().transform().position();
    stone(Small, "30", {c.x, c.y + 400, 0});
    for (int i = 0; i < 90 && !gun().gameover; ++i) step();
    expectStill();
    EXPECT_TRUE(panelContent().activeSelf());
}

}  // namespace
