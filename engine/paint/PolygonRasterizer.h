#pragma once
// Scanline filling of polygons (convex, concave, self-intersecting, with holes) into coverage masks.

#include <vector>

#include "engine/paint/Mask.h"
#include "engine/paint/Path.h"

namespace px {

// Which points count as inside where contours overlap or nest.
enum class FillRule {
    NonZero,  // inside where the contours wind around the point a non-zero number of times
    EvenOdd,  // inside where a ray from the point crosses the contours an odd number of times
};

// Fills closed contours: 16 sub-scanlines per pixel row, each with exact horizontal coverage.
class PolygonRasterizer {
public:
    // Sub-scanlines per pixel row: vertical anti-aliasing steps.
    static constexpr int subScanlines = 16;
    // Coverage of the contours (each treated as closed) under `rule`, limited to `clip`.
    static Mask fill(const std::vector<Path::Contour>& contours, FillRule rule, const PixelBounds& clip);
};

}  // namespace px
