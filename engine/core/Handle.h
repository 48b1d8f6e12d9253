#pragma once
// ObjectHandle: a generation-checked reference to a scene object. A handle to an object that
// has been destroyed reads as gone instead of dangling.

#include <cstdint>
#include <vector>

namespace px {

class SceneObject;

// Process-wide slot table that maps handles to live scene objects.
class ObjectTable {
public:
    struct Id {
        std::uint32_t index = 0;
        std::uint32_t generation = 0;
    };
    // The one table of the process (all objects of every engine instance).
    static ObjectTable& global();
    // Reserves a slot for a new object.
    Id add(SceneObject* object);
    // Frees the slot; every handle to it reads as gone from now on.
    void remove(Id id);
    // The object for a handle id, or nullptr when it is gone.
    SceneObject* resolve(Id id) const {
        if (id.generation == 0 || id.index >= slots_.size()) return nullptr;
        const Slot& s = slots_[id.index];
        return s.generation == id.generation ? s.object : nullptr;
    }

private:
    struct Slot {
        SceneObject* object = nullptr;
        std::uint32_t generation = 1;
    };
    std::vector<Slot> slots_;
    std::vector<std::uint32_t> free_;
};

// A weak reference to a scene object; empty or stale handles resolve to nullptr.
class ObjectHandle {
public:
    ObjectHandle() = default;
    explicit ObjectHandle(ObjectTable::Id id) : id_(id) {}
    // The object, or nullptr when it no longer exists.
    SceneObject* get() const { return ObjectTable::global().resolve(id_); }
    SceneObject* operator->() const { return get(); }
    explicit operator bool() const { return get() != nullptr; }
    bool operator==(const ObjectHandle& o) const {
        return id_.index == o.id_.index && id_.generation == o.id_.generation;
    }
    // Forgets the object.
    void reset() { id_ = {}; }

private:
    ObjectTable::Id id_{};
};

}  // namespace px

namespace px {

// A reference to a component that reads as empty once its object is destroyed.
template <class T>
class ComponentRef {
public:
    ComponentRef() = default;
    ComponentRef(T* component);  // NOLINT: implicit from a pointer on purpose
    // The component, or nullptr when it (or its object) no longer exists.
    T* get() const { return object_ ? component_ : nullptr; }
    T* operator->() const { return get(); }
    explicit operator bool() const { return get() != nullptr; }
    void reset() {
        object_.reset();
        component_ = nullptr;
    }

private:
    ObjectHandle object_;
    T* component_ = nullptr;
};

}  // namespace px
