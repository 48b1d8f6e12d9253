/*
 * Builds an upright capsule from up to three pieces, exactly what a ShapeList can hold, and
 * rebuilds them when the size changes.
 */
#include "engine/physics/CapsuleCollider.h"

#include <algorithm>
#include <cmath>

namespace px {

CapsuleCollider::CapsuleCollider(Vec2 size, ColliderSettings settings)
    : ComponentOf<CapsuleCollider, Collider>(settings), size_(size) {}

void CapsuleCollider::setSize(Vec2 size) {
    if (size == size_) return;
    size_ = size;
    rebuild();
}

void CapsuleCollider::describe(ShapeList& out, Vec2 scale) const {
    float width = std::fabs(size_.x * scale.x), height = std::fabs(size_.y * scale.y);
    float radius = width / 2;
    // At scale 1, a 50 × 100 capsule gives a 50 × 50 box and circles of radius 25 at y = 25 and
    // -25.
    float straight = height - width;  // length of the box between the two caps
    if (straight <= 0) {
        out.circle({}, std::max(width, height) / 2);
        return;
    }
    out.box({}, {width, straight});
    out.circle({0, straight / 2}, radius);
    out.circle({0, -straight / 2}, radius);
}

}  // namespace px
