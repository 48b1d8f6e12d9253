#pragma once
// SceneObject: a node of the scene graph with a name, a tag, an active flag, a Transform and
// owned components. Objects live in a World; templates are detached objects that are cloned.

#include <algorithm>
#include <memory>
#include <string>
#include <type_traits>
#include <typeindex>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/ComponentCast.h"
#include "engine/core/Handle.h"
#include "engine/core/Transform.h"

namespace px {

class World;
class Engine;

// The components of one object, in order; their list lives in BlockPool memory too.
using ComponentList = std::vector<std::unique_ptr<Component>, PoolAllocator<std::unique_ptr<Component>>>;

// The coordinate space an object is drawn and simulated in (decided by its root).
enum class Space {
    World,   // world units of the main camera (backgrounds, particles)
    Field,   // field pixels of the field camera (cannon, stones, bullets, coins)
    Screen,  // screen pixels of the UI canvas (texts, buttons, panels)
};

class SceneObject {
public:
    SceneObject(World& world, std::string name);
    ~SceneObject();
    SceneObject(const SceneObject&) = delete;
    SceneObject& operator=(const SceneObject&) = delete;
    // Objects live in BlockPool memory: clones come and go every frame.
    static void* operator new(std::size_t size) { return BlockPool::allocate(size); }
    static void operator delete(void* p, std::size_t size) noexcept { BlockPool::release(p, size); }

    const std::string& name() const { return name_; }
    void setName(std::string name);
    const std::string& tag() const { return tag_; }
    void setTag(std::string_view tag);

    // The object's own active flag.
    bool activeSelf() const { return activeSelf_; }
    // Active itself and all its ancestors, and placed in the world (not a template).
    bool activeInHierarchy() const {
        for (const SceneObject* o = this; o; o = o->parent())
            if (!o->activeSelf_) return false;
        return placed_;
    }
    // Shows or hides the object and its subtree.
    void setActive(bool active);

    Transform& transform() { return transform_; }
    const Transform& transform() const { return transform_; }
    // The parent object or nullptr.
    SceneObject* parent() const { return transform_.parent(); }
    std::size_t childCount() const { return transform_.childCount(); }
    SceneObject& child(std::size_t i) const { return transform_.child(i); }
    // Children with fixed roles, addressed by a role enum whose values are their indices.
    template <class Role>
    requires std::is_enum_v<Role> SceneObject& child(Role role) const {
        return child(static_cast<std::size_t>(role));
    }
    template <class Role>
    requires std::is_enum_v<Role>
    bool hasChild(Role role) const { return static_cast<std::size_t>(role) < childCount(); }
    // The first direct child with this name, or nullptr.
    SceneObject* findChild(std::string_view name) const;

    // Adds a component constructed from args; returns it.
    template <class T, class... Args>
    T& addComponent(Args&&... args) {
        auto c = std::make_unique<T>(std::forward<Args>(args)...);
        T& ref = *c;
        attach(std::move(c));
        return ref;
    }
    // The first component of type T (or derived from T), or nullptr.
    template <class T>
    T* getComponent() const {
        for (auto& c : components_)
            if (auto* t = componentCast<T>(c.get())) return t;
        return nullptr;
    }
    // All components of type T (or derived) on this object, in order.
    template <class T>
    std::vector<T*> getComponents() const {
        std::vector<T*> out;
        for (auto& c : components_)
            if (auto* t = componentCast<T>(c.get())) out.push_back(t);
        return out;
    }
    // The same, appended to out, so a caller can keep one list.
    template <class T, class A>
    void getComponents(std::vector<T*, A>& out) const {
        for (auto& c : components_)
            if (auto* t = componentCast<T>(c.get())) out.push_back(t);
    }
    // Components of type T on this object and its descendants in hierarchy order (appended to
    // out); inactive objects are skipped unless includeInactive.
    template <class T, class A>
    void getComponentsInChildren(std::vector<T*, A>& out, bool includeInactive = false) const {
        if (!includeInactive && !activeSelf_) return;
        for (auto& c : components_)
            if (auto* t = componentCast<T>(c.get())) out.push_back(t);
        for (std::size_t i = 0; i < childCount(); ++i) child(i).getComponentsInChildren(out, includeInactive);
    }
    template <class T>
    std::vector<T*> getComponentsInChildren(bool includeInactive = false) const {
        std::vector<T*> out;
        getComponentsInChildren(out, includeInactive);
        return out;
    }
    // The first component of type T in this object or its descendants, or nullptr.
    template <class T>
    T* getComponentInChildren(bool includeInactive = false) const {
        if (!includeInactive && !activeSelf_) return nullptr;
        if (T* t = getComponent<T>()) return t;
        for (std::size_t i = 0; i < childCount(); ++i)
            if (T* t = child(i).getComponentInChildren<T>(includeInactive)) return t;
        return nullptr;
    }
    const ComponentList& components() const { return components_; }

    // A generation-checked handle that reads as gone once the object is destroyed.
    ObjectHandle handle() const;
    World& world() const { return world_; }
    // The world's engine, kept here so scripts reach the clock and services without calls.
    Engine& engine() const { return engine_; }

    // Root objects marked so survive scene loads.
    bool keepAcrossLoads() const { return keepAcrossLoads_; }
    // Marks this object's root to survive scene loads.
    void setKeepAcrossLoads(bool keep);
    // The space of the object's root (kept by every object of the tree: drawing asks it of
    // every drawable each frame).
    Space space() const { return rootSpace_; }
    // Sets the space of a root object (children follow their root).
    void setSpace(Space s) {
        space_ = s;
        if (!parent()) takeRootSpace(s);
    }
    // True once destroy() has been asked for this object or an ancestor.
    bool isDestroying() const {
        for (const SceneObject* o = this; o; o = o->parent())
            if (o->destroying_) return true;
        return false;
    }
    // True for objects placed in the world (false for templates and their children).
    bool inWorld() const;

private:
    friend class World;
    friend class Transform;
    void attach(std::unique_ptr<Component> c);

    World& world_;
    Engine& engine_;
    ObjectTable::Id id_;
    std::string name_;
    std::string tag_ = "Untagged";
    bool activeSelf_ = true;
    bool keepAcrossLoads_ = false;
    bool destroying_ = false;
    bool placed_ = false;  // registered in the world's indices (not a template)
    Space space_ = Space::World;
    Space rootSpace_ = Space::World;  // the root's space_, set whenever the tree or its root changes
    void takeRootSpace(Space s);      // for this object and every one below it
    mutable std::size_t order_ = 0;   // preorder index kept by the world
    Transform transform_;
    ComponentList components_;
};

}  // namespace px

namespace px {

inline Engine& Component::engine() const {
    return owner_->engine();
}

inline bool Component::isLive() const {
    return enabled_ && owner_ && owner_->activeInHierarchy();
}

inline std::uint64_t Transform::chainChangeStamp() const {
    std::uint64_t latest = changed_;
    for (const SceneObject* p = parent_; p; p = p->transform_.parent_)
        latest = std::max(latest, p->transform_.changed_);
    return latest;
}

template <class T>
ComponentRef<T>::ComponentRef(T* component)
    : object_(component ? component->object().handle() : ObjectHandle()), component_(component) {}

}  // namespace px
