#pragma once
// Collider: a shape that takes part in contacts. It belongs to the nearest Body component on its
// object or an ancestor (a compound body: colliders on children move with the parent's body),
// or stands on a static body of its own when there is none; while its Body is disabled it is
// out of the world too. Sizes are in the object's local field pixels, scaled by its lossy
// scale. A trigger collider reports overlaps but never pushes. Disabling the component removes
// its shapes from the world. Shapes are placed when built: after changing the object's scale,
// or a child's place under its body, call rebuild(); a collider keeps the body it joined when
// its object is moved under another parent.

#include <cstdint>
#include <vector>

#include "engine/core/BlockPool.h"
#include "engine/core/Component.h"
#include "engine/core/Math.h"

class b2Body;
class b2Fixture;

namespace px {

class Body;
class PhysicsWorld;
class Collider;

// One side of an ignored pair, kept by each collider: the partner, and where the partner keeps
// the other side (so either side is dropped at once, without a search).
struct IgnoredPartner {
    Collider* other;
    std::uint32_t back;  // index in other's list of the link to this collider
};

// Surface options shared by every collider shape.
struct ColliderSettings {
    Vec2 offset{};                        // centre of the shape in the object's local field pixels
    bool isTrigger = false;               // reports overlaps instead of colliding
    float friction = 0.4f;                // Coulomb friction; pairs mix as sqrt(a × b)
    float bounciness = 0;                 // restitution 0..1; pairs take the larger
    std::uint16_t layer = 0x0001;         // the collision layers this collider is on (bits)
    std::uint16_t collidesWith = 0xFFFF;  // layers it meets; a pair meets when each accepts the other
};

// The solid pieces of a collider, in the object's frame (scaled pixels, unrotated).
class ShapeList {
public:
    // A circle with this centre and radius.
    void circle(Vec2 centre, float radius) { add({Kind::Circle, centre, {radius, radius}}); }
    // A box with this centre and full size.
    void box(Vec2 centre, Vec2 size) { add({Kind::Box, centre, size}); }

    enum class Kind { Circle, Box };
    struct Piece {
        Kind kind;
        Vec2 centre;
        Vec2 size;  // circle: radius in x
    };
    static constexpr int capacity = 3;
    int count() const { return count_; }
    const Piece& operator[](int i) const { return pieces_[i]; }

private:
    void add(Piece p) {
        if (count_ < capacity) pieces_[count_++] = p;
    }
    Piece pieces_[capacity]{};
    int count_ = 0;
};

class Collider : public Component {
public:
    ~Collider() override;

    // A process-wide id, never reused, that names this collider in ignored pairs.
    std::uint32_t id() const { return id_; }
    // The stamp of the last time it joined a physics world (0 before); it changes each time the
    // collider goes live again, which forgets its ignored pairs.
    std::uint64_t joinStamp() const { return joinStamp_; }
    // The physics world it is live in, or nullptr.
    PhysicsWorld* physicsWorld() const { return world_; }
    const ColliderSettings& colliderSettings() const { return settings_; }
    // Shape centre in local field pixels.
    Vec2 offset() const { return settings_.offset; }
    void setOffset(Vec2 offset);
    bool isTrigger() const { return settings_.isTrigger; }
    void setTrigger(bool trigger);
    float friction() const { return settings_.friction; }
    void setFriction(float friction);
    float bounciness() const { return settings_.bounciness; }
    void setBounciness(float bounciness);

    // The Body this collider moves with, or nullptr when it stands on its own static body.
    Body* attachedBody() const { return body_; }
    // True while its shapes are in the physics world.
    bool inContact() const { return fixtureCount_ > 0; }
    // Rebuilds the shapes from the current size, offset, scale and place under the body.
    void rebuild();

    // For componentCast's one-bit answer (see Component::markKind).
    using KindOwner = Collider;
    static constexpr std::uint8_t componentKind = colliderKind;

protected:
    explicit Collider(ColliderSettings settings);
    Collider(const Collider& other);

    // Writes the collider's pieces for this lossy scale (offset not included).
    virtual void describe(ShapeList& out, Vec2 scale) const = 0;

    void onEnable() override;
    void onDisable() override;

private:
    friend class Body;
    friend class PhysicsWorld;

    Body* nearestBody() const;
    void joinBody(Body& body);
    void leaveBody();
    void buildFixtures(b2Body& target, const SceneObject& frame);
    void buildOnBody();
    void destroyFixtures();
    void createOwnBody();
    void destroyOwnBody();
    void syncOwnBody();  // a collider on its own static body follows its object's transform

    ColliderSettings settings_;
    std::uint32_t id_;
    PhysicsWorld* world_ = nullptr;  // set while live in a physics world
    Body* body_ = nullptr;           // the body this collider belongs to (may not be simulated)
    b2Body* ownBody_ = nullptr;      // static body of its own when there is no Body
    b2Fixture* fixtures_[ShapeList::capacity]{};
    int fixtureCount_ = 0;
    PooledVector<IgnoredPartner> ignoring_;  // partners of ignored pairs, kept by the world
    Vec2 lastPosition_{};                    // own static body: last synced transform
    float lastRotation_ = 0;
    std::size_t slot_ = 0;         // index in the world's collider list
    std::uint64_t joinStamp_ = 0;  // see joinStamp()
    std::size_t staticSlot_ = 0;   // index in the world's own-body list
};

}  // namespace px
