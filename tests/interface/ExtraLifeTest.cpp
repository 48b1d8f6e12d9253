// The extra life: the button revives the hit cannon at once, and the revival guard ends 5 s of
// game time later; leaving the run during the guard ends it.
#include <gtest/gtest.h>

#include "engine/input/Input.h"
#include "engine/physics/ContactEvent.h"
#include "engine/ui/Animator.h"
#include "interface/SavedKeys.h"
#include "interface/UIManagerSript.h"
#include "tests/play/PlayField.h"

namespace {

class ExtraLifeTest : public PlayField {
protected:
    UIManagerSript& ui() { return *world().findObjectOfType<UIManagerSript>(); }
    px::SceneObject& panelContent() { return world().findByName("gameOver_panel")->child(0); }
    void hitTheCannon() {
        px::Contact c;
        c.other = &stone(Small, "30", {150, 1500, 0});
        gun().onCollision(c);
    }
    bool stored(std::string_view key) {
        for (const auto& e : store().entries())
            if (e.key == key) return true;
        return false;
    }
    bool reviving() { return gun().IsAliveAnimationRun && gun().CannonAnimetions->getBool("IsPlayerAlive"); }
    // A hit, then the extra-life button.
    void revive() {
        play();
        hitTheCannon();
        ASSERT_TRUE(gun().gameover);
        ui().buttonClicks("btnExtra_life");
    }
};

// Everything the press changes, in the same frame as the press.
TEST_F(ExtraLifeTest, ThePressRevivesTheCannonAtOnce) {
    revive();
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
TEST_F(ExtraLifeTest, TheGuardEndsFiveSecondsOfGameTimeLater) {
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

}  // namespace
