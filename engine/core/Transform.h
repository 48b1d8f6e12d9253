#pragma once
// Transform: an object's place in the hierarchy: local position (x, y, z), rotation about z in
// degrees, scale, parent and ordered children, with world/local conversions.

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/BlockPool.h"
#include "engine/core/Math.h"

namespace px {

class SceneObject;

// Owned objects in order (children, the world's roots); their list lives in BlockPool memory.
using ObjectList = std::vector<std::unique_ptr<SceneObject>, PoolAllocator<std::unique_ptr<SceneObject>>>;

class Transform {
public:
    explicit Transform(SceneObject& owner);

    // Position relative to the parent (world position for roots).
    Vec3 localPosition() const { return localPosition_; }
    void setLocalPosition(Vec3 p) {
        localPosition_ = p;
        touch();
    }
    // Rotation about z relative to the parent, in degrees.
    float localRotation() const { return localRotation_; }
    void setLocalRotation(float degrees) {
        localRotation_ = degrees;
        touch();
    }
    // Scale relative to the parent.
    Vec2 localScale() const { return localScale_; }
    void setLocalScale(Vec2 s) {
        localScale_ = s;
        touch();
    }

    // World position (in the units of the object's space).
    Vec3 position() const;
    // position().z alone (depth passes the levels untouched by their turns and scales).
    float positionZ() const;
    // Moves the object so its world position becomes p.
    void setPosition(Vec3 p);
    // World rotation in degrees.
    float rotation() const;
    void setRotation(float degrees);
    // Turns the object about its own z axis by degrees.
    void rotate(float degrees) { setLocalRotation(localRotation_ + degrees); }
    // Product of the scales up to the root.
    Vec2 lossyScale() const;

    // Converts a point from this object's local space to world space, and back.
    Vec3 localToWorld(Vec3 p) const;
    Vec3 worldToLocal(Vec3 p) const;

    // The parent object, or nullptr for a root.
    SceneObject* parent() const { return parent_; }
    // Moves the object under p (nullptr: to the root level of its world), at the end of p's
    // children. keepWorld keeps its world position and rotation; otherwise its local values.
    void setParent(SceneObject* p, bool keepWorld = true);
    std::size_t childCount() const { return children_.size(); }
    // Child i in order; i must be below childCount().
    SceneObject& child(std::size_t i) const { return *children_[i]; }
    // Index among the parent's children (or among the roots).
    std::size_t siblingIndex() const;
    // The latest change of this transform or one above it (local values or parent): while it
    // stays the same, so do the world position, rotation and scale.
    // Inline in SceneObject.h, where the object is complete: physics asks it of every body each step.
    inline std::uint64_t chainChangeStamp() const;
    // The latest change of this transform's own local values or parent (chainChangeStamp()
    // without the ancestors); a stamp taken later is always larger.
    std::uint64_t changeStamp() const { return changed_; }

private:
    friend class SceneObject;
    friend class World;

    SceneObject& owner_;
    Vec3 localPosition_{};
    float localRotation_ = 0;
    Vec2 localScale_{1, 1};
    SceneObject* parent_ = nullptr;
    ObjectList children_;
    std::uint64_t changed_ = 0;  // when the local values or the parent last changed

    // Counts changes of every transform, so a stamp taken later is always larger (the engine
    // runs on one thread).
    static inline std::uint64_t changeClock_ = 0;
    void touch() { changed_ = ++changeClock_; }  // records a change of the local values or the parent
};

}  // namespace px
