#pragma once
// Touch: one finger on the screen as seen in one frame. Positions are logical screen pixels,
// x from the left and y from the bottom.

#include "engine/core/Math.h"

namespace px {

// Where a finger is in its life, as reported for one frame.
enum class TouchPhase {
    Began,       // the finger went down since the last frame
    Moved,       // the finger is down and moved since the last frame
    Stationary,  // the finger is down and did not move since the last frame
    Ended,       // the finger was lifted since the last frame (its last frame)
    Cancelled,   // the system took the finger away (its last frame)
};

struct Touch {
    int fingerId = 0;      // stable for the life of the finger; the mouse is finger 0
    Vec2 position{};       // logical screen pixels, y from the bottom
    Vec2 deltaPosition{};  // movement since the last frame, pixels (zero in the Began frame)
    TouchPhase phase = TouchPhase::Began;
};

}  // namespace px
