/*
 * Emits one centred box whose sides are size times scale, made positive so that a mirrored object
 * still gets a usable shape.
 */
#include "engine/physics/BoxCollider.h"

#include <cmath>

namespace px {

BoxCollider::BoxCollider(Vec2 size, ColliderSettings settings)
    : ComponentOf<BoxCollider, Collider>(settings), size_(size) {}

void BoxCollider::setSize(Vec2 size) {
    if (size == size_) return;
    size_ = size;
    rebuild();
}

void BoxCollider::describe(ShapeList& out, Vec2 scale) const {
    out.box({}, {std::fabs(size_.x * scale.x), std::fabs(size_.y * scale.y)});
}

}  // namespace px
