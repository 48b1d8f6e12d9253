// Timed sequences and delayed calls: time scale, ownership and cancellation.
#include <gtest/gtest.h>

#include "engine/core/Behaviour.h"
#include "engine/core/Engine.h"

using namespace px;

namespace {

// Runs an engine by hand in frames of 1/60 s and reads counters that a behaviour raises from its
// sequences and named actions. A sequence is made by calling a Timed method and runs once handed
// to startSequence, while delayed calls find their action by the name registered in awake. The
// fixture gives each test its own engine, object and behaviour.
class Timed : public BehaviourOf<Timed> {
public:
    void awake() override {
        registerAction("tick", [this] { ++ticks; });
        registerAction("stopTicking", [this] { cancelInvoke("tick"); });
    }
    Sequence gameWait(double t) {
        co_await waitSeconds(t);
        ++gameDone;
    }
    Sequence realWait(double t) {
        co_await waitRealSeconds(t);
        ++realDone;
    }
    Sequence frames() {
        ++frameSteps;
        co_await nextFrame();
        ++frameSteps;
        co_await endOfFrame();
        ++frameSteps;
    }
    int ticks = 0, gameDone = 0, realDone = 0, frameSteps = 0;
};

struct SchedulerTest : ::testing::Test {
    void step(int frames) {
        for (int i = 0; i < frames; ++i) engine.frame(1 / 60.f);
    }
    Engine engine;
    // Members initialise in declaration order, so the engine must stay above obj, and obj above
    // timed.
    SceneObject& obj = engine.world().create("timed");
    Timed& timed = obj.addComponent<Timed>();
};

TEST_F(SchedulerTest, GameTimeWaitsStopAtTimeScaleZeroRealTimeWaitsDoNot) {
    timed.startSequence(timed.gameWait(0.5));
    timed.startSequence(timed.realWait(0.5));
    engine.time().timeScale = 0;
    // 40 frames are about 0.67 s of real time, past the 0.5 s wait, while game time stands still.
    step(40);
    EXPECT_EQ(timed.gameDone, 0);
    EXPECT_EQ(timed.realDone, 1);
    engine.time().timeScale = 1;
    // 29 frames give 0.483 s of game time, just short of 0.5; two more reach 0.517.
    step(29);
    EXPECT_EQ(timed.gameDone, 0);
    step(2);
    EXPECT_EQ(timed.gameDone, 1);
}

TEST_F(SchedulerTest, SequencesEndWithTheirOwner) {
    timed.startSequence(timed.gameWait(1));
    step(1);
    EXPECT_EQ(engine.scheduler().sequenceCount(), 1u);
    engine.world().destroy(obj);
    step(1);
    EXPECT_EQ(engine.scheduler().sequenceCount(), 0u);
    step(120);  // nothing resumes into the freed behaviour (ASan would tell)
}

TEST_F(SchedulerTest, NextFrameAndEndOfFrameResumeInTheirOwnSteps) {
    step(1);
    timed.startSequence(timed.frames());
    EXPECT_EQ(timed.frameSteps, 1) << "runs at once up to its first wait";
    step(1);
    EXPECT_EQ(timed.frameSteps, 3) << "next frame, then that frame's end";
}

TEST_F(SchedulerTest, RepeatingCallsRunUntilCancelledByName) {
    step(1);
    timed.invokeRepeating("tick", 0, 0.1);
    // 0.45 falls between the ticks due at 0.4 and 0.5, so a frame's rounding cannot change the
    // count.
    timed.invoke("stopTicking", 0.45);
    step(60);
    EXPECT_EQ(timed.ticks, 5) << "at 0, 0.1, 0.2, 0.3, 0.4";
    EXPECT_FALSE(timed.isInvoking("tick"));
}

TEST_F(SchedulerTest, DelayedCallsFollowGameTimeAndDieWithTheOwner) {
    step(1);
    timed.invoke("tick", 0.2);
    engine.time().timeScale = 0;
    step(60);
    EXPECT_EQ(timed.ticks, 0);
    engine.time().timeScale = 1;
    // 13 frames are about 0.217 s, just past the 0.2 s delay.
    step(13);
    EXPECT_EQ(timed.ticks, 1);
    timed.invokeRepeating("tick", 0, 0.05);
    engine.world().destroy(obj);
    step(30);  // the owner is gone: nothing calls into it
}

}  // namespace
