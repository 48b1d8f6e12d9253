#pragma once
// Component: a piece of state or behaviour owned by one scene object. Every component can be
// copied through clone(), which is how templates are instantiated.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <new>

#include "engine/core/BlockPool.h"

namespace px {

class SceneObject;
class Engine;
class CloneMap;

class Component;
template <class T>
T* componentCast(Component* c);

class Component {
public:
    virtual ~Component() = default;
    // A copy of this component, not yet attached to any object.
    virtual std::unique_ptr<Component> clone() const = 0;

    // The object this component belongs to.
    SceneObject& object() const { return *owner_; }
    // The engine the object lives in (inline in SceneObject.h).
    inline Engine& engine() const;
    // Whether the component is switched on (an inactive object's components are off anyway).
    bool enabled() const { return enabled_; }
    // Switches the component on or off; engine components react through onEnable/onDisable.
    void setEnabled(bool on);
    // Enabled, on an object that is active in the hierarchy and placed in the world. Defined
    // inline in SceneObject.h, where the object is complete: it is asked every frame.
    inline bool isLive() const;

    // After cloning a tree: points references to parts of the original tree at their copies.
    virtual void remapReferences(const CloneMap&) {}

    // Components live in BlockPool memory: clones come and go every frame. Over-aligned
    // component types use the ordinary heap.
    static void* operator new(std::size_t size) { return BlockPool::allocate(size); }
    static void operator delete(void* p, std::size_t size) noexcept { BlockPool::release(p, size); }
    static void* operator new(std::size_t size, std::align_val_t align) {
        return ::operator new(size, align);
    }
    static void operator delete(void* p, std::size_t size, std::align_val_t align) noexcept {
        ::operator delete(p, size, align);
    }

protected:
    Component() = default;
    Component(const Component& other) : enabled_(other.enabled_) {}

    // The base classes the engine asks about most (componentCast<Behaviour> runs for every
    // component whenever objects come, go or touch), marked by their constructors so the
    // answer is one test of a bit. A class naming itself KindOwner with its bit in
    // componentKind is cast this way; classes derived from it are cast the general way.
    enum : std::uint8_t { behaviourKind = 1, colliderKind = 2 };
    void markKind(std::uint8_t kind) { kinds_ |= kind; }
    Component& operator=(const Component&) = delete;

    // Called once the component has been attached to its object.
    virtual void onAttach() {}
    // Called when the component becomes live (enabled on an active object in the world).
    virtual void onEnable() {}
    // Called when the component stops being live, also just before its object is destroyed.
    virtual void onDisable() {}

private:
    friend class SceneObject;
    friend class World;
    template <class T>
    friend T* componentCast(Component* c);
    SceneObject* owner_ = nullptr;
    std::uint8_t kinds_ = 0;
    bool enabled_ = true;
    bool live_ = false;  // last state reported through onEnable/onDisable
};

// Implements clone() for a component type with a copy constructor.
template <class Derived, class Base = Component>
class ComponentOf : public Base {
public:
    using Base::Base;
    std::unique_ptr<Component> clone() const override {
        return std::make_unique<Derived>(static_cast<const Derived&>(*this));
    }
};

}  // namespace px
