// Animator: parameters and transitions, clip events, tracks and their undoing, time scales,
// enabling, rewinding and cloning. Driven through real frames of the UiSystem.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "engine/core/Behaviour.h"
#include "engine/core/Engine.h"
#include "engine/ui/Animator.h"
#include "engine/ui/Image.h"
#include "engine/ui/UiSystem.h"

using namespace px;

namespace {

constexpr float frameTime = 1 / 60.f;

// Counts the named actions that clip events call.
class Receiver : public BehaviourOf<Receiver> {
public:
    // Indexing creates missing entries at zero, so a test can read the count of an action that was
    // never called.
    std::map<std::string, int> calls;
    void listen(const std::string& action) {
        // The lambda keeps its own copy of the name, because the reference passed to listen() may
        // be gone by the time an event fires.
        registerAction(action, [this, action] { ++calls[action]; });
    }
};

// Gives each test an engine with one object, "cannon", that carries an Animator without states and
// a Receiver on the same object, where clip events look for their actions. The engine is declared
// before the UiSystem and the object because both are made from it.
class AnimatorTest : public ::testing::Test {
protected:
    AnimatorTest() : obj(engine.world().create("cannon")) {
        animator = &obj.addComponent<Animator>();
        receiver = &obj.addComponent<Receiver>();
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) engine.frame(frameTime);
    }
    // The cannon's shape: Idle, a short recoil on "BulletHit", back to Idle at the recoil's end.
    void buildRecoil() {
        // A trigger has to be added before it is set: setting an unknown name only logs an error.
        animator->addTrigger("BulletHit");
        // The state added first is the one the animator starts in and returns to after a rewind,
        // so the order of the addState calls matters.
        animator->addState("Idle");
        // The returned reference is the state's own clip, so the keys and events added below end
        // up in the state.
        AnimationClip& hit = animator->addState("Hit", AnimationClip(0.2f));
        // The keys are offsets from where the object stands, not places to put it: 20 down at 0.1
        // s and back to nothing at 0.2 s.
        hit.track(TrackProperty::Position).key(0, Vec2{0, 0}).key(0.1f, Vec2{0, -20}).key(0.2f, Vec2{0, 0});
        hit.event(0, "recoilStarted");
        animator->addTransition("Idle", "Hit").whenTrigger("BulletHit");
        // Exit time is counted in clip lengths, not seconds. Here 1 means 0.2 s, which is why 30
        // frames (0.5 s) are enough to find the animator in Idle again.
        animator->addTransition("Hit", "Idle").afterExitTime(1);
        receiver->listen("recoilStarted");
    }

    Engine engine;
    UiSystem ui{engine};
    SceneObject& obj;
    Animator* animator;
    Receiver* receiver;
};

TEST_F(AnimatorTest, TriggerFiresOneTransitionAndIsConsumed) {
    buildRecoil();
    frames(1);
    EXPECT_EQ(animator->currentState(), "Idle");
    animator->setTrigger("BulletHit");
    frames(1);
    EXPECT_EQ(animator->currentState(), "Hit");
    EXPECT_FALSE(animator->isTriggerSet("BulletHit"));
    // Half a second covers the 0.2 s recoil and the way back. A trigger that was still set would
    // start another recoil within that time and raise the count above 1.
    frames(30);
    EXPECT_EQ(animator->currentState(), "Idle");
    EXPECT_EQ(receiver->calls["recoilStarted"], 1) << "a consumed trigger does not fire again";

    // A trigger set where no transition tests it waits until one can use it.
    animator->setTrigger("BulletHit");
    frames(1);
    // Set during the recoil, where only the exit time is tested, so it stays pending. The
    // following 30 frames finish this recoil, reach Idle, spend the trigger on one more recoil and
    // finish that too: with the first one, three starts.
    animator->setTrigger("BulletHit");
    frames(3);
    EXPECT_EQ(animator->currentState(), "Hit");
    EXPECT_TRUE(animator->isTriggerSet("BulletHit"));
    frames(30);
    EXPECT_EQ(receiver->calls["recoilStarted"], 3);
    EXPECT_FALSE(animator->isTriggerSet("BulletHit"));

    animator->setTrigger("BulletHit");
    // Both calls come before the next frame, so no transition gets to see the trigger.
    animator->resetTrigger("BulletHit");
    frames(2);
    EXPECT_EQ(animator->currentState(), "Idle");
}

