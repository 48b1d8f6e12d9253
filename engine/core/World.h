#pragma once
// World: every live scene object, with indices by name, tag and component type, the creation
// queue (awake/start), deferred destruction, cloning of templates and the per-frame update.
// Structure changes requested during a walk are applied at fixed points of the frame.

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/core/CloneMap.h"
#include "engine/core/Math.h"
#include "engine/core/SceneObject.h"
#include "engine/core/ScratchPool.h"
#include "engine/core/TextHash.h"
#include "engine/core/TypeMemo.h"

namespace px {

class Behaviour;
class Engine;

class World {
public:
    explicit World(Engine& engine);
    ~World();
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    Engine& engine() const { return engine_; }

    // Creates an active root object in the world.
    SceneObject& create(std::string name, Space space = Space::World);
    // Creates an active object under parent (local position zero).
    SceneObject& create(std::string name, SceneObject& parent);
    // Creates a detached, inactive template owned by the world (never found, never updated).
    SceneObject& createTemplate(std::string name, Space space = Space::World);

    // Copies original (a template or a live object) with its subtree and components, places it
    // at world position pos with rotation deg, under parent (nullptr: root), and makes it active.
    SceneObject& clone(const SceneObject& original, Vec3 pos, float rotation = 0,
                       SceneObject* parent = nullptr);
    // Copies original under parent keeping the original's local placement.
    SceneObject& cloneUnder(const SceneObject& original, SceneObject& parent);

    // Marks obj (and its subtree) for destruction at the end of the frame.
    void destroy(SceneObject& obj);
    // Destroys obj after `seconds` of game time (nothing happens if it is gone by then).
    void destroy(SceneObject& obj, double seconds);
    // Destroys every object not kept across loads, at once (scene unload).
    void destroyScene();
    // Destroys everything at once.
    void destroyAll();

    // The first active object with this name, in hierarchy order, or nullptr.
    SceneObject* findByName(std::string_view name) const;
    // The first active object with this tag, in hierarchy order, or nullptr.
    SceneObject* findWithTag(std::string_view tag) const;
    // Active objects with this tag in hierarchy order (written into out, which is cleared).
    void findAllWithTag(std::string_view tag, std::vector<SceneObject*>& out) const;
    std::vector<SceneObject*> findAllWithTag(std::string_view tag) const;
    // Number of active objects with this tag.
    std::size_t countWithTag(std::string_view tag) const;
    // The first component of exactly type T on an active object, or nullptr.
    template <class T>
    T* findObjectOfType() const {
        return static_cast<T*>(findComponent(typeid(T)));
    }
    // Every component of exactly type T on active objects, in creation order.
    template <class T>
    std::vector<T*> findObjectsOfType() const {
        std::vector<T*> out;
        findObjectsOfType(out);
        return out;
    }
    // The same, written into out (which is cleared), so a caller can keep one list.
    template <class T>
    void findObjectsOfType(std::vector<T*>& out) const {
        out.clear();
        const PooledVector<Component*>* list = typeList(typeid(T));
        if (!list) return;
        for (Component* c : *list)
            if (c->object().activeInHierarchy()) out.push_back(static_cast<T*>(c));
    }
    // The first component of exactly type T on an active object, in creation order, for which
    // pred returns true (nullptr: none), without a list.
    template <class T, class Pred>
    T* firstOfType(Pred pred) const {
        const PooledVector<Component*>* list = typeList(typeid(T));
        if (!list) return nullptr;
        for (Component* c : *list)
            if (c->object().activeInHierarchy() && pred(static_cast<T*>(c))) return static_cast<T*>(c);
        return nullptr;
    }
    // Root objects, in order.
    const ObjectList& roots() const { return roots_; }
    // Templates, in creation order (for audits of the authored content).
    const ObjectList& templates() const { return templates_; }
    // Number of objects placed in the world.
    std::size_t objectCount() const { return objectCount_; }

    // Frame steps, called by the engine in its frame order.
    void runAwakeAll();
    void runStarts();
    void runUpdates();
    void runDestroyTimers();
    void flushDestroyed();
    void runQuit();

    // While building a scene, awake calls wait for runAwakeAll().
    void setBuilding(bool building) { building_ = building; }

private:
    friend class SceneObject;
    friend class Transform;
    friend class Component;

