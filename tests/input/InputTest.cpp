// Touch phases, the primary pointer and the back key, driven through real engine frames.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/input/Input.h"

using namespace px;

namespace {

// One raw event fed before a frame.
struct Feed {
    enum Kind { Down, Move, Up, Cancel } kind;
    int finger;
    // Cancel passes only the finger, so its position stays at the default.
    Vec2 at{};
};

// What touch 0 must look like in one frame (no phase: no touch at all).
struct Expect {
    std::optional<TouchPhase> phase;
    Vec2 position{};
    // The move since the position the previous frame reported, not since the last event: moves
    // from A to B to C in one frame give C - A.
    Vec2 delta{};
    bool pointerDown = false;
};

// One frame: the events are fed in order, the frame runs, and only then is the touch compared.
struct Step {
    std::vector<Feed> feed;
    Expect expect;
};

struct Sequence {
    std::string name;
    std::vector<Step> steps;
};

// Raw events go to an Input, and an engine frame turns them into the touches, pointer and back key
// that the tests read, so checks of a new state come after a frame().
class InputTest : public ::testing::Test {
protected:
    void feed(const Feed& f) {
        switch (f.kind) {
            case Feed::Down:
                input.pointerDown(f.finger, f.at);
                break;
            case Feed::Move:
                input.pointerMove(f.finger, f.at);
                break;
            case Feed::Up:
                input.pointerUp(f.finger, f.at);
                break;
            case Feed::Cancel:
                input.pointerCancel(f.finger);
                break;
        }
    }
    void frame() { engine.frame(1 / 60.f); }

