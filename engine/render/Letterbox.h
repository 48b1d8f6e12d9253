#pragma once
// Letterbox: where the logical screen sits in a window of any shape. The screen is scaled to the
// largest size that fits while keeping its proportions and centred; what is left over becomes
// bars. The renderer draws the frame into view(), and the platform maps pointer positions back
// through the same numbers, so a click lands on what is drawn under it and a click on the bars
// lands nowhere.

#include <optional>

#include "engine/core/Engine.h"
#include "engine/core/Math.h"

namespace px {

struct Letterbox {
    float scale = 1;              // window pixels per logical pixel
    float left = 0, top = 0;      // the view's top-left corner in the window
    float width = 0, height = 0;  // the view's size in the window

    // The fit of logical into a windowWidth x windowHeight window (an empty window gives scale 0).
    static Letterbox fit(float windowWidth, float windowHeight, Screen logical);
    // The logical position (pixels, y from the bottom) under a window position (pixels, y down),
    // or nothing on the bars.
    std::optional<Vec2> toLogical(Vec2 window, Screen logical) const;
    // The same, with positions on the bars moved to the nearest edge of the view (a drag that
    // leaves the view keeps following along its edge).
    Vec2 toLogicalClamped(Vec2 window, Screen logical) const;
};

}  // namespace px
