// The cannon in the real scenes: following the finger, firing, pausing and starting play.
#include <gtest/gtest.h>

#include "engine/audio/AudioSource.h"
#include "engine/core/DateTime.h"
#include "engine/physics/Body.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Collider.h"
#include "engine/ui/Animator.h"
#include "engine/ui/Image.h"
#include "interface/SavedKeys.h"
#include "interface/SceneNames.h"
#include "interface/Tags.h"
#include "interface/UIManagerSript.h"
#include "play/CannonRoles.h"
#include "play/EnimyGenScript.h"
#include "play/GunScript.h"
#include "services/AudioManagerScript.h"
#include "tests/support/GameFixture.h"

namespace {

// The helpers look the cannon and the bullets up again on every call, so they go on working after
// a test loads another scene. Input goes through touchDown and touchMove, and a move also runs a
// frame, which is why several tests check results straight after it.
class CannonTest : public GameFixture {
protected:
    // Throws when nothing carries the player tag, so gtest reports a failed test instead of a null
    // pointer being followed.
    GunScript& gun() {
        px::SceneObject* cannon = world().findWithTag(tags::Player);
        if (!cannon) throw std::runtime_error("no cannon");
        return *cannon->getComponent<GunScript>();
    }
    px::Vec3 cannonAt() { return gun().object().transform().position(); }
    // The play scene with the finger down and moving, as when play starts from the home screen
    // (a scene that starts without a finger on the screen starts paused).
    void play() {
        load(scenes::PlayScene);
        touchDown(540, 600);
        touchMove(560, 600);
    }
    std::size_t bullets() { return world().countWithTag(tags::bulletTag); }
};

TEST_F(CannonTest, HomeDragWithinTheBandStartsPlayAndStampsTheDeparture) {
    load(scenes::HomeScene);
    px::Vec3 c = cannonAt();
    // Clearing the key first means that a date found after the move can only come from this drag.
    keys::remove(store(), keys::exitTime_prefeb);
    touchDown(c.x, c.y + 400);
    EXPECT_EQ(keys::get(store(), keys::exitTime_prefeb), "") << "a press alone starts nothing";
    touchMove(c.x + 30, c.y + 400);
    EXPECT_TRUE(px::parseLocalDateTime(keys::get(store(), keys::exitTime_prefeb)).has_value());
    EXPECT_EQ(engine.scenes().activeName(), scenes::HomeScene) << "the load waits for the next frame";
    step();
    EXPECT_EQ(engine.scenes().activeName(), scenes::PlayScene);
}

TEST_F(CannonTest, HomeDragOutsideTheBandOrOverTheExitPanelOnlyMovesTheCannon) {
    load(scenes::HomeScene);
    px::Vec3 c = cannonAt();
    // Heights relative to the cannon: 400 above it starts play in the test before, while 40 below
    // and 801 above must not.
    for (float dy : {-40.f, 801.f}) {
        touchDown(c.x, c.y + dy);
        touchMove(c.x + 200, c.y + dy);
        touchUp();
        // A scene load happens in the frame after it is asked for, so without this step the check
        // below would pass even if a load were pending.
        step();
        EXPECT_EQ(engine.scenes().activeName(), scenes::HomeScene) << dy;
    }
    // One 30% ease toward a finger 200 away covers 60, which already passes this bound of 50.
    EXPECT_GT(cannonAt().x, c.x + 50) << "the cannon eased toward the finger";
    auto* ui = world().findObjectOfType<UIManagerSript>();
    // The drag below is at the height that normally starts play, so the open panel is what holds
    // the load back.
    ui->Exitgame_panel->setActive(true);
    touchDown(c.x, c.y + 400);
    touchMove(c.x + 20, c.y + 400);
    step();
    EXPECT_EQ(engine.scenes().activeName(), scenes::HomeScene);
}

TEST_F(CannonTest, EasesThirtyPercentTowardTheFingerOnTheHeightLine) {
    play();
    // Read after play(), whose own move has already shifted the cannon. From here a finger 100 to
    // the right gives 0.3 * 100 = 30.
    px::Vec3 start = cannonAt();
    touchMove(start.x + 100, 900);
    px::Vec3 now = cannonAt();
    EXPECT_NEAR(now.x, start.x + 30, 0.01);
    EXPECT_NEAR(now.y, start.y, 0.01) << "y stays on the target line";
}

TEST_F(CannonTest, FiresAtTheSavedSpeedAndNeverAtFiveHundred) {
    // Saved before play() loads the scene, here and in the second half, so the cannon starts with
    // the speed under test.
    keys::set(store(), keys::Fire_Speed, 6.f);
    play();
    // Counts starts of the firing sound rather than bullets on the field, so a bullet that is
    // already gone is still included.
    auto shots = [&] {
        int n = 0;
        for (const auto& s : AudioManagerScript::instance(engine)->sound)
            if (s.name == "BulletFire") n = audio().state(s.audioSource->voice())->counts.starts;
        return n;
    };
    step(60);
    // One second of play at 6 shots a second (the first frames after the resume included).
    EXPECT_GE(shots(), 5);
    EXPECT_LE(shots(), 6);
    px::SceneObject* b = world().findWithTag(tags::bulletTag);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->getComponent<px::Image>()->size, (px::Vec2{40, 40}));
    EXPECT_EQ(b->parent(), world().findByName("bulletgen"));

