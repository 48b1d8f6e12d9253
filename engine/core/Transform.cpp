/*
 * Converts between local and world values by walking the parent chain, and moves objects between
 * parents. Only local values are stored; world ones are computed on each call, so moving a parent
 * moves its subtree without touching the children. Each change of local values or parent ends in
 * touch(), on which chainChangeStamp() relies.
 */
#include "engine/core/Transform.h"

#include <algorithm>

#include "engine/core/Math.h"
#include "engine/core/SceneObject.h"
#include "engine/core/World.h"

namespace px {

namespace {

Vec2 rotateBy(Vec2 v, float degrees) {
    if (degrees == 0) return v;
    float c = std::cos(degrees * degreesToRadians), s = std::sin(degrees * degreesToRadians);
    return {v.x * c - v.y * s, v.x * s + v.y * c};
}
}  // namespace

Transform::Transform(SceneObject& owner) : owner_(owner) {
    touch();
}

Vec3 Transform::localToWorld(Vec3 p) const {
    // Up the chain one level at a time (physics and drawing ask this for every moving object).
    for (const Transform* t = this;;) {
        // Scale, then rotation, then translation: worldToLocal() undoes them in reverse, so the
        // two must change together.
        const Vec2 scaled{p.x * t->localScale_.x, p.y * t->localScale_.y};
        const Vec2 q = t->localRotation_ == 0 ? scaled : rotateBy(scaled, t->localRotation_);
        p = {q.x + t->localPosition_.x, q.y + t->localPosition_.y, p.z + t->localPosition_.z};
        if (!t->parent_) return p;
        t = &t->parent_->transform_;
    }
}

// Recurses to the root first, then undoes one level at a time on the way back. With position (10,
// 0), rotation 90 and scale 2, world (10, 4) gives offset (0, 4), turned back to (4, 0), and local
// (2, 0).
Vec3 Transform::worldToLocal(Vec3 p) const {
    Vec3 q = parent_ ? parent_->transform().worldToLocal(p) : p;
    const Vec2 offset{q.x - localPosition_.x, q.y - localPosition_.y};
    Vec2 d = localRotation_ == 0 ? offset : rotateBy(offset, -localRotation_);
    // A zero scale counts as 1 to avoid dividing by zero.
    float sx = localScale_.x != 0 ? localScale_.x : 1, sy = localScale_.y != 0 ? localScale_.y : 1;
    return {d.x / sx, d.y / sy, q.z - localPosition_.z};
}

Vec3 Transform::position() const {
    return parent_ ? parent_->transform().localToWorld(localPosition_) : localPosition_;
}

float Transform::positionZ() const {
    float z = localPosition_.z;
    for (const SceneObject* p = parent_; p; p = p->transform_.parent_) z = z + p->transform_.localPosition_.z;
    return z;
}

void Transform::setPosition(Vec3 p) {
    localPosition_ = parent_ ? parent_->transform().worldToLocal(p) : p;
    touch();
}

float Transform::rotation() const {
    return localRotation_ + (parent_ ? parent_->transform().rotation() : 0.f);
}

void Transform::setRotation(float degrees) {
    // Under a parent turned 30 degrees, asking for 90 stores 60.
    localRotation_ = degrees - (parent_ ? parent_->transform().rotation() : 0.f);
    touch();
}

Vec2 Transform::lossyScale() const {
    Vec2 s = localScale_;
    if (parent_) {
        Vec2 p = parent_->transform().lossyScale();
        s = {s.x * p.x, s.y * p.y};
    }
    return s;
}

std::size_t Transform::siblingIndex() const {
    auto& list = owner_.world().siblingsOf(owner_);
    for (std::size_t i = 0; i < list.size(); ++i)
        if (list[i].get() == &owner_) return i;
    return 0;
}

void Transform::setParent(SceneObject* p, bool keepWorld) {
    if (p == parent_) return;
    for (SceneObject* a = p; a; a = a->parent())
        if (a == &owner_) return;  // never under its own subtree
    // Read before parent_ changes, since both are computed through the old parent.
    Vec3 worldPos = position();
    float worldRot = rotation();
    World& world = owner_.world();
    bool wasPlaced = owner_.placed_;
    std::unique_ptr<SceneObject> self = world.detach(owner_);
    parent_ = p;
    // A new root falls back to its own space_; a child takes the space of its new tree.
    owner_.takeRootSpace(p ? p->rootSpace_ : owner_.space_);
    if (p) {
        p->transform_.children_.push_back(std::move(self));
    } else {
        (wasPlaced ? world.roots_ : world.templates_).push_back(std::move(self));
    }
    touch();
    // Both setters convert through the new parent, so they must follow the change of parent_;
    // scale is not adjusted.
    if (keepWorld) {
        setPosition(worldPos);
        setRotation(worldRot);
    }
    // Placement follows the new parent, so a template moved under a placed object becomes placed;
    // without a parent it stays as it was.
    bool nowPlaced = p ? p->placed_ : wasPlaced;
    if (nowPlaced && !wasPlaced) world.place(owner_);
    if (!nowPlaced && wasPlaced) world.unplace(owner_);
    world.structureChanged();
    if (nowPlaced) world.activationChanged(owner_);
}

}  // namespace px
