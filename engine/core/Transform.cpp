#include "engine/core/Transform.h"

#include <algorithm>

#include "engine/core/Math.h"
#include "engine/core/SceneObject.h"
#include "engine/core/World.h"

namespace px {

namespace {

// Counts changes of every transform: a kept world value is good while no transform up its chain
// changed after it was kept. The engine runs on one thread.
std::uint64_t changeClock = 0;

Vec2 rotateBy(Vec2 v, float degrees) {
    if (degrees == 0) return v;
    float c = std::cos(degrees * degreesToRadians), s = std::sin(degrees * degreesToRadians);
    return {v.x * c - v.y * s, v.x * s + v.y * c};
}
}  // namespace

Transform::Transform(SceneObject& owner) : owner_(owner) {
    touch();
}

void Transform::touch() {
    changed_ = ++changeClock;
}

bool Transform::keptValuesFresh() const {
    for (const Transform* t = this; t; t = t->parent_ ? &t->parent_->transform_ : nullptr)
        if (t->changed_ > keptAt_) return false;
    return true;
}

void Transform::refreshKept() const {
    if (keptValuesFresh()) return;
    hasPosition_ = hasRotation_ = hasScale_ = false;
    keptAt_ = changeClock;
}

void Transform::setLocalPosition(Vec3 p) {
    localPosition_ = p;
    touch();
}
void Transform::setLocalRotation(float degrees) {
    localRotation_ = degrees;
    touch();
}
void Transform::setLocalScale(Vec2 s) {
    localScale_ = s;
    touch();
}

Vec3 Transform::localToWorld(Vec3 p) const {
    Vec2 q = rotateBy({p.x * localScale_.x, p.y * localScale_.y}, localRotation_);
    Vec3 inParent{q.x + localPosition_.x, q.y + localPosition_.y, p.z + localPosition_.z};
    return parent_ ? parent_->transform().localToWorld(inParent) : inParent;
}

Vec3 Transform::worldToLocal(Vec3 p) const {
    Vec3 q = parent_ ? parent_->transform().worldToLocal(p) : p;
    Vec2 d = rotateBy({q.x - localPosition_.x, q.y - localPosition_.y}, -localRotation_);
    float sx = localScale_.x != 0 ? localScale_.x : 1, sy = localScale_.y != 0 ? localScale_.y : 1;
    return {d.x / sx, d.y / sy, q.z - localPosition_.z};
}

Vec3 Transform::position() const {
    if (!parent_) return localPosition_;
    refreshKept();
    if (!hasPosition_) {
        keptPosition_ = parent_->transform().localToWorld(localPosition_);
        hasPosition_ = true;
    }
    return keptPosition_;
}

void Transform::setPosition(Vec3 p) {
    localPosition_ = parent_ ? parent_->transform().worldToLocal(p) : p;
    touch();
}

float Transform::rotation() const {
    if (!parent_) return localRotation_ + 0.f;
    refreshKept();
    if (!hasRotation_) {
        keptRotation_ = localRotation_ + parent_->transform().rotation();
        hasRotation_ = true;
    }
    return keptRotation_;
}

void Transform::setRotation(float degrees) {
    localRotation_ = degrees - (parent_ ? parent_->transform().rotation() : 0.f);
    touch();
}

Vec2 Transform::lossyScale() const {
    if (!parent_) return localScale_;
    refreshKept();
    if (!hasScale_) {
        Vec2 p = parent_->transform().lossyScale();
        keptScale_ = {localScale_.x * p.x, localScale_.y * p.y};
        hasScale_ = true;
    }
    return keptScale_;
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
    Vec3 worldPos = position();
    float worldRot = rotation();
    World& world = owner_.world();
    bool wasPlaced = owner_.placed_;
    std::unique_ptr<SceneObject> self = world.detach(owner_);
    parent_ = p;
    if (p) {
        p->transform_.children_.push_back(std::move(self));
    } else {
        (wasPlaced ? world.roots_ : world.templates_).push_back(std::move(self));
    }
    touch();
    if (keepWorld) {
        setPosition(worldPos);
        setRotation(worldRot);
    }
    bool nowPlaced = p ? p->placed_ : wasPlaced;
    if (nowPlaced && !wasPlaced) world.place(owner_);
    if (!nowPlaced && wasPlaced) world.unplace(owner_);
    world.structureChanged();
    if (nowPlaced) world.activationChanged(owner_);
}

}  // namespace px