TEST_F(AnimatorTest, BoolConditionsPickTheState) {
    animator->addBool("isHidden", false);
    animator->addBool("locked", false);
    animator->addState("Shown");
    animator->addState("Hidden");
    animator->addState("Locked");
    animator->addTransition("Shown", "Hidden").whenBool("isHidden", true);
    animator->addTransition("Hidden", "Shown").whenBool("isHidden", false);
    // An empty source name stands for any state.
    animator->addTransition("", "Locked").whenBool("locked", true);  // from any state
    // Both conditions must hold. With locked off but isHidden still on, the animator stays in
    // Locked.
    animator->addTransition("Locked", "Shown").whenBool("locked", false).whenBool("isHidden", false);
    struct Case {
        bool isHidden, locked;
        const char* state;
    };
    // The rows are steps of one sequence, since the state carries over from row to row. The
    // repeated third row checks that unchanged values leave Hidden alone, and the sixth that
    // Locked is not left while isHidden is true.
    const Case cases[] = {
        {false, false, "Shown"}, {true, false, "Hidden"}, {true, false, "Hidden"}, {false, false, "Shown"},
        {false, true, "Locked"}, {true, false, "Locked"}, {false, false, "Shown"},
    };
    for (const Case& c : cases) {
        animator->setBool("isHidden", c.isHidden);
        animator->setBool("locked", c.locked);
        // One frame is enough for a changed bool to show in the current state.
        frames(1);
        EXPECT_EQ(animator->currentState(), c.state) << "isHidden " << c.isHidden << " locked " << c.locked;
        EXPECT_EQ(animator->getBool("isHidden"), c.isHidden);
    }
    // ToggleMenu reads and flips the bool.
    animator->setBool("isHidden", !animator->getBool("isHidden"));
    frames(1);
    EXPECT_EQ(animator->currentState(), "Hidden");
}

TEST_F(AnimatorTest, AnyStateTransitionDoesNotRestartItsTargetEveryFrame) {
    animator->addBool("IsPlayerAlive");
    animator->addState("Idle");
    animator->addState("Revive", AnimationClip(1, true));
    animator->addTransition("", "Revive").whenBool("IsPlayerAlive", true);
    animator->setBool("IsPlayerAlive", true);
    // The condition stays true for all 11 frames. Entering Revive again in each of them would keep
    // the state time near zero instead of letting it grow to 11/60 s. The frame that enters the
    // state also counts toward its time.
    frames(11);
    EXPECT_EQ(animator->currentState(), "Revive");
    EXPECT_NEAR(animator->stateTime(), 11 * frameTime, 1e-4) << "entered in the first frame, never again";
}

TEST_F(AnimatorTest, EventsCallTheNamedActionOncePerPass) {
    struct Case {
        const char* name;
        bool loop;
        float eventTime;
        int frames;
        int calls;
        // Rows that leave this out run at 1/60 s. The boundary rows use 0.25 s, which a float
        // holds exactly, so their frame ends fall precisely on the event times.
        float dt = frameTime;
    };
    // The clip lasts 1 s. At 1/60 s, 180 frames are 3 s, in which a one-shot still fires once, and
    // 20 frames are 0.33 s, short of the event at 0.5 s. The looping middle rows pass 0.5, 1.5 and
    // 2.5 s, which makes three calls.
    const Case cases[] = {
        {"one-shot, middle", false, 0.5f, 180, 1},
        {"one-shot, at the start", false, 0, 180, 1},
        {"one-shot, at the end", false, 1, 180, 1},
        {"looping, middle", true, 0.5f, 200, 3},  // 3.33 s of a 1 s loop
        {"looping, not reached yet", true, 0.5f, 20, 0},
        // Frames that end exactly on the event's time: the event belongs to one frame only.
        {"one-shot, on a frame boundary", false, 0.5f, 8, 1, 0.25f},
        {"looping, on frame boundaries", true, 0.5f, 12, 3, 0.25f},
        {"looping, at the start, on boundaries", true, 0, 11, 3, 0.25f},  // 2.75 s: at 0, 1 and 2
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new object with its own receiver for each row keeps the counts apart. It is destroyed
        // at the end of the row so that its clip does not run on through the next ones.
        SceneObject& o = engine.world().create(c.name);
        auto& r = o.addComponent<Receiver>();
        r.listen("activePlayer_colider");
        auto& a = o.addComponent<Animator>();
        a.addState("Clip", AnimationClip(1, c.loop)).event(c.eventTime, "activePlayer_colider");
        for (int i = 0; i < c.frames; ++i) engine.frame(c.dt);
        EXPECT_EQ(r.calls["activePlayer_colider"], c.calls);
        engine.world().destroy(o);
        frames(1);
    }
}

