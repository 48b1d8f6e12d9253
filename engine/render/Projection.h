#pragma once
// Projection: the orthographic mapping between a camera's space and the logical screen.
// Screen points here are pixels with x from the left and y from the BOTTOM, the game's
// convention for touches and camera conversions; z is the distance in front of the camera.

#include "engine/core/Math.h"

namespace px {

struct Projection {
    Vec3 center{};               // camera position in its space's units (z is its depth)
    float orthographicSize = 5;  // half the view height in the space's units
    float width = 1080;          // logical screen width in pixels
    float height = 1920;         // logical screen height in pixels

    // Width over height of the logical screen.
    float aspect() const { return height > 0 ? width / height : 1.f; }
    // Screen pixels per unit of the space.
    float pixelsPerUnit() const { return orthographicSize > 0 ? height / (2 * orthographicSize) : 0.f; }

    // A screen point (pixels, y up, z = distance in front) to the space; z = camera z + screen z.
    Vec3 screenToWorld(Vec3 s) const {
        return {center.x + (s.x / width * 2 - 1) * orthographicSize * aspect(),
                center.y + (s.y / height * 2 - 1) * orthographicSize, center.z + s.z};
    }
    // A point of the space to a screen point (pixels, y up, z = distance in front of the camera).
    Vec3 worldToScreen(Vec3 w) const {
        float halfWidth = orthographicSize * aspect();
        float sx = halfWidth > 0 ? ((w.x - center.x) / halfWidth + 1) * 0.5f * width : 0.f;
        float sy = orthographicSize > 0 ? ((w.y - center.y) / orthographicSize + 1) * 0.5f * height : 0.f;
        return {sx, sy, w.z - center.z};
    }
};

}  // namespace px
