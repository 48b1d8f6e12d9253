// The extra life with a rewarded video ready: the panel's button shows the video and revives
// the hit cannon at once, the revival guard ends 5 s of game time later, a second hit offers
// only "Retry", and leaving the run during the guard ends it.
#include <gtest/gtest.h>

#include <memory>

#include "engine/ads/ScriptedAdSdk.h"
#include "engine/device/Device.h"
#include "engine/input/Input.h"
#include "engine/physics/ContactEvent.h"
#include "engine/ui/Animator.h"
#include "engine/ui/Button.h"
#include "interface/SavedKeys.h"
#include "interface/UIManagerSript.h"
#include "tests/play/PlayField.h"

namespace {

class ExtraLifeTest : public PlayField {
protected:
    void SetUp() override {
        px::Device::of(engine)->reachable = true;
        sdk = std::make_unique<px::ScriptedAdSdk>(engine);
        sdk->videoLoaded = true;
        keys::set(store(), keys::rewardBasedVideoUnitId, "rew");
        load("HomeScene");  // the ad manager comes with the first scene and stays
    }
    void TearDown() override {
        world().destroyAll();
        sdk.reset();
    }

    px::SceneObject& panelContent() { return world().findByName("gameOver_panel")->child(0); }
    void hitTheCannon() {
        px::Contact c;
        c.other = &stone(Small, "30", {150, 1500, 0});
        gun().onCollision(c);
    }
    bool offered() {
        return panelContent().activeSelf() && panelContent().child(1).activeSelf() &&
               px::Text::firstInSubtree(panelContent().child(0))->text == "Extra Life";
    }
    bool stored(std::string_view key) {
        for (const auto& e : store().entries())
            if (e.key == key) return true;
        return false;
    }
    bool reviving() { return gun().IsAliveAnimationRun && gun().CannonAnimetions->getBool("IsPlayerAlive"); }
    // A hit with the video ready, then the panel's extra-life button.
    void revive() {
        play();
        hitTheCannon();
        ASSERT_TRUE(offered());
        object("btnExtraLife_gameoverPanel").getComponent<px::Button>()->click();
    }

    std::unique_ptr<px::ScriptedAdSdk> sdk;
};

// Everything the press changes, in the same frame as the press.
TEST_F(ExtraLifeTest, ThePressShowsTheVideoAndRevivesTheCannonAtOnce) {
    revive();
    EXPECT_EQ(sdk->count("video.show"), 1);
    EXPECT_FALSE(panelContent().activeSelf());
    GunScript& g = gun();
    EXPECT_FALSE(g.gameover);
    EXPECT_TRUE(g.gameRunning_status);
    EXPECT_TRUE(g.CannonAnimetions->enabled());
    EXPECT_TRUE(reviving());
    EXPECT_EQ(keys::get(store(), keys::getExtralife_Used), 1);
    EXPECT_EQ(keys::get(store(), keys::extraLifePalayer), 1);
    step();
    EXPECT_EQ(g.CannonAnimetions->currentState(), "Revive") << "the revival animation plays";
}

// The guard counts game time: it stands still while paused and ends 5.01 s after the press.
// A later hit in the same run offers only "Retry", though a video is ready.
TEST_F(ExtraLifeTest, TheGuardEndsFiveSecondsOfGameTimeLaterAndASecondHitOffersRetry) {
    revive();
    step(120);
    touchUp();  // lifting the finger pauses the revived run
    ASSERT_EQ(engine.time().timeScale, 0);
    step(600);
    EXPECT_TRUE(reviving());
    touchDown(540, 600);
    touchMove(560, 600);
    ASSERT_EQ(engine.time().timeScale, 1);
    // 121 running frames so far; 0.01 s then 5 s of game time end at the 301st.
    step(301 - 121 - 1);
    EXPECT_TRUE(reviving());
    EXPECT_EQ(keys::get(store(), keys::extraLifePalayer), 1);
    step();
    EXPECT_FALSE(gun().IsAliveAnimationRun);
    EXPECT_FALSE(gun().CannonAnimetions->getBool("IsPlayerAlive"));
    EXPECT_EQ(keys::get(store(), keys::extraLifePalayer), 0);
    EXPECT_EQ(keys::get(store(), keys::getExtralife_Used), 1) << "the extra life stays used";

    hitTheCannon();
    EXPECT_TRUE(gun().gameover);
    EXPECT_TRUE(panelContent().activeSelf());
    EXPECT_FALSE(offered());
    EXPECT_EQ(px::Text::firstInSubtree(panelContent().child(0))->text, "Retry");
    EXPECT_TRUE(panelContent().child(2).activeSelf());
}

// The back key during the guard leaves the run: the revival flag goes, the home scene makes the
// extra life available again, and the guard's remaining steps never run.
TEST_F(ExtraLifeTest, TheBackKeyDuringTheGuard) {
    revive();
    step(60);
    px::Input::of(engine)->backKey();
    step();
    EXPECT_FALSE(stored("extraLifePalayer"));
    step();
    ASSERT_EQ(engine.scenes().activeName(), "HomeScene");
    EXPECT_EQ(keys::get(store(), keys::getExtralife_Used), 0);
    run(6);
    EXPECT_FALSE(stored("extraLifePalayer"));
}

// Closing the video before its reward takes the player home; after its reward the run goes on.
TEST_F(ExtraLifeTest, ClosingTheVideoBeforeItsRewardGoesHome) {
    using Event = px::ScriptedAdSdk::VideoEvent;
    revive();
    sdk->raise(Event::Opening);
    sdk->raise(Event::Closed);
    step(2);
    EXPECT_EQ(engine.scenes().activeName(), "HomeScene");
    EXPECT_FALSE(stored("extraLifePalayer"));

    revive();
    sdk->raise(Event::Opening);
    sdk->raise(Event::Rewarded);
    sdk->raise(Event::Closed);
    step(2);
    EXPECT_EQ(engine.scenes().activeName(), "PlayScene");
    EXPECT_TRUE(reviving());
}

// Without a ready video (or offline) the panel offers "Retry" only.
TEST_F(ExtraLifeTest, NoReadyVideoOffersRetry) {
    for (bool online : {true, false}) {
        SCOPED_TRACE(online);
        sdk->videoLoaded = !online;  // online without a video, or a video while offline
        px::Device::of(engine)->reachable = online;
        play();
        hitTheCannon();
        EXPECT_FALSE(offered());
        EXPECT_TRUE(panelContent().child(2).activeSelf());
    }
}

}  // namespace
