#pragma once
// CameraView: draws a camera's space (World units or Field pixels) onto the logical screen.
// The DrawList wants screen pixels with y DOWN, so the projection's y-up result is flipped.
// An extra screen offset lets the field follow a shake of the main camera (see RenderSystem).

#include "engine/render/Drawable.h"
#include "engine/render/Projection.h"

namespace px {

class CameraView : public SpaceView {
public:
    CameraView() = default;
    // A view through projection, with every point moved by screenOffset (pixels, y down).
    explicit CameraView(const Projection& projection, Vec2 screenOffset = {})
        : projection_(projection), offset_(screenOffset) {}

    // A point of the space to screen pixels (y down), offset included.
    Vec2 toScreen(Vec2 p) const override {
        Vec3 s = projection_.worldToScreen(Vec3(p));
        return {s.x + offset_.x, projection_.height - s.y + offset_.y};
    }
    // Screen pixels (y down) back to a point of the space, offset included.
    Vec2 fromScreen(Vec2 screen) const {
        Vec2 s = screen - offset_;
        return projection_.screenToWorld({s.x, projection_.height - s.y, 0}).xy();
    }
    // Screen pixels per unit of the space.
    float pixelsPerUnit() const override { return projection_.pixelsPerUnit(); }
    const Projection& projection() const { return projection_; }
    // Extra displacement applied after projecting, screen pixels, y down.
    Vec2 screenOffset() const { return offset_; }

private:
    Projection projection_{};
    Vec2 offset_{};
};

}  // namespace px
