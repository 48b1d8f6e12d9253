#pragma once
// CapsuleCollider: a vertical capsule of a width and height in local field pixels: a box
// between two half circles of diameter width. A height not above the width makes a circle.

#include "engine/physics/Collider.h"

namespace px {

class CapsuleCollider : public ComponentOf<CapsuleCollider, Collider> {
public:
    explicit CapsuleCollider(Vec2 size = {50, 100}, ColliderSettings settings = {});

    // Width × height in local field pixels.
    Vec2 size() const { return size_; }
    // Changes the size; a live collider rebuilds its shapes at once.
    void setSize(Vec2 size);

protected:
    void describe(ShapeList& out, Vec2 scale) const override;

private:
    Vec2 size_;
};

}  // namespace px