    keys::set(store(), keys::Fire_Speed, 500.f);
    play();
    // Two seconds of frames; at the earlier 6 shots a second this would have been about 12 shots.
    step(120);
    EXPECT_EQ(bullets(), 0u);
}

TEST_F(CannonTest, APlaySceneStartedWithoutAFingerStartsPaused) {
    load(scenes::PlayScene);
    EXPECT_EQ(engine.time().timeScale, 0);
}

TEST_F(CannonTest, LiftingPausesAndOnlyAMoveResumes) {
    play();
    EXPECT_EQ(engine.time().timeScale, 1);
    touchUp();
    step();
    EXPECT_EQ(engine.time().timeScale, 0);
    EXPECT_TRUE(gun().pouse_flag);
    EXPECT_NE(world().findByName("pauseOverlay"), nullptr);
    // A touch that begins and ends without moving resumes nothing.
    touchDown(540, 600);
    touchUp();
    step();
    EXPECT_EQ(engine.time().timeScale, 0);
    touchDown(540, 600);
    touchMove(600, 600);
    EXPECT_EQ(engine.time().timeScale, 1);
    EXPECT_FALSE(gun().pouse_flag);
    // The time scale and the flag are restored within the move itself, but the overlay is looked
    // up only after one more frame.
    step();
    EXPECT_EQ(world().findByName("pauseOverlay"), nullptr);
}

TEST_F(CannonTest, NoPauseAfterGameOverOrWhileTheLevelDialogShows) {
    play();
    gun().gameover = true;
    touchUp();
    step(3);
    EXPECT_EQ(engine.time().timeScale, 1);
    gun().gameover = false;
    // The dialog flag takes over from gameover with no frame in between. The finger is still up,
    // so a step between these two lines would pause the game and fail the next check.
    gun().enimyGenScript->leveComplateDialogActive = 1;
    step(3);
    EXPECT_EQ(engine.time().timeScale, 1);
    gun().enimyGenScript->leveComplateDialogActive = 0;
    // No new touch event is sent: the finger has been up since the touchUp above, and the first
    // frame with neither flag set must pause.
    step();
    EXPECT_EQ(engine.time().timeScale, 0);
}

// The expected values scale with screen width: 720 / 1080 = 2/3 turns 60000 into 40000 and a 15 by
// 35 capsule into 10 by 23.3333.
struct ScreenCase {
    px::Screen screen;
    float force, capsuleW, capsuleH;
};

// Not based on GameFixture, because each case has to build its own harness with the screen size of
// its parameter.
class BulletScreenTest : public ::testing::TestWithParam<ScreenCase> {};

