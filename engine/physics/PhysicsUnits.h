#pragma once
// Conversions between the engine's field pixels and degrees and Box2D's metres and radians.
// Only the physics folder sees metres: 100 field pixels make one metre.

#include <box2d/box2d.h>

#include "engine/core/Math.h"

namespace px {

// Field pixels in one Box2D metre.
inline constexpr float pixelsPerMetre = 100.f;

// A field-pixel vector (position, velocity, force) in metres.
inline b2Vec2 toMetres(Vec2 v) {
    return {v.x / pixelsPerMetre, v.y / pixelsPerMetre};
}
// A metre vector in field pixels.
inline Vec2 toPixels(b2Vec2 v) {
    return {v.x * pixelsPerMetre, v.y * pixelsPerMetre};
}
// Degrees to radians.
inline constexpr float toRadians(float degrees) {
    return degrees * degreesToRadians;
}
// Radians to degrees.
inline constexpr float toDegrees(float radians) {
    return radians / degreesToRadians;
}

}  // namespace px
