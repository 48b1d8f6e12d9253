// World: destruction, detaching and look-ups.
#include <algorithm>
#include <exception>

#include "engine/core/Behaviour.h"
#include "engine/core/Engine.h"
#include "engine/core/World.h"
#include "engine/core/WorldDetail.h"

namespace px {

using namespace world_detail;

// The flag keeps a second request out of the queue. The queue holds handles, so an object that
// goes earlier, for instance with its parent, is simply skipped at the flush.
void World::destroy(SceneObject& obj) {
    if (obj.destroying_) return;
    obj.destroying_ = true;
    ++destroyingObjects_;
    destroyQueue_.push_back(obj.handle());
}

void World::destroy(SceneObject& obj, double seconds) {
    // At time 10 with 2.5 seconds the entry falls due at 12.5. destroying_ stays unset until then,
    // so the object keeps updating.
    timedDestroy_.push_back({obj.handle(), engine_.time().time + seconds});
}

void World::runDestroyTimers() {
    // The small margin lets a timer fire on its frame even if rounding in the time sum leaves the
    // clock a hair short of due.
    double now = engine_.time().time + 1e-9;
    for (std::size_t i = 0;;) {
        // Most timers are not due: skip them in a loop of their own, over the list as it is now.
        const TimedDestroy* timers = timedDestroy_.data();
        const std::size_t count = timedDestroy_.size();
        while (i < count && !(timers[i].due <= now)) ++i;
        if (i == count) return;
        if (SceneObject* o = timedDestroy_[i].object.get()) destroy(*o);
        // The last entry fills the gap and i stays put, so the moved one is tested next. With dues
        // 1, 9, 2 and now 3, slot 0 fires, receives 2, fires again, receives 9, and the loop ends.
        timedDestroy_[i] = timedDestroy_.back();
        timedDestroy_.pop_back();
    }
}

void World::flushDestroyed() {
    // onDestroyed may ask for more destruction; bounded so a faulty handler cannot spin forever.
    // The queue and the batch trade places, so both keep their memory from frame to frame.
    std::vector<ObjectHandle> nested;
    // A flush called from inside a hook must not touch the batch the outer flush is still
    // iterating, so it works on a list of its own.
    std::vector<ObjectHandle>& batch = flushing_ ? nested : destroyBatch_;
    const bool outer = !flushing_;
    flushing_ = true;
    for (int round = 0; round < 16 && !destroyQueue_.empty(); ++round) {
        // Requests made by hooks land in the emptied queue and are handled in the next round. Any
        // left after 16 rounds stay queued for the next flush.
        batch.swap(destroyQueue_);
        for (ObjectHandle h : batch)
            if (SceneObject* o = h.get()) destroyNow(*o);
        batch.clear();
    }
    if (outer) flushing_ = false;
}

// Tells the subtree it is going, in two passes: onDestroyed for every awoken behaviour, then
// onDisable for what is still live. Both work from handles gathered beforehand, as a hook may
// destroy part of the subtree; a behaviour's pointer is used only after its object's handle still
// resolves.
void World::notifyDestroyed(SceneObject& root) {
    ScratchPool<ObjectHandle>::Lease objs(handleLists_);
    ScratchPool<std::pair<ObjectHandle, Behaviour*>>::Lease behaviours(behaviourLists_);
    walk(root, [&](SceneObject& o) {
        objs->push_back(o.handle());
        for (auto& c : o.components_)
            if (auto* b = componentCast<Behaviour>(c.get()); b && b->awoken_)
                behaviours->emplace_back(o.handle(), b);
    });
    for (auto& [h, b] : *behaviours)
        if (h.get()) guardedOnDestroyed(*b);
    for (ObjectHandle h : *objs)
        if (SceneObject* o = h.get())
            for (auto& c : o->components_)
                if (c->live_) {
                    c->live_ = false;
                    guarded(engine_.log(), "onDisable", [&] { c->onDisable(); });
                }
}

void World::guardedOnDestroyed(Behaviour& b) {
    guarded(engine_.log(), "onDestroyed", [&] { b.onDestroyed(); });
}

void World::destroyNow(SceneObject& obj) {
    ObjectHandle h = obj.handle();
    // Reached without destroy() on a scene unload. Setting the mark here turns a destroy() of the
    // same object from its own hooks into a no-op.
    if (!obj.destroying_) {
        obj.destroying_ = true;
        ++destroyingObjects_;
    }
    notifyDestroyed(obj);
    // A hook may already have destroyed the object, so obj must not be used again before the
    // handle confirms it.
    SceneObject* o = h.get();
    if (!o) return;
    // Comes after the hooks, which can still look the object up, and before the memory goes, since
    // the indices hold raw pointers.
    unplace(*o);
    structureChanged();
    std::unique_ptr<SceneObject> owned = detach(*o);
    owned.reset();
}

ObjectList& World::siblingsOf(SceneObject& obj) {
    if (SceneObject* p = obj.parent()) return p->transform_.children_;
    auto inList = [&](auto& list) {
        return std::any_of(list.begin(), list.end(), [&](auto& u) { return u.get() == &obj; });
    };
    // Templates are the fallback without a check; detach() searches the list itself and returns
    // null if the object is not there.
    return inList(roots_) ? roots_ : templates_;
}

std::unique_ptr<SceneObject> World::detach(SceneObject& obj) {
    auto& list = siblingsOf(obj);
    for (auto it = list.begin(); it != list.end(); ++it) {
        if (it->get() == &obj) {
            // Ownership moves out before the erase, so the object survives it and the caller
            // decides when it dies.
            std::unique_ptr<SceneObject> owned = std::move(*it);
            list.erase(it);
            obj.transform_.parent_ = nullptr;
            if (obj.rootSpace_ != obj.space_) obj.takeRootSpace(obj.space_);  // a root of its own now
            return owned;
        }
    }
    return nullptr;
}

void World::destroyScene() {
    // Destroying a root erases it from roots_, and its hooks may remove others, so the loop runs
    // over handles, not over roots_ itself.
    std::vector<ObjectHandle> doomed;
    for (auto& r : roots_)
        if (!r->keepAcrossLoads_) doomed.push_back(r->handle());
    for (ObjectHandle h : doomed)
        if (SceneObject* o = h.get()) destroyNow(*o);
    // Templates were never placed, so they are freed directly, with no hooks and no index
    // clean-up.
    std::erase_if(templates_, [](auto& t) { return !t->keepAcrossLoads_; });
    destroyQueue_.clear();
    awakeQueue_.clear();
    std::erase_if(timedDestroy_, [](auto& t) { return !t.object; });
}

// Takes the last root each time and tests again, so roots created by a hook along the way are
// destroyed too.
void World::destroyAll() {
    while (!roots_.empty()) destroyNow(*roots_.back());
    templates_.clear();
    destroyQueue_.clear();
    timedDestroy_.clear();
    awakeQueue_.clear();
    startQueue_.clear();
}

// Expects obj.tag_ to hold the new tag already. The reference to the old bucket stays valid if the
// second look-up inserts one, because unordered_map never moves its elements.
void World::tagChanged(SceneObject& obj, const std::string& oldTag) {
    TagBucket& old = byTag_[oldTag];
    eraseValue(old.items, &obj);
    old.stale = true;
    TagBucket& now = byTag_[obj.tag_];
    now.items.push_back(&obj);
    now.stale = true;
}

void World::markTagStale(const SceneObject& obj) {
    auto it = byTag_.find(obj.tag_);
    if (it != byTag_.end()) it->second.stale = true;
}

void World::nameChanged(SceneObject& obj, const std::string& oldName) {
    unindexName(obj, oldName);
    byName_[obj.name_].push_back(&obj);
}

void World::unindexName(SceneObject& obj, const std::string& name) {
    auto it = byName_.find(name);
    if (it == byName_.end()) return;
    eraseValue(it->second, &obj);
    if (it->second.empty()) byName_.erase(it);
}

// Numbers the tree in preorder: root A with child B, then root C, get 0, 1 and 2. The versions
// start at 1 and 0, so the first call always numbers; later ones do so only after a structure
// change.
void World::refreshOrder() const {
    if (orderVersion_ == structureVersion_) return;
    std::size_t next = 0;
    for (auto& r : roots_) walk(*r, [&](const SceneObject& o) { o.order_ = next++; });
    orderVersion_ = structureVersion_;
}

SceneObject* World::findByName(std::string_view name) const {
    auto it = byName_.find(name);
    if (it == byName_.end()) return nullptr;
    SceneObject* best = nullptr;
    for (SceneObject* o : it->second) {
        if (!o->activeInHierarchy()) continue;
        if (!best) {
            best = o;
            continue;
        }
        // Order matters only from the second active match on, so a unique name never costs a walk
        // of the tree.
        refreshOrder();
        if (o->order_ < best->order_) best = o;
    }
    return best;
}

// Rebuilds the cached list only when the bucket is stale. The returned reference is to that cache,
// so its contents change with the next rebuild.
const PooledVector<SceneObject*>& World::activeWithTag(std::string_view tag) const {
    static const PooledVector<SceneObject*> none;
    auto it = byTag_.find(tag);
    if (it == byTag_.end()) return none;
    const TagBucket& b = it->second;
    if (b.stale) {
        b.activeSorted.clear();
        for (SceneObject* o : b.items)
            if (o->activeInHierarchy()) b.activeSorted.push_back(o);
        if (b.activeSorted.size() > 1) {
            refreshOrder();
            std::sort(b.activeSorted.begin(), b.activeSorted.end(),
                      [](const SceneObject* a, const SceneObject* c) { return a->order_ < c->order_; });
        }
        b.stale = false;
    }
    return b.activeSorted;
}

SceneObject* World::findWithTag(std::string_view tag) const {
    auto& v = activeWithTag(tag);
    return v.empty() ? nullptr : v.front();
}

void World::findAllWithTag(std::string_view tag, std::vector<SceneObject*>& out) const {
    auto& v = activeWithTag(tag);
    // Hands out a copy, so the caller may create or destroy tagged objects while going through it.
    out.assign(v.begin(), v.end());
}

std::vector<SceneObject*> World::findAllWithTag(std::string_view tag) const {
    auto& v = activeWithTag(tag);
    return {v.begin(), v.end()};
}

std::size_t World::countWithTag(std::string_view tag) const {
    return activeWithTag(tag).size();
}

PooledVector<Component*>& World::typeList(const std::type_info& type) {
    if (PooledVector<Component*>* const* kept = typeLists_.find(type)) return **kept;
    PooledVector<Component*>& list = byType_[std::type_index(type)];
    typeLists_.keep(type, &list);
    return list;
}

const PooledVector<Component*>* World::typeList(const std::type_info& type) const {
    if (PooledVector<Component*>* const* kept = typeLists_.find(type)) return *kept;
    auto it = byType_.find(std::type_index(type));
    // A miss is not remembered, so the type is found once its first component has been placed.
    if (it == byType_.end()) return nullptr;
    // The list belongs to this world; only this const look-up holds it const.
    auto* list = const_cast<PooledVector<Component*>*>(&it->second);
    typeLists_.keep(type, list);
    return list;
}

Component* World::findComponent(const std::type_info& type) const {
    const PooledVector<Component*>* list = typeList(type);
    if (!list) return nullptr;
    for (Component* c : *list)
        if (c->object().activeInHierarchy()) return c;
    return nullptr;
}

}  // namespace px
