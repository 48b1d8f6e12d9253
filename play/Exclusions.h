#pragma once
// Exclusions: the play field's "these never collide" rules, applied by tag.

#include <initializer_list>
#include <string_view>
#include <vector>

#include "engine/core/World.h"
#include "engine/physics/PhysicsWorld.h"

namespace play {

// Makes `mine` ignore the first collider of type T on every active object carrying one of the
// tags, in the order given (`mine` itself is skipped). `scratch` is reused between calls.
template <class T>
void ignoreTagged(px::World& world, px::PhysicsWorld& physics, px::Collider& mine,
                  std::initializer_list<std::string_view> tags, std::vector<px::SceneObject*>& scratch) {
    for (std::string_view tag : tags) {
        world.findAllWithTag(tag, scratch);
        for (px::SceneObject* o : scratch)
            if (auto* theirs = o->getComponent<T>(); theirs && theirs != &mine) physics.ignoreCollision(mine, *theirs);
    }
}

}  // namespace play
