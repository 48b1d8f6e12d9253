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

WorldPose WorldPose::ofDeep(const Transform& t) {
    const Transform* chain[maxPoseDepth];
    const int depth = gather(t, chain);
    if (depth == 0) return {t.position(), t.rotation(), t.lossyScale()};
    return ofChain(chain, depth, t.localPosition(), 1);
}

WorldPose WorldPose::of(const Transform& t, Vec3 localPoint) {
    const Transform* chain[maxPoseDepth];
    const int depth = gather(t, chain);
    if (depth == 0) return {t.localToWorld(localPoint), t.rotation(), t.lossyScale()};
    return ofChain(chain, depth, localPoint, 0);
}

}  // namespace px