TEST_F(AnimatorTest, EventWithoutAReceiverIsReportedOnce) {
    engine.log().setQuiet(true);
    animator->addState("Clip", AnimationClip(0.1f, true)).event(0.05f, "nobodyHasThis");
    // 30 frames are 0.5 s, about five passes of the 0.1 s loop. The event comes due in each pass,
    // yet the error is logged a single time.
    frames(30);
    // The count still works while the log is quiet.
    EXPECT_EQ(engine.log().count(LogLevel::Error,
                                 "Animator event on 'cannon': no behaviour has the action 'nobodyHasThis'"),
              1u);
}

TEST_F(AnimatorTest, PositionOffsetAddsToCodeMovementAndIsUndoneAfterwards) {
    buildRecoil();
    obj.transform().setPosition({300, 100, 0});
    frames(1);
    animator->setTrigger("BulletHit");
    frames(6);  // 0.1 s into the recoil: the deepest point
    // 100 at rest plus the offset of -20. The frame that takes the transition already advances the
    // clip, so six frames make 0.1 s.
    EXPECT_NEAR(obj.transform().position().y, 80, 0.5f);
    // The position read here includes the current offset. The animator must take back only its own
    // share, so that the 50 added by code survives: x ends at 350 and y at 100 again.
    obj.transform().setLocalPosition(obj.transform().localPosition() + Vec3{50, 0, 0});  // code moves it
    frames(30);
    EXPECT_EQ(animator->currentState(), "Idle");
    EXPECT_NEAR(obj.transform().position().x, 350, 1e-3);
    EXPECT_NEAR(obj.transform().position().y, 100, 1e-3);
}

TEST_F(AnimatorTest, TracksDriveChildrenAndReturnToRestWhenTheStateEnds) {
    SceneObject& barrel = engine.world().create("barrel", obj);
    SceneObject& flash = engine.world().create("flash", barrel);
    Image& img = barrel.addComponent<Image>(Vec2{10, 10}, 0, Color{1, 0, 0, 1});
    // Switched off before the animator first runs, which makes inactive the flash's rest state.
    // The last check of the test relies on it.
    flash.setActive(false);
    // A rest scale other than 1 shows that Scale keys multiply: 1.5 times 2 gives the 3 expected
    // at the end of the clip.
    barrel.transform().setLocalScale({2, 2});

    animator->addBool("firing");
    animator->addState("Idle");
    AnimationClip& fire = animator->addState("Fire", AnimationClip(0.5f));
    // Paths start at the animator's object and name one child per step, so this one reaches the
    // flash through the barrel.
    fire.track(TrackProperty::Active, "barrel/flash").key(0, 1.f).key(0.25f, 0.f);
    fire.track(TrackProperty::Alpha, "barrel").key(0, 1.f).key(0.5f, 0.f);
    fire.track(TrackProperty::Scale, "barrel").key(0, 1.f).key(0.5f, 1.5f, Ease::OutQuad);
    fire.track(TrackProperty::Rotation, "barrel").key(0, 0.f).key(0.5f, 90.f);
    animator->addTransition("Idle", "Fire").whenBool("firing", true);
    animator->addTransition("Fire", "Idle").whenBool("firing", false);

    frames(1);
    animator->setBool("firing", true);
    frames(6);  // 0.1 s
    EXPECT_TRUE(flash.activeSelf());
    // A fifth of the way from 1 to 0, as 0.1 s of 0.5 s have passed.
    EXPECT_NEAR(img.color.a, 0.8f, 0.01f);
    EXPECT_EQ(img.color.r, 1.f) << "alpha leaves the colour alone";
    frames(30);  // past the clip's end: holds the last pose
    // Off here because of the key at 0.25 s; after the return to Idle it is off because that is
    // its rest state.
    EXPECT_FALSE(flash.activeSelf());
    EXPECT_NEAR(img.color.a, 0, 1e-5);
    EXPECT_NEAR(barrel.transform().localScale().x, 3, 1e-4);
    EXPECT_NEAR(barrel.transform().localRotation(), 90, 1e-3);

    animator->setBool("firing", false);
    // Idle has no tracks of its own, so this single frame has to put back alpha, scale and
    // rotation as they were before Fire.
    frames(1);
    EXPECT_EQ(animator->currentState(), "Idle");
    EXPECT_EQ(img.color.a, 1.f);
    EXPECT_NEAR(barrel.transform().localScale().x, 2, 1e-4);
    EXPECT_NEAR(barrel.transform().localRotation(), 0, 1e-3);
    EXPECT_FALSE(flash.activeSelf());
}