// Launch force, capsule and life on two screens; the force acts for one 0.02 s step.
TEST_P(BulletScreenTest, LaunchForceCapsuleAndLife) {
    const ScreenCase c = GetParam();
    GameHarness f(c.screen);
    f.load(scenes::PlayScene);
    f.touchDown(c.screen.width / 2.f, 600);
    f.touchMove(c.screen.width / 2.f + 20, 600);
    px::SceneObject* bullet = nullptr;
    // Waits at most 40 frames for the first shot and stops at once, so the bullet is still new
    // when it is measured.
    for (int i = 0; i < 40 && !bullet; ++i) {
        f.step();
        bullet = f.world().findWithTag(tags::bulletTag);
    }
    ASSERT_NE(bullet, nullptr);
    // The handle tells whether the bullet still exists. The raw pointers may be used only while it
    // does, hence the assertion on it after the steps.
    px::ObjectHandle h = bullet->handle();
    auto* body = bullet->getComponent<px::Body>();
    // Three frames are 0.05 s, enough for a 0.02 s physics step to apply the force. On the wide
    // screen that gives 60000 * 0.02 = 1200 divided by the mass.
    f.step(3);
    ASSERT_TRUE(h);
    EXPECT_NEAR(body->velocity().y, c.force * 0.02f / body->mass(), 1.0);
    auto* capsule = bullet->getComponent<px::CapsuleCollider>();
    EXPECT_NEAR(capsule->size().x, c.capsuleW, 1e-3);
    EXPECT_NEAR(capsule->size().y, c.capsuleH, 1e-3);
    f.run(2.1);
    EXPECT_FALSE(h) << "a bullet lives at most 2 s";
}

INSTANTIATE_TEST_SUITE_P(Screens, BulletScreenTest,
                         ::testing::Values(ScreenCase{{1080, 1920}, 60000, 15, 35},
                                           ScreenCase{{720, 1280}, 40000, 10, 23.3333f}));

}  // namespace

namespace {

// The revival animation starts the guard that gives the cannon its collider back 5 s later.
TEST_F(CannonTest, RevivalAnimationGivesTheColliderBackAfterFiveSeconds) {
    play();
    GunScript& g = gun();
    px::SceneObject* stone = nullptr;
    for (int i = 0; i < 120 && !stone; ++i) {
        step();
        stone = world().findWithTag(tags::Enimy2) ? world().findWithTag(tags::Enimy2)
                                                  : world().findWithTag(tags::Enimy1);
    }
    ASSERT_NE(stone, nullptr);
    px::Contact hit;
    hit.other = stone;
    // The contact is passed in by hand, so the test needs no stone to really reach the cannon.
    g.onCollision(hit);
    ASSERT_TRUE(g.gameover);
    ASSERT_FALSE(g.player_colider->enabled());
    // What the extra-life button does to the cannon.
    g.CannonAnimetions->setEnabled(true);
    g.IsAliveAnimationRun = true;
    g.CannonAnimetions->setBool("IsPlayerAlive", true);
    g.gameRunning_status = true;
    g.gameover = false;
    keys::set(store(), keys::extraLifePalayer, 1);
    // 4.9 s and then 0.3 s more fall on either side of the 5 s guard.
    run(4.9);
    EXPECT_FALSE(g.player_colider->enabled()) << "still inside the guard";
    run(0.3);
    EXPECT_TRUE(g.player_colider->enabled());
    // Only the cannon's own collider comes back; the barrel's must stay off.
    EXPECT_FALSE(g.object().child(CannonChild::Barrel).getComponent<px::Collider>()->enabled());
    EXPECT_EQ(keys::get(store(), keys::extraLifePalayer), 0);
    // The interface manager ends the animation at the same time; the picture is opaque again.
    g.CannonAnimetions->setBool("IsPlayerAlive", false);
    step();
    EXPECT_EQ(g.object().getComponent<px::Image>()->color.a, 1.f);
}

}  // namespace

namespace {

// Before the finger has ever rested the wheels turn at -100 degrees a second while it is down.
TEST_F(CannonTest, WheelsTurnWhileTheFingerIsDown) {
    play();
    px::SceneObject* wheel = world().findWithTag(tags::Wheel);
    ASSERT_NE(wheel, nullptr);
    const float before = wheel->transform().localRotation();
    touchMove(600, 600);
    // The move runs a single frame of 1/60 s, so the wheel turns by about -1.67 degrees.
    EXPECT_NEAR(wheel->transform().localRotation() - before, -100.f / 60, 1e-3);
    touchUp();
    step();
    // The reference angle is taken one frame after the lift, so any turning in that frame does not
    // count; from then on the angle must be exactly equal.
    const float lifted = wheel->transform().localRotation();
    step(5);
    EXPECT_EQ(wheel->transform().localRotation(), lifted) << "no turning while the finger is up";
}

}  // namespace
