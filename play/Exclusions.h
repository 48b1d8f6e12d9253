#pragma once
// Exclusions: the play field's "these never collide" rules, confirmed by tag. The collision
// layers of the content already keep these pairs apart; the game still states each rule as an
// ignored pair, per frame or at creation, and this makes that statement cheap: a confirmation
// looks only at colliders that joined the physics world since the last one, never allocates,
// and so costs the same however full the field is.

#include <algorithm>
#include <cstdint>
#include <initializer_list>
#include <string_view>

#include "engine/core/SceneObject.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"

namespace play {

// How far one collider's rule is confirmed. Make one per rule and keep it with the collider.
class Exclusion {
public:
    // Makes `mine` ignore the first collider of type T on every object carrying one of the
    // tags (`mine` itself is skipped), looking only at colliders new since the last call. An
    // object is judged by the tag it has when its collider joins the world.
    template <class T>
    void confirm(px::PhysicsWorld& physics, px::Collider& mine,
                 std::initializer_list<std::string_view> tags) {
        // Mine went live again (its pairs were forgotten) or this is another collider: start over.
        if (mine.joinStamp() != mineStamp_ || &physics != physics_) {
            mineStamp_ = mine.joinStamp();
            physics_ = &physics;
            mark_ = 0;
        }
        mark_ = physics.forEachJoinedSince(mark_, [&](px::Collider& theirs) {
            if (&theirs == &mine) return;
            const px::SceneObject& o = theirs.object();
            if (std::find(tags.begin(), tags.end(), std::string_view(o.tag())) == tags.end()) return;
            if (o.getComponent<T>() == &theirs) physics.ignoreCollision(mine, theirs);
        });
    }

private:
    const px::PhysicsWorld* physics_ = nullptr;
    std::uint64_t mineStamp_ = 0;
    std::uint64_t mark_ = 0;
};

// The rule applied once, for a collider just made.
template <class T>
void ignoreTagged(px::PhysicsWorld& physics, px::Collider& mine,
                  std::initializer_list<std::string_view> tags) {
    Exclusion once;
    once.confirm<T>(physics, mine, tags);
}

}  // namespace play