TEST_F(AnimatorTest, DisabledAnimatorStandsStill) {
    AnimationClip& spin = animator->addState("Spin", AnimationClip(1, true));
    spin.track(TrackProperty::Rotation).key(0, 0.f).key(1, 360.f);
    frames(10);
    // Ten frames of a full turn per second, about 60 degrees. Disabling keeps this pose and the
    // state time, whereas deactivating the object undoes the pose and rewinds.
    float rotation = obj.transform().localRotation();
    float time = animator->stateTime();
    EXPECT_GT(rotation, 0);
    animator->setEnabled(false);
    frames(20);
    EXPECT_EQ(obj.transform().localRotation(), rotation);
    EXPECT_EQ(animator->stateTime(), time);
    animator->setEnabled(true);
    frames(1);
    EXPECT_NEAR(animator->stateTime(), time + frameTime, 1e-5) << "it carries on where it stopped";
}

TEST_F(AnimatorTest, UnscaledAnimatorRunsWhileTheGameIsPaused) {
    animator->addState("Pulse", AnimationClip(1, true));
    SceneObject& overlay = engine.world().create("pouse");
    auto& paused = overlay.addComponent<Animator>();
    paused.unscaledTime = true;
    paused.addState("Pulse", AnimationClip(1, true));
    engine.time().timeScale = 0;
    // 30 frames are 0.5 s of real time: the unscaled animator gets all of it, the other one
    // nothing.
    frames(30);
    EXPECT_EQ(animator->stateTime(), 0.f);
    EXPECT_NEAR(paused.stateTime(), 0.5f, 1e-4);
    engine.time().timeScale = 0.5f;
    frames(30);
    // Half speed for 0.5 s. The state time started from 0 because the pause added nothing to it.
    EXPECT_NEAR(animator->stateTime(), 0.25f, 1e-4);
}

TEST_F(AnimatorTest, DeactivatedObjectRewindsToItsDefaultState) {
    buildRecoil();
    animator->addBool("IsPlayerAlive", false);
    obj.transform().setPosition({0, 100, 0});
    frames(1);
    animator->setBool("IsPlayerAlive", true);
    animator->setTrigger("BulletHit");
    frames(6);
    ASSERT_EQ(animator->currentState(), "Hit");
    obj.setActive(false);
    // Checked without running a frame: the offset is taken back inside setActive itself.
    EXPECT_NEAR(obj.transform().position().y, 100, 1e-3) << "the pose is undone";
    obj.setActive(true);
    // The rewind also returns parameters to the defaults given when they were added, here false.
    EXPECT_FALSE(animator->getBool("IsPlayerAlive"));
    frames(1);
    EXPECT_EQ(animator->currentState(), "Idle");
}

TEST_F(AnimatorTest, PlayJumpsToAStateAndEventsStopWhenOvertaken) {
    buildRecoil();
    receiver->listen("jump");
    receiver->listen("tooLate");
    AnimationClip& chain = animator->addState("Chain", AnimationClip(1));
    chain.event(0.1f, "jump").event(0.1f, "tooLate");
    // Registering the name again replaces the counter that listen() set up. If both ran, the count
    // for jump would be 2.
    receiver->registerAction("jump", [this] {
        ++receiver->calls["jump"];
        // Leaves the clip from inside one of its own events. The second event is due at the same
        // 0.1 s but belongs to a state that is no longer current, so it is dropped, while the
        // event at the start of Hit still fires.
        animator->play("Hit");
    });
    animator->play("Chain");
    frames(10);
    EXPECT_EQ(receiver->calls["jump"], 1);
    EXPECT_EQ(receiver->calls["tooLate"], 0) << "the clip was left before its second event";
    EXPECT_EQ(receiver->calls["recoilStarted"], 1);
}

