#include "engine/render/Drawable.h"

#include <cmath>

#include "engine/core/Engine.h"
#include "engine/core/SceneObject.h"
#include "engine/render/RenderSystem.h"

namespace px {

Drawable::~Drawable() {
    if (renderSystem_) renderSystem_->remove(*this);
}

void Drawable::onEnable() {
    if (auto* system = engine().find<RenderSystem>()) system->add(*this);
}

void Drawable::onDisable() {
    if (renderSystem_) renderSystem_->remove(*this);
}

namespace {

// Deeper hierarchies than this fall back to the Transform's own walks.
constexpr int maxPoseDepth = 32;

// p in the parent's frame of t (one level of Transform::localToWorld).
Vec3 toParent(const Transform& t, Vec3 p) {
    const Vec2 scale = t.localScale();
    const float degrees = t.localRotation();
    Vec2 q{p.x * scale.x, p.y * scale.y};
    if (degrees != 0) {
        float c = std::cos(degrees * degreesToRadians), s = std::sin(degrees * degreesToRadians);
        q = {q.x * c - q.y * s, q.x * s + q.y * c};
    }
    const Vec3 at = t.localPosition();
    return {q.x + at.x, q.y + at.y, p.z + at.z};
}

// Fills chain with t and its ancestors, t first; the depth, or 0 when deeper than the chain.
int gather(const Transform& t, const Transform* (&chain)[maxPoseDepth]) {
    int depth = 0;
    for (const Transform* a = &t;;) {
        if (depth == maxPoseDepth) return 0;
        chain[depth++] = a;
        const SceneObject* parent = a->parent();
        if (!parent) return depth;
        a = &parent->transform();
    }
}

// Rotation and scale accumulate from the root down, as the recursive getters do.
void accumulate(WorldPose& pose, const Transform* const* chain, int depth) {
    const Transform& root = *chain[depth - 1];
    pose.scale = root.localScale();
    pose.rotation = root.localRotation() + 0.f;
    for (int i = depth - 2; i >= 0; --i) {
        const Vec2 s = chain[i]->localScale();
        pose.scale = {s.x * pose.scale.x, s.y * pose.scale.y};
        pose.rotation = chain[i]->localRotation() + pose.rotation;
    }
}

}  // namespace

WorldPose WorldPose::of(const Transform& t) {
    const Transform* chain[maxPoseDepth];
    const int depth = gather(t, chain);
    if (depth == 0) return {t.position(), t.rotation(), t.lossyScale()};
    WorldPose pose;
    accumulate(pose, chain, depth);
    Vec3 p = t.localPosition();
    for (int i = 1; i < depth; ++i) p = toParent(*chain[i], p);
    pose.position = p;
    return pose;
}

WorldPose WorldPose::of(const Transform& t, Vec3 localPoint) {
    const Transform* chain[maxPoseDepth];
    const int depth = gather(t, chain);
    if (depth == 0) return {t.localToWorld(localPoint), t.rotation(), t.lossyScale()};
    WorldPose pose;
    accumulate(pose, chain, depth);
    Vec3 p = localPoint;
    for (int i = 0; i < depth; ++i) p = toParent(*chain[i], p);
    pose.position = p;
    return pose;
}

}  // namespace px
