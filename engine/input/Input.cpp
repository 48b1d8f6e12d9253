#include "engine/input/Input.h"

#include <algorithm>

namespace px {

Input::Input(Engine& engine) : engine_(engine) {
    engine_.provide<Input>(this);
    engine_.addSystem(this);
}

Input::~Input() {
    engine_.removeSystem(this);
    if (engine_.find<Input>() == this) engine_.provide<Input>(nullptr);
}

void Input::pointerDown(int fingerId, Vec2 position) {
    pending_.push_back({EventKind::Down, fingerId, position});
}
void Input::pointerMove(int fingerId, Vec2 position) {
    pending_.push_back({EventKind::Move, fingerId, position});
}
void Input::pointerUp(int fingerId, Vec2 position) {
    pending_.push_back({EventKind::Up, fingerId, position});
}
void Input::pointerCancel(int fingerId) {
    pending_.push_back({EventKind::Cancel, fingerId, {}});
}
void Input::backKey() {
    ++pendingBack_;
}

void Input::reset() {
    pending_.clear();
    fingers_.clear();
    touches_.clear();
    primary_ = -1;
    pendingBack_ = 0;
    backReleased_ = false;
}

Input::Finger* Input::findFinger(int fingerId) {
    for (Finger& f : fingers_)
        if (f.touch.fingerId == fingerId) return &f;
    return nullptr;
}

bool Input::apply(const Event& e) {
    Finger* f = findFinger(e.fingerId);
    switch (e.kind) {
        case EventKind::Down:
            if (f && f->lifted) return false;  // pressed again after its release: next frame
            if (f) {
                if (f->beganNow) return false;
                f->touch.position = e.position;
                return true;
            }
            fingers_.push_back({{e.fingerId, e.position, {}, TouchPhase::Began}, e.position, true, false});
            return true;
        case EventKind::Move:
            if (!f || f->lifted) return true;  // not down: nothing to move
            if (f->beganNow) return false;     // keep the Began frame at the press position
            f->touch.position = e.position;
            return true;
        case EventKind::Up:
        case EventKind::Cancel:
            if (!f || f->lifted) return true;
            if (f->beganNow) return false;  // a tap within one frame ends in the next one
            if (e.kind == EventKind::Up) f->touch.position = e.position;
            f->touch.phase = e.kind == EventKind::Up ? TouchPhase::Ended : TouchPhase::Cancelled;
            f->lifted = true;
            return true;
    }
    return true;
}

void Input::beginFrame() {
    // Fingers lifted last frame have had their last frame.
    std::erase_if(fingers_, [](const Finger& f) { return f.lifted; });
    for (Finger& f : fingers_) {
        f.framePosition = f.touch.position;
        f.beganNow = false;
    }

    // Apply the batch in order; once one event of a finger has to wait, the rest of that
    // finger's events wait with it so their order is kept.
    later_.clear();
    waiting_.clear();
    for (const Event& e : pending_) {
        bool held = std::find(waiting_.begin(), waiting_.end(), e.fingerId) != waiting_.end();
        if (!held && apply(e)) continue;
        later_.push_back(e);
        if (!held) waiting_.push_back(e.fingerId);
    }
    pending_.swap(later_);  // both keep their memory for the next frames

    for (Finger& f : fingers_) {
        Touch& t = f.touch;
        if (!f.beganNow && !f.lifted)
            t.phase = t.position == f.framePosition ? TouchPhase::Stationary : TouchPhase::Moved;
        t.deltaPosition = f.beganNow ? Vec2{} : t.position - f.framePosition;
    }
    publish();

    backReleased_ = pendingBack_ > 0;
    if (backReleased_) --pendingBack_;
}

void Input::publish() {
    touches_.clear();
    primary_ = -1;
    for (const Finger& f : fingers_) {
        if (primary_ < 0 && !f.lifted) primary_ = static_cast<int>(touches_.size());
        touches_.push_back(f.touch);
    }
    if (primary_ >= 0)
        pointerPosition_ = touches_[primary_].position;
    else if (!touches_.empty())
        pointerPosition_ = touches_.front().position;
}

}  // namespace px
