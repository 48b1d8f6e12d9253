/*
 * Emits one centred circle, which cannot stretch along a single axis: under a scale of (2, -3) a
 * radius of 50 becomes 150.
 */
#include "engine/physics/CircleCollider.h"

#include <algorithm>
#include <cmath>

namespace px {

CircleCollider::CircleCollider(float radius, ColliderSettings settings)
    : ComponentOf<CircleCollider, Collider>(settings), radius_(radius) {}

void CircleCollider::setRadius(float radius) {
    if (radius == radius_) return;
    radius_ = radius;
    rebuild();
}

void CircleCollider::describe(ShapeList& out, Vec2 scale) const {
    out.circle({}, radius_ * std::max(std::fabs(scale.x), std::fabs(scale.y)));
}

}  // namespace px
