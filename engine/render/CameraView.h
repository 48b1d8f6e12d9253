#pragma once
// CameraView: draws a camera's space (World units or Field pixels) onto the logical screen.
// The DrawList wants screen pixels with y DOWN, so the projection's y-up result is flipped.
// An extra screen offset lets the field follow a shake of the main camera (see RenderSystem).
// toScreen (offset included) and pixelsPerUnit come from SpaceView.

#include "engine/render/Drawable.h"
#include "engine/render/Projection.h"

namespace px {

class CameraView : public SpaceView {
public:
    // A view through projection, with every point moved by screenOffset (pixels, y down).
    explicit CameraView(const Projection& projection, Vec2 screenOffset = {})
        : projection_(projection), offset_(screenOffset) {
        // The projection's worldToScreen with its per-camera terms worked out once.
        setCamera(projection.center.xy(), projection.orthographicSize * projection.aspect(),
                  projection.orthographicSize, projection.width, projection.height,
                  projection.pixelsPerUnit(), screenOffset);
    }
    CameraView() : CameraView(Projection{}) {}

    // Screen pixels (y down) back to a point of the space, offset included.
    Vec2 fromScreen(Vec2 screen) const {
        Vec2 s = screen - offset_;
        return projection_.screenToWorld({s.x, projection_.height - s.y, 0}).xy();
    }
    const Projection& projection() const { return projection_; }
    // Extra displacement applied after projecting, screen pixels, y down.
    Vec2 screenOffset() const { return offset_; }

private:
    Projection projection_{};
    Vec2 offset_{};
};

}  // namespace px