TEST_F(AnimatorTest, CloneStartsFreshAndAnimatesItsOwnChildren) {
    SceneObject& tpl = engine.world().createTemplate("panel");
    SceneObject& badge = engine.world().create("badge", tpl);
    auto& a = tpl.addComponent<Animator>();
    // The path is looked up below the object that owns the animator, so the clone hides its own
    // badge and not the template's.
    a.addState("Hide", AnimationClip(0.1f)).track(TrackProperty::Active, "badge").key(0, 0.f);
    SceneObject& copy = engine.world().clone(tpl, {0, 0, 0});
    frames(2);
    EXPECT_FALSE(copy.findChild("badge")->activeSelf());
    EXPECT_TRUE(badge.activeSelf()) << "the template is left alone";
    // A template is not animated, so its animator has not even entered its first state.
    EXPECT_EQ(a.currentState(), "");
}

TEST_F(AnimatorTest, UnknownParameterIsReportedOnceAndIgnored) {
    engine.log().setQuiet(true);
    animator->addState("Idle");
    // Repeated calls with the same wrong name add one error to the log, not five.
    for (int i = 0; i < 5; ++i) animator->setTrigger("BulletHitt");
    EXPECT_FALSE(animator->isTriggerSet("BulletHitt"));
    EXPECT_EQ(engine.log().count(LogLevel::Error, "Animator on 'cannon' has no parameter 'BulletHitt'"), 1u);
}

TEST(Easing, CurvesStartAtZeroAndEndAtOne) {
    const Ease all[] = {Ease::Linear,    Ease::Hold,     Ease::InQuad,     Ease::OutQuad,   Ease::InOutQuad,
                        Ease::InCubic,   Ease::OutCubic, Ease::InOutCubic, Ease::InSine,    Ease::OutSine,
                        Ease::InOutSine, Ease::InBack,   Ease::OutBack,    Ease::OutBounce, Ease::OutElastic};
    for (Ease e : all) {
        EXPECT_NEAR(ease(e, 0), 0, 1e-5) << static_cast<int>(e);
        EXPECT_NEAR(ease(e, 1), 1, 1e-5) << static_cast<int>(e);
    }
    // Points worked out from the formulas: OutQuad at 0.5 is 1 - 0.5 * 0.5 = 0.75, InOutCubic at
    // 0.25 is 4 * 0.25 cubed = 0.0625, and Hold stays at 0 until the very end.
    struct Mid {
        Ease curve;
        float at, value;
    };
    const Mid mids[] = {{Ease::InQuad, 0.5f, 0.25f},
                        {Ease::OutQuad, 0.5f, 0.75f},
                        {Ease::InOutCubic, 0.25f, 0.0625f},
                        {Ease::Hold, 0.99f, 0},
                        {Ease::InOutSine, 0.5f, 0.5f}};
    for (const Mid& m : mids) EXPECT_NEAR(ease(m.curve, m.at), m.value, 1e-5) << static_cast<int>(m.curve);
    // Back curves leave the range 0 to 1 on the way, so code that uses an eased value cannot count
    // on that range.
    EXPECT_GT(ease(Ease::OutBack, 0.7f), 1) << "overshoots";
}

TEST(Track, SamplesBetweenKeysAddedInAnyOrder) {
    Track t(TrackProperty::Position, "");
    // A curve given with a key shapes the stretch that leads up to it: InQuad applies between 1
    // and 2 s, and 0 to 1 s stays linear.
    t.key(1, Vec2{10, 0}).key(0, Vec2{0, 0}).key(2, Vec2{10, 20}, Ease::InQuad);
    // Times before the first key or after the last one give that key's value, as the sample at 9
    // shows for the other end.
    EXPECT_EQ(t.sample(-1)[0], 0);
    EXPECT_FLOAT_EQ(t.sample(0.5f)[0], 5);
    EXPECT_FLOAT_EQ(t.sample(1.5f)[1], 5);  // InQuad at half way: a quarter
    EXPECT_EQ(t.sample(9)[1], 20);
    Track flag(TrackProperty::Active, "");
    flag.key(0, 1.f).key(1, 0.f);
    EXPECT_EQ(flag.sample(0.99f)[0], 1) << "flags step at their keys";
    // The new value holds from the key's exact time on.
    EXPECT_EQ(flag.sample(1)[0], 0);
}

}  // namespace
