/*
 * Builds scene objects, copies them, and drives their behaviours through awake, start, update and
 * quit. A clone is linked into the tree first; then place() lists it by name, tag and type, and
 * activationChanged() runs the awake and enable hooks, so a hook finds its object registered.
 * refreshLive() queues a live, awoken behaviour for runStarts(), and runUpdates() calls it only
 * once it has started. Hooks may add or remove objects during these passes, so the awake, start
 * and update loops go by index, and unplace() blanks behaviour slots with null instead of erasing
 * them.
 */
#include "engine/core/World.h"

#include <algorithm>
#include <exception>

#include "engine/core/Behaviour.h"
#include "engine/core/CloneMap.h"
#include "engine/core/Engine.h"
#include "engine/core/WorldDetail.h"

namespace px {

using namespace world_detail;

World::World(Engine& engine) : engine_(engine) {
    // Room for the queues of a busy frame, so play does not grow them one peak at a time.
    behaviours_.reserve(1024);
    startQueue_.reserve(256);
    destroyQueue_.reserve(256);
    destroyBatch_.reserve(256);
    timedDestroy_.reserve(256);
}

World::~World() {
    // Runs in the destructor's body, while the indices, queues and pools still exist, because the
    // hooks it triggers may use them.
    destroyAll();
}

SceneObject& World::create(std::string name, Space space) {
    roots_.push_back(std::make_unique<SceneObject>(*this, std::move(name)));
    SceneObject& obj = *roots_.back();
    obj.setSpace(space);
    place(obj);
    structureChanged();
    return obj;
}

SceneObject& World::create(std::string name, SceneObject& parent) {
    auto obj = std::make_unique<SceneObject>(*this, std::move(name));
    SceneObject& ref = *obj;
    ref.transform_.parent_ = &parent;
    ref.rootSpace_ = parent.rootSpace_;
    parent.transform_.children_.push_back(std::move(obj));
    // A parent that is not placed, such as a template, keeps the new child out of the indices too,
    // and no hook runs for it here.
    if (parent.placed_) {
        place(ref);
        structureChanged();
        activationChanged(ref);
    }
    return ref;
}

SceneObject& World::createTemplate(std::string name, Space space) {
    templates_.push_back(std::make_unique<SceneObject>(*this, std::move(name)));
    SceneObject& obj = *templates_.back();
    obj.setSpace(space);
    obj.activeSelf_ = false;
    return obj;
}

// Copies depth first and records each original with its copy in map. The result is not placed, and
// its components start with live_ false, so the activation pass in clone() sees a change and calls
// onEnable even when the original was live already.
std::unique_ptr<SceneObject> World::copyTree(const SceneObject& original, CloneMap& map) {
    auto copy = std::make_unique<SceneObject>(*this, original.name_);
    map.add(&original, copy.get());
    copy->tag_ = original.tag_;
    copy->activeSelf_ = original.activeSelf_;
    copy->space_ = original.space();
    copy->rootSpace_ = copy->space_;  // a copy's tree all comes from the original's root
    copy->transform_.localPosition_ = original.transform_.localPosition_;
    copy->transform_.localRotation_ = original.transform_.localRotation_;
    copy->transform_.localScale_ = original.transform_.localScale_;
    copy->components_.reserve(original.components_.size());
    copy->transform_.children_.reserve(original.childCount());
    for (auto& c : original.components_) {
        auto cc = c->clone();
        map.add(c.get(), cc.get());
        cc->owner_ = copy.get();
        cc->live_ = false;
        copy->components_.push_back(std::move(cc));
    }
    for (std::size_t i = 0; i < original.childCount(); ++i) {
        auto child = copyTree(original.child(i), map);
        child->transform_.parent_ = copy.get();
        copy->transform_.children_.push_back(std::move(child));
    }
    // By now the children are complete, so onAttach can look down the subtree; the link to the
    // parent is set after this call returns, and references are not remapped yet.
    for (auto& c : copy->components_) c->onAttach();
    return copy;
}

std::unique_ptr<SceneObject> World::copyWithReferences(const SceneObject& original) {
    // The world's own map serves every clone; a clone made from inside another (a hook of the
    // copy) gets a map of its own.
    CloneMap nested;
    const bool outer = !cloning_;
    CloneMap& map = outer ? cloneMap_ : nested;
    // Clears the map on every way out, exceptions included, so the next clone meets no stale
    // pairs.
    struct Release {
        World& world;
        CloneMap& map;
        bool outer;
        ~Release() {
            map.clear();
            if (outer) world.cloning_ = false;
        }
    } release{*this, map, outer};
    cloning_ = true;
    auto copy = copyTree(original, map);
    // Needs a second pass: a component may refer to something copied after it, such as a first
    // child pointing at the second.
    walk(*copy, [&](SceneObject& o) {
        for (auto& c : o.components_) c->remapReferences(map);
    });
    return copy;
}

SceneObject& World::clone(const SceneObject& original, Vec3 pos, float rotation, SceneObject* parent) {
    auto copy = copyWithReferences(original);
    SceneObject& ref = *copy;
    ref.activeSelf_ = true;
    if (parent) {
        ref.transform_.parent_ = parent;
        if (ref.rootSpace_ != parent->rootSpace_) ref.takeRootSpace(parent->rootSpace_);
        parent->transform_.children_.push_back(std::move(copy));
    } else {
        roots_.push_back(std::move(copy));
    }
    // Set after the parent link, since a world position is converted against the parent, and
    // before the hooks, so awake sees the object where it belongs.
    ref.transform_.setPosition(pos);
    ref.transform_.setRotation(rotation);
    if (ref.transform_.parent_ == nullptr || ref.transform_.parent_->placed_) {
        place(ref);
        structureChanged();
        activationChanged(ref);
    }
    return ref;
}

SceneObject& World::cloneUnder(const SceneObject& original, SceneObject& parent) {
    Vec3 local = original.transform_.localPosition_;
    float rot = original.transform_.localRotation_;
    SceneObject& ref = clone(original, parent.transform().localToWorld(local), 0, &parent);
    // clone() works from a world position and was given rotation 0. Writing the original's local
    // values back restores the rotation and removes any rounding from the trip through world
    // space.
    ref.transform_.setLocalPosition(local);
    ref.transform_.setLocalRotation(rot);
    return ref;
}

void World::place(SceneObject& root) {
    walk(root, [&](SceneObject& obj) {
        // Lets a subtree be passed again without double entries or a double count.
        if (obj.placed_) return;
        obj.placed_ = true;
        ++objectCount_;
        byName_[obj.name_].push_back(&obj);
        TagBucket& bucket = byTag_[obj.tag_];
        bucket.items.push_back(&obj);
        bucket.stale = true;
        for (auto& c : obj.components_) {
            const Component& component = *c;
            typeList(typeid(component)).push_back(c.get());
            if (auto* b = componentCast<Behaviour>(c.get())) behaviours_.push_back(b);
        }
    });
}

void World::unplace(SceneObject& root) {
    walk(root, [&](SceneObject& obj) {
        if (!obj.placed_) return;
        obj.placed_ = false;
        --objectCount_;
        unindexName(obj, obj.name_);
        TagBucket& bucket = byTag_[obj.tag_];
        eraseValue(bucket.items, &obj);
        bucket.stale = true;
        for (auto& c : obj.components_) {
            const Component& component = *c;
            // Each component is listed once under its type, and each behaviour once.
            eraseUniqueValue(typeList(typeid(component)), c.get());
            if (auto* b = componentCast<Behaviour>(c.get())) {
                // runUpdates() may be in the middle of this list, and erasing would shift a
                // behaviour past its index, so the slot becomes null and is dropped after that
                // loop. The two queues below hold raw pointers as well and are blanked for the
                // same reason.
                auto it = std::find(behaviours_.rbegin(), behaviours_.rend(), b);
                if (it != behaviours_.rend()) *it = nullptr;
                behavioursDirty_ = true;
                std::replace(awakeQueue_.begin(), awakeQueue_.end(), b, static_cast<Behaviour*>(nullptr));
                std::replace(startQueue_.begin(), startQueue_.end(), b, static_cast<Behaviour*>(nullptr));
                engine_.scheduler().dropOwner(*b);
            }
        }
    });
}

void World::componentAdded(Component& c) {
    typeList(typeid(c)).push_back(&c);
    if (auto* b = componentCast<Behaviour>(&c)) {
        behaviours_.push_back(b);
        if (c.object().activeInHierarchy() && !b->awoken_) queueAwake(*b);
    }
    // queueAwake() already refreshes a behaviour it wakes, so this finds nothing new then; it
    // serves plain components and behaviours whose awake has to wait.
    refreshLive(c);
}

void World::refreshLive(Component& c) {
    bool now = c.isLive();
    if (now != c.live_) {
        // live_ is the state last reported to the hooks. Storing it before the call keeps a nested
        // refresh from firing the same hook twice.
        c.live_ = now;
        if (now)
            guarded(engine_.log(), "onEnable", [&] { c.onEnable(); });
        else
            guarded(engine_.log(), "onDisable", [&] { c.onDisable(); });
    }
    // startQueued_ keeps a behaviour to one entry, even if it is hidden and shown again before
    // runStarts().
    if (auto* b = componentCast<Behaviour>(&c); b && now && b->awoken_ && !b->started_ && !b->startQueued_) {
        b->startQueued_ = true;
        startQueue_.push_back(b);
    }
}

void World::activationChanged(SceneObject& root) {
    ScratchPool<SceneObject*>::Lease objs(objectLists_);
    // Taken as a snapshot, because the hooks below may add children while the walk would still be
    // running.
    walk(root, [&](SceneObject& o) { objs->push_back(&o); });
    for (SceneObject* o : *objs) {
        markTagStale(*o);  // shown, hidden or moved: its tag's active list may differ
        bool active = o->activeInHierarchy();
        // The size is read again each turn, so a component added by a hook is visited too.
        for (std::size_t i = 0; i < o->components_.size(); ++i) {
            Component& c = *o->components_[i];
            auto* b = componentCast<Behaviour>(&c);
            if (b && active && !b->awoken_) queueAwake(*b);
            refreshLive(c);
        }
    }
}

void World::queueAwake(Behaviour& b) {
    if (building_) {
        if (std::find(awakeQueue_.begin(), awakeQueue_.end(), &b) == awakeQueue_.end())
            awakeQueue_.push_back(&b);
        return;
    }
    // Set before the hook, so activity changes made inside awake() do not wake it a second time.
    b.awoken_ = true;
    guarded(engine_.log(), "awake", [&] { b.awake(); });
    refreshLive(b);
}

void World::runAwakeAll() {
    // Switched off first: objects made by an awake hook are then woken at once instead of joining
    // the queue.
    building_ = false;
    for (std::size_t i = 0; i < awakeQueue_.size(); ++i) {
        Behaviour* b = awakeQueue_[i];
        // An inactive behaviour leaves the queue with awoken_ still false, so activationChanged()
        // wakes it when it is shown.
        if (!b || b->awoken_ || !b->object().activeInHierarchy()) continue;
        b->awoken_ = true;
        guarded(engine_.log(), "awake", [&] { b->awake(); });
        refreshLive(*b);
    }
    awakeQueue_.clear();
}

void World::runStarts() {
    // Starting may create objects whose starts then run in this same pass.
    for (std::size_t i = 0; i < startQueue_.size(); ++i) {
        Behaviour* b = startQueue_[i];
        if (!b) continue;
        // Cleared before the live test, so a behaviour disabled while waiting can be queued again
        // once it is enabled.
        b->startQueued_ = false;
        if (b->started_ || !b->isLive()) continue;
        b->started_ = true;
        guarded(engine_.log(), "start", [&] { b->start(); });
    }
    startQueue_.clear();
}

void World::runUpdates() {
    // The count is fixed up front: with 5 behaviours, one added during an update lands at index 5
    // and is first reached next frame.
    std::size_t n = behaviours_.size();
    for (std::size_t i = 0; i < n; ++i) {
        Behaviour* b = behaviours_[i];
        if (!b || !b->started_ || !b->live_ || (destroyingObjects_ != 0 && b->object().isDestroying()))
            continue;
        guarded(engine_.log(), "update", [&] { b->update(); });
    }
    if (behavioursDirty_) {
        std::erase(behaviours_, nullptr);
        behavioursDirty_ = false;
    }
}

void World::runQuit() {
    for (Behaviour* b : behaviours_)
        if (b && b->awoken_) guarded(engine_.log(), "onQuit", [&] { b->onQuit(); });
}

}  // namespace px
