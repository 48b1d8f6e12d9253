#include "engine/ui/Canvas.h"

#include <algorithm>

namespace px {

Canvas::Canvas(float width, float height)
    : height_(height), scale_(std::min(width / referenceWidth, height / referenceHeight)) {
    if (!(scale_ > 0)) scale_ = 1;  // a degenerate screen keeps conversions finite
    margin_ = {(width - referenceWidth * scale_) * 0.5f, (height - referenceHeight * scale_) * 0.5f};
}

Vec2 Canvas::toScreen(Vec2 p) const {
    return {margin_.x + p.x * scale_, height_ - (margin_.y + p.y * scale_)};
}

Vec2 Canvas::screenToCanvas(Vec2 s) const {
    return {(s.x - margin_.x) / scale_, (s.y - margin_.y) / scale_};
}

std::uint64_t Canvas::nextOrder() {
    static std::uint64_t counter = 0;
    return ++counter;
}

Vec2 Canvas::canvasToScreen(Vec2 c) const {
    return {margin_.x + c.x * scale_, margin_.y + c.y * scale_};
}

}  // namespace px
