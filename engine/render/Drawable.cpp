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

// The pose of chain[0] from chain[0 .. depth), root last; p is carried to the world through
// the levels from `from` up (one level each as in Transform::localToWorld).
inline WorldPose poseOf(const Transform* const* chain, int depth, Vec3 p, int from) {
    WorldPose pose;
    for (int i = from; i < depth; ++i) {
        const Transform& t = *chain[i];
        const Vec2 scale = t.localScale();
        const float degrees = t.localRotation();
        float qx = p.x * scale.x, qy = p.y * scale.y;
        // A point on the pivot stays there whatever the turn (only a zero's sign could differ).
        if (degrees != 0 && (qx != 0 || qy != 0)) {
            const float c = std::cos(degrees * degreesToRadians), s = std::sin(degrees * degreesToRadians);
            const float rx = qx * c - qy * s, ry = qx * s + qy * c;
            qx = rx;
            qy = ry;
        }
        const Vec3 at = t.localPosition();
        p = {qx + at.x, qy + at.y, p.z + at.z};
    }
    pose.position = p;
    // Rotation and scale accumulate from the root down, as the recursive getters do.
    const Transform& root = *chain[depth - 1];
    Vec2 scale = root.localScale();
    float rotation = root.localRotation() + 0.f;
    for (int i = depth - 2; i >= 0; --i) {
        const Vec2 s = chain[i]->localScale();
        scale = {s.x * scale.x, s.y * scale.y};
        rotation = chain[i]->localRotation() + rotation;
    }
    pose.scale = scale;
    pose.rotation = rotation;
    return pose;
}

// Fills chain with t and its ancestors, t first; the depth, or 0 when deeper than the chain.
inline int gather(const Transform& t, const Transform* (&chain)[maxPoseDepth]) {
    int depth = 0;
    for (const Transform* a = &t;;) {
        if (depth == maxPoseDepth) return 0;
        chain[depth++] = a;
        const SceneObject* parent = a->parent();
        if (!parent) return depth;
        a = &parent->transform();
    }
}

}  // namespace

WorldPose WorldPose::of(const Transform& t) {
    const SceneObject* parentObject = t.parent();
    if (!parentObject) return {t.localPosition(), t.localRotation() + 0.f, t.localScale()};
    const Transform& parent = parentObject->transform();
    if (!parent.parent()) {  // a child of a root, the commonest case: the walk written out
        const Transform* chain[] = {&t, &parent};
        return poseOf(chain, 2, t.localPosition(), 1);
    }
    const Transform* chain[maxPoseDepth];
    const int depth = gather(t, chain);
    if (depth == 0) return {t.position(), t.rotation(), t.lossyScale()};
    return poseOf(chain, depth, t.localPosition(), 1);
}

WorldPose WorldPose::of(const Transform& t, Vec3 localPoint) {
    const Transform* chain[maxPoseDepth];
    const int depth = gather(t, chain);
    if (depth == 0) return {t.localToWorld(localPoint), t.rotation(), t.lossyScale()};
    return poseOf(chain, depth, localPoint, 0);
}

}  // namespace px