    void place(SceneObject& obj);              // registers a subtree in the indices
    void unplace(SceneObject& obj);            // removes a subtree from the indices
    void activationChanged(SceneObject& obj);  // awake/enable/disable after show or hide
    void componentAdded(Component& c);
    void refreshLive(Component& c);
    void tagChanged(SceneObject& obj, const std::string& oldTag);
    void nameChanged(SceneObject& obj, const std::string& oldName);
    void structureChanged() { ++structureVersion_; }
    void queueAwake(Behaviour& b);
    std::unique_ptr<SceneObject> copyTree(const SceneObject& original, CloneMap& map);
    std::unique_ptr<SceneObject> copyWithReferences(const SceneObject& original);
    void destroyNow(SceneObject& obj);
    void notifyDestroyed(SceneObject& obj);
    void guardedOnDestroyed(Behaviour& b);
    Component* findComponent(const std::type_info& type) const;
    void refreshOrder() const;  // preorder indices, refreshed lazily
    std::unique_ptr<SceneObject> detach(SceneObject& obj);
    ObjectList& siblingsOf(SceneObject& obj);

    Engine& engine_;
    ObjectTable objects_{*this};  // before the objects, which it must outlive
    // Objects alive with destroying_ set (asked to go, not yet gone): while none is, no object
    // is being destroyed, and the update loop need not walk up each behaviour's ancestors.
    std::size_t destroyingObjects_ = 0;
    ObjectList roots_;
    ObjectList templates_;
    // Objects by name; an entry goes with its last object, and entries live in BlockPool memory,
    // so the endless new names of play (stones and coins are named by their numbers) do not
    // reach the heap.
    using NameEntry = std::pair<const std::string, PooledVector<SceneObject*>>;
    std::unordered_map<std::string, PooledVector<SceneObject*>, TextHash, std::equal_to<>,
                       PoolAllocator<NameEntry>>
        byName_;
    void unindexName(SceneObject& obj, const std::string& name);
    struct TagBucket {
        PooledVector<SceneObject*> items;                 // creation order
        mutable PooledVector<SceneObject*> activeSorted;  // active items in hierarchy order
        // Set when an item comes, goes, changes tag, is shown, hidden or moved in the tree: only
        // such a change can alter this tag's answer, so clones of other tags leave it alone.
        mutable bool stale = true;
    };
    const PooledVector<SceneObject*>& activeWithTag(std::string_view tag) const;
    void markTagStale(const SceneObject& obj);  // the bucket of obj's tag must be rebuilt
    std::unordered_map<std::string, TagBucket, TextHash, std::equal_to<>> byTag_;
    std::unordered_map<std::type_index, PooledVector<Component*>> byType_;
    // byType_'s lists by type_info address (a list, once made, stays where it is).
    mutable TypeMemo<PooledVector<Component*>*> typeLists_;
    // The list of components of exactly this type, made when missing.
    PooledVector<Component*>& typeList(const std::type_info& type);
    // The list of components of exactly this type, or nullptr when none was ever placed.
    const PooledVector<Component*>* typeList(const std::type_info& type) const;
    std::vector<Behaviour*> behaviours_;  // live and not yet live, in creation order
    std::vector<Behaviour*> awakeQueue_;
    std::vector<Behaviour*> startQueue_;
    std::vector<ObjectHandle> destroyQueue_;
    std::vector<ObjectHandle> destroyBatch_;  // the queue being flushed (its memory kept)
    bool flushing_ = false;
    CloneMap cloneMap_;  // reused by every clone that does not nest
    bool cloning_ = false;
    // Lists reused by walks of the world, which may nest through the hooks they call.
    mutable ScratchPool<SceneObject*> objectLists_;
    ScratchPool<ObjectHandle> handleLists_;
    ScratchPool<std::pair<ObjectHandle, Behaviour*>> behaviourLists_;
    struct TimedDestroy {
        ObjectHandle object;
        double due;
    };
    std::vector<TimedDestroy> timedDestroy_;
    std::size_t objectCount_ = 0;
    bool building_ = false;
    bool behavioursDirty_ = false;
    std::uint64_t structureVersion_ = 1;
    mutable std::uint64_t orderVersion_ = 0;
};

}  // namespace px
