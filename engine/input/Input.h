#pragma once
// Input: touches, the primary pointer and the device back key, as a frame-consistent snapshot.
// The platform (or a scripted run) feeds raw events at any time; beginFrame() turns the events
// fed since the previous frame into this frame's touches. Events are never lost: a finger that
// goes down and up between two frames is reported Began in one frame and Ended in the next,
// and anything that follows a finger's Began in the same batch waits for the next frame, so a
// press, a move and a release always show up as Began, Moved, ..., Ended.

#include <cstddef>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/input/Touch.h"

namespace px {

class Input : public System {
public:
    // Registers itself as the engine's Input service and as a frame system.
    explicit Input(Engine& engine);
    ~Input() override;
    Input(const Input&) = delete;
    Input& operator=(const Input&) = delete;

    // The engine's Input service, or nullptr.
    static Input* of(Engine& engine) { return engine.find<Input>(); }

    // Raw events (logical screen pixels, y from the bottom). A finger already down that is
    // pressed again is treated as a move; moves and releases of unknown fingers are ignored.
    void pointerDown(int fingerId, Vec2 position);
    void pointerMove(int fingerId, Vec2 position);
    void pointerUp(int fingerId, Vec2 position);
    // The system took the finger away (no release, no click).
    void pointerCancel(int fingerId);
    // The device back key was pressed and released.
    void backKey();
    // Forgets every finger and pending event (focus lost, scripted reset).
    void reset();

    // Builds this frame's touches from the events fed since the last frame.
    void beginFrame() override;

    // Number of touches this frame (Ended/Cancelled ones included, for their last frame).
    std::size_t touchCount() const { return touches_.size(); }
    // Touch i, ordered by when the fingers went down (touch 0 = the earliest); i < touchCount().
    const Touch& touch(std::size_t i) const { return touches_[i]; }
    // Every touch of this frame, in the order of touch(i).
    const std::vector<Touch>& touches() const { return touches_; }
    // True while the primary pointer is down: the earliest finger still down this frame. It is
    // false in the frame a lone finger is lifted; when touch 0 ends while another finger stays
    // down, the pointer passes to that finger without a gap.
    bool isPointerDown() const { return primary_ >= 0; }
    // Where the primary pointer is, or where it was last seen (pixels, y from the bottom).
    Vec2 pointerPosition() const { return pointerPosition_; }
    // True in exactly one frame for each back key press fed before it.
    bool backReleased() const { return backReleased_; }

private:
    enum class EventKind { Down, Move, Up, Cancel };
    struct Event {
        EventKind kind;
        int fingerId;
        Vec2 position;
    };
    struct Finger {
        Touch touch;
        Vec2 framePosition{};  // position reported last frame
        bool beganNow = false;
        bool lifted = false;  // Ended or Cancelled this frame
    };

    Finger* findFinger(int fingerId);
    // Applies one event; false when it must wait for the next frame.
    bool apply(const Event& e);
    void publish();

    Engine& engine_;
    std::vector<Event> pending_;
    std::vector<Event> later_;     // scratch of beginFrame
    std::vector<int> waiting_;     // scratch of beginFrame
    std::vector<Finger> fingers_;  // in order of going down
    std::vector<Touch> touches_;
    int primary_ = -1;  // index into touches_ of the primary pointer, or -1
    Vec2 pointerPosition_{};
    int pendingBack_ = 0;
    bool backReleased_ = false;
};

}  // namespace px
