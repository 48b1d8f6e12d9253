#pragma once
// ObjectHandle: a generation-checked reference to a scene object of one world. A handle to an
// object that has been destroyed reads as gone instead of dangling; handles can be compared and
// hashed, so objects are counted by identity even where their memory is reused.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

namespace px {

class SceneObject;
class World;

// The slot table of one world, which maps handles to its live scene objects.
class ObjectTable {
public:
    struct Id {
        std::uint32_t index = 0;
        std::uint32_t generation = 0;
    };
    explicit ObjectTable(World& world) : world_(world) {
        // Room for a busy scene, so play does not grow the table one peak at a time.
        slots_.reserve(1024);
        free_.reserve(1024);
    }
    ObjectTable(const ObjectTable&) = delete;
    ObjectTable& operator=(const ObjectTable&) = delete;
    // The world whose objects these are.
    World& world() const { return world_; }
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
    World& world_;
    std::vector<Slot> slots_;
    std::vector<std::uint32_t> free_;
};

// A weak reference to a scene object of one world; empty or stale handles resolve to nullptr.
// It must not be resolved after its world is gone.
class ObjectHandle {
public:
    ObjectHandle() = default;
    ObjectHandle(const ObjectTable& table, ObjectTable::Id id) : table_(&table), id_(id) {}
    // The object, or nullptr when it no longer exists.
    SceneObject* get() const { return table_ ? table_->resolve(id_) : nullptr; }
    SceneObject* operator->() const { return get(); }
    explicit operator bool() const { return get() != nullptr; }
    // The world of the object, or nullptr for an empty handle.
    World* world() const { return table_ ? &table_->world() : nullptr; }
    // Handles are equal when they name the same object of the same world (or are both empty).
    bool operator==(const ObjectHandle& o) const {
        return table_ == o.table_ && id_.index == o.id_.index && id_.generation == o.id_.generation;
    }
    // A hash for unordered containers, consistent with ==.
    std::size_t hash() const {
        std::uint64_t v = (std::uint64_t(id_.generation) << 32) | id_.index;
        v ^= static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(table_)) * 0x9E3779B97F4A7C15ull;
        return std::hash<std::uint64_t>{}(v);
    }
    // Forgets the object.
    void reset() {
        table_ = nullptr;
        id_ = {};
    }

private:
    const ObjectTable* table_ = nullptr;
    ObjectTable::Id id_{};
};

}  // namespace px

template <>
struct std::hash<px::ObjectHandle> {
    std::size_t operator()(const px::ObjectHandle& h) const noexcept { return h.hash(); }
};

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
