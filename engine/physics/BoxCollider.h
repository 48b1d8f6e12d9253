#pragma once
// BoxCollider: an axis-aligned box (in the object's frame) of a size in local field pixels.

#include "engine/physics/Collider.h"

namespace px {

class BoxCollider : public ComponentOf<BoxCollider, Collider> {
public:
    explicit BoxCollider(Vec2 size = {100, 100}, ColliderSettings settings = {});

    // Width × height in local field pixels.
    Vec2 size() const { return size_; }
    // Changes the size; a live collider rebuilds its shape at once.
    void setSize(Vec2 size);

protected:
    void describe(ShapeList& out, Vec2 scale) const override;

private:
    Vec2 size_;
};

}  // namespace px
