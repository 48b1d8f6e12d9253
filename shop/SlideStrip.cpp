/*
 * Turns the first touch into a sideways scroll of the strip, measuring from the finger and strip
 * positions saved when the touch began.
 */
#include "shop/SlideStrip.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Engine.h"
#include "engine/input/Input.h"
#include "engine/ui/UiSystem.h"

float SlideStrip::limit() const {
    // Half the overhang, for a strip centred at x 0: content 2000 in a view of 1080 gives ±460;
    // content that fits gives 0 and no dragging.
    return std::max(0.f, (contentWidth - viewWidth) * 0.5f);
}

void SlideStrip::scrollTo(float x) {
    px::Vec3 p = object().transform().localPosition();
    p.x = std::clamp(x, -limit(), limit());
    object().transform().setLocalPosition(p);
}

void SlideStrip::update() {
    px::Input* input = px::Input::of(engine());
    px::UiSystem* ui = px::UiSystem::of(engine());
    if (!input || !ui || input->touchCount() == 0) {
        down_ = dragging_ = false;
        return;
    }
    const px::Touch& touch = input->touch(0);
    const float x = ui->screenToCanvas(touch.position).x;
    switch (touch.phase) {
        case px::TouchPhase::Began:
            down_ = true;
            dragging_ = false;
            touchStartX_ = x;
            stripStartX_ = object().transform().localPosition().x;
            break;
        case px::TouchPhase::Ended:
        case px::TouchPhase::Cancelled:
            down_ = dragging_ = false;
            break;
        default:
            if (!down_ || limit() <= 0) break;
            if (!dragging_ && std::fabs(x - touchStartX_) > dragThreshold) {
                dragging_ = true;
                // Drops the slide's press so that lifting the finger after a drag does not count
                // as a tap.
                ui->cancelPress();
            }
            if (dragging_) scrollTo(stripStartX_ + x - touchStartX_);
            break;
    }
}
