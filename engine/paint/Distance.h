#pragma once
// Signed distances (px) from a point to simple shapes: negative inside, positive outside, zero on the
// edge. Exact near the edge, which is where anti-aliasing reads them.

#include "engine/core/Math.h"

namespace px {

// Signed distance functions of the basic shapes, in image pixels.
class Distance {
public:
    // To the circle of `radius` around the origin.
    static float circle(Vec2 p, float radius);
    // To the axis-aligned box of half size `half` centred on the origin, corners rounded by `radius`
    // (clamped to the shorter half side).
    static float roundedBox(Vec2 p, Vec2 half, float radius);
    // To the ellipse of semi-axes `radii` centred on the origin (first-order estimate, exact on the edge).
    static float ellipse(Vec2 p, Vec2 radii);
    // Unsigned distance to the segment a-b.
    static float segment(Vec2 p, Vec2 a, Vec2 b);
    // To the rectangle of width `width` whose centre line runs from a to b (flat ends at a and b).
    static float orientedBox(Vec2 p, Vec2 a, Vec2 b, float width);
    // To a circular arc of `radius` around the origin, symmetric about +y over a half opening of
    // `halfAngle` radians, with round ends; `thickness` is the full stroke width.
    static float arc(Vec2 p, float radius, float halfAngle, float thickness);
    // To a pie slice of `radius` around the origin, symmetric about +y with a half opening of
    // `halfAngle` radians.
    static float pie(Vec2 p, float radius, float halfAngle);
    // Anti-aliased coverage in [0, 1] of a pixel whose centre lies at signed distance d.
    static float coverage(float d) { return d <= -0.5f ? 1.f : (d >= 0.5f ? 0.f : 0.5f - d); }
};

}  // namespace px
