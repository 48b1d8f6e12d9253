#pragma once
// SlideStrip: lets a row of shop slides wider than the screen scroll sideways under the finger. A
// touch that moves more than dragThreshold canvas pixels becomes a drag: the strip follows it and
// the slide under the finger is let go without a tap; a touch that does not is a tap on its slide.

#include "engine/core/Behaviour.h"

class SlideStrip : public px::BehaviourOf<SlideStrip> {
public:
    float contentWidth = 0;    // authored: width of the row of slides, canvas pixels
    float viewWidth = 1080;    // authored: width of the visible part, canvas pixels
    float dragThreshold = 24;  // canvas pixels a touch moves before it scrolls

    void update() override;
    // The offset range: the strip's local x stays within ±limit().
    float limit() const;
    // Scrolls so that local x is `x`, kept within the range.
    void scrollTo(float x);

private:
    bool down_ = false, dragging_ = false;
    float touchStartX_ = 0, stripStartX_ = 0;
};