    // Declared before input, because the input is built on the engine and must be destroyed first.
    Engine engine;
    Input input{engine};
};

// B - A is (30, -20) and C - A is (200, 700), so a delta measured from the wrong start shows up.
const Vec2 A{100, 200}, B{130, 180}, C{300, 900};

TEST_F(InputTest, PhasesFollowTheFedEventsFrameByFrame) {
    using P = TouchPhase;
    // A touch reports one phase a frame, so events that would need a second phase wait. Down at A,
    // moves to B and C and Up in one batch give Began at A, then Ended at C with the whole move as
    // its delta. An Ended or Cancelled touch is listed for one frame, with the pointer already up.
    const std::vector<Sequence> cases = {
        {"press, move, hold, release",
         {{{{Feed::Down, 0, A}}, {P::Began, A, {}, true}},
          {{{Feed::Move, 0, B}}, {P::Moved, B, B - A, true}},
          {{}, {P::Stationary, B, {}, true}},
          {{{Feed::Up, 0, B}}, {P::Ended, B, {}, false}},
          {{}, {std::nullopt, {}, {}, false}}}},
        {"tap within one frame ends in the next frame",
         {{{{Feed::Down, 0, A}, {Feed::Up, 0, A}}, {P::Began, A, {}, true}},
          {{}, {P::Ended, A, {}, false}},
          {{}, {std::nullopt, {}, {}, false}}}},
        {"press, moves and release in one batch keep the press position for Began",
         {{{{Feed::Down, 0, A}, {Feed::Move, 0, B}, {Feed::Move, 0, C}, {Feed::Up, 0, C}},
           {P::Began, A, {}, true}},
          {{}, {P::Ended, C, C - A, false}},
          {{}, {std::nullopt, {}, {}, false}}}},
        {"several moves in a frame add up, moving back is stationary",
         {{{{Feed::Down, 0, A}}, {P::Began, A, {}, true}},
          {{{Feed::Move, 0, B}, {Feed::Move, 0, C}}, {P::Moved, C, C - A, true}},
          {{{Feed::Move, 0, A}, {Feed::Move, 0, C}}, {P::Stationary, C, {}, true}}}},
        {"release then press again in one batch",
         {{{{Feed::Down, 0, A}}, {P::Began, A, {}, true}},
          {{{Feed::Up, 0, A}, {Feed::Down, 0, C}}, {P::Ended, A, {}, false}},
          {{}, {P::Began, C, {}, true}},
          {{}, {P::Stationary, C, {}, true}}}},
        {"cancelled finger",
         {{{{Feed::Down, 0, A}}, {P::Began, A, {}, true}},
          {{{Feed::Cancel, 0}}, {P::Cancelled, A, {}, false}},
          {{}, {std::nullopt, {}, {}, false}}}},
        {"moves and releases of a finger that is not down are ignored",
         {{{{Feed::Move, 3, A}, {Feed::Up, 3, A}}, {std::nullopt, {}, {}, false}},
          {{{Feed::Down, 0, A}, {Feed::Down, 0, B}}, {P::Began, A, {}, true}},
          {{}, {P::Moved, B, B - A, true}}}},
    };
    for (const Sequence& seq : cases) {
        SCOPED_TRACE(seq.name);
        // The case with several moves leaves finger 0 down. Without the reset and the empty frame
        // that touch could carry into the next sequence, where a Down for a held finger counts as
        // a move, as the last case shows.
        input.reset();
        frame();
        for (std::size_t i = 0; i < seq.steps.size(); ++i) {
            SCOPED_TRACE("frame " + std::to_string(i));
            for (const Feed& f : seq.steps[i].feed) feed(f);
            frame();
            const Expect& e = seq.steps[i].expect;
            EXPECT_EQ(input.isPointerDown(), e.pointerDown);
            if (!e.phase) {
                EXPECT_EQ(input.touchCount(), 0u);
                continue;
            }
            ASSERT_EQ(input.touchCount(), 1u);
            EXPECT_EQ(input.touch(0).phase, *e.phase);
            EXPECT_EQ(input.touch(0).position, e.position);
            EXPECT_EQ(input.touch(0).deltaPosition, e.delta);
            EXPECT_EQ(input.pointerPosition(), e.position);
        }
    }
}

TEST_F(InputTest, TouchesAreOrderedByWhenTheyBeganAndThePointerPassesOn) {
    input.pointerDown(5, A);
    frame();
    // The later finger has the lower id, so an order by id would put it first.
    input.pointerDown(2, C);
    frame();
    ASSERT_EQ(input.touchCount(), 2u);
    EXPECT_EQ(input.touch(0).fingerId, 5);
    EXPECT_EQ(input.touch(0).phase, TouchPhase::Stationary);
    EXPECT_EQ(input.touch(1).fingerId, 2);
    EXPECT_EQ(input.touch(1).phase, TouchPhase::Began);
    EXPECT_EQ(input.pointerPosition(), A);

    // The first finger lifts while the second stays: no frame without a pointer.
    input.pointerUp(5, A);
    frame();
    // The lifted finger stays listed for its Ended frame, yet the pointer is already at the second
    // finger's C.
    ASSERT_EQ(input.touchCount(), 2u);
    EXPECT_EQ(input.touch(0).phase, TouchPhase::Ended);
    EXPECT_TRUE(input.isPointerDown());
    EXPECT_EQ(input.pointerPosition(), C);
    frame();
    ASSERT_EQ(input.touchCount(), 1u);
    EXPECT_EQ(input.touch(0).fingerId, 2);
}

// Presses queue up and each frame takes one, so backReleased() holds for a single frame per press.
TEST_F(InputTest, BackKeyIsReleasedInExactlyOneFramePerPress) {
    frame();
    EXPECT_FALSE(input.backReleased());
    input.backKey();
    EXPECT_FALSE(input.backReleased()) << "only the next frame reports it";
    frame();
    EXPECT_TRUE(input.backReleased());
    frame();
    EXPECT_FALSE(input.backReleased());

    // Two presses between frames are two frames of release (the exit panel opens and closes).
    input.backKey();
    input.backKey();
    // The third frame shows that the two queued presses are used up.
    std::vector<bool> seen;
    for (int i = 0; i < 3; ++i) {
        frame();
        seen.push_back(input.backReleased());
    }
    EXPECT_EQ(seen, (std::vector<bool>{true, true, false}));
}

TEST(InputService, RegistersWithTheEngineAndLeavesOnDestruction) {
    Engine engine;
    {
        Input input(engine);
        // The lookup by engine yields this very object; once the inner block has destroyed it, the
        // same lookup must give null, not a dangling pointer.
        EXPECT_EQ(Input::of(engine), &input);
        input.pointerDown(0, A);
        engine.frame(1 / 60.f);
        EXPECT_TRUE(input.isPointerDown());
    }
    EXPECT_EQ(Input::of(engine), nullptr);
    engine.frame(1 / 60.f);  // the engine no longer runs the destroyed system
}

}  // namespace
