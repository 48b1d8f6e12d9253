#pragma once
// CircleCollider: a circle of a radius in local field pixels (scaled by the larger axis of the
// object's lossy scale).

#include "engine/physics/Collider.h"

namespace px {

class CircleCollider : public ComponentOf<CircleCollider, Collider> {
public:
    explicit CircleCollider(float radius = 50, ColliderSettings settings = {});

    // Radius in local field pixels.
    float radius() const { return radius_; }
    // Changes the radius; a live collider rebuilds its shape at once.
    void setRadius(float radius);

protected:
    void describe(ShapeList& out, Vec2 scale) const override;

private:
    float radius_;
};

}  // namespace px
