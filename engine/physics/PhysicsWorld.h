#pragma once
// PhysicsWorld: the Box2D world behind every Body and Collider of one engine, as a system (one
// Box2D step per fixed step) and as a service (PhysicsWorld::of(engine)). Before each step it
// teleports bodies whose objects game code moved; after it, moving bodies write their objects'
// transforms, then the contacts and triggers that began during the step are dispatched to the
// behaviours of both sides, so handlers may destroy, clone or disable freely.
// Everything public speaks field pixels, seconds, kilograms and degrees.

#include <algorithm>
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Math.h"
#include "engine/physics/Collider.h"
#include "engine/physics/ContactEvent.h"
#include "engine/physics/PairSet.h"

class b2World;

namespace px {

class Body;
class Collider;
class ContactRecorder;

// Options of a physics world.
struct PhysicsSettings {
    float gravity = 9.81f;       // downward acceleration in field px/s², times each body's scale
    int velocityIterations = 8;  // Box2D solver iterations per step
    int positionIterations = 3;
};

class PhysicsWorld : public System {
public:
    // Creates the world and registers it with the engine as a system and a service; it must be
    // destroyed before the engine.
    explicit PhysicsWorld(Engine& engine, PhysicsSettings settings = {});
    // Unregisters; live bodies and colliders become inert (the engine may outlive the world).
    ~PhysicsWorld() override;
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    // The engine's physics world, or nullptr when it has none.
    static PhysicsWorld* of(Engine& engine);

    // One Box2D step of dt seconds, then the contact and trigger callbacks.
    void fixedStep(float dt) override;
    // Sets the masses still to be set, so every body's Box2D mass is settled between frames.
    void endFrame() override { applyStaleMasses(); }

    // Makes the two live colliders pass through each other (or collide again with ignore false),
    // in either order, at once even when they already touch. Repeating a pair costs one lookup.
    // The pair is forgotten when either collider stops being live.
    void ignoreCollision(Collider& a, Collider& b, bool ignore = true);
    // A collider with the stamp of its joining, as forEachJoinedSince hands them out.
    struct JoinedCollider {
        std::uint64_t stamp;
        Collider* collider;
    };
    // ignoreCollision(a, *e.collider) for each entry e of [first, last) in order, in one call
    // (a coin passing through every bullet that joined since it last looked).
    void ignoreCollisions(Collider& a, const JoinedCollider* first, const JoinedCollider* last);
    // True when collisions between a and b are ignored.
    bool isIgnoring(const Collider& a, const Collider& b) const;
    // Number of ignored pairs.
    std::size_t ignoredPairCount() const { return ignored_.size(); }

    // Calls f(Collider&) on every live collider that joined this world after `mark` (0: every
    // live collider), oldest first, and returns the mark to pass next time. A collider joins
    // when it goes live and again after each time it left (disabled, hidden); so a caller that
    // confirms something of every collider touches each one once, not once a frame. f must not
    // make colliders join or leave.
    template <class F>
    std::uint64_t forEachJoinedSince(std::uint64_t mark, F&& f) {
        auto it = std::upper_bound(joined_.begin(), joined_.end(), mark,
                                   [](std::uint64_t m, const Joined& j) { return m < j.stamp; });
        for (; it != joined_.end(); ++it)
            if (it->collider) f(*it->collider);
        return lastJoin_;
    }

    // The stamp of the latest join (what forEachJoinedSince returns now).
    std::uint64_t lastJoinStamp() const { return lastJoin_; }
    // How many times a collider has left this world: unchanged means every collider seen live
    // since is still live (so pointers to them are still good).
    std::uint64_t leaveCount() const { return leaves_; }

    // The first collider whose shapes contain the point (field pixels), or nullptr.
    Collider* overlapPoint(Vec2 point) const;

    // Downward gravity in field px/s² before body scales.
    float gravity() const { return settings_.gravity; }
    // Number of live Box2D bodies (Body components and colliders' own static bodies).
    std::size_t bodyCount() const;
    Engine& engine() const { return engine_; }
    // The Box2D world (metres), for engine code that needs a Box2D feature not offered here.
    b2World& box2d() { return *world_; }

private:
    friend class Body;
    friend class Collider;

    void addBody(Body& body);
    void removeBody(Body& body);
    void addCollider(Collider& collider);
    void removeCollider(Collider& collider);
    void addOwnBody(Collider& collider);
    void removeOwnBody(Collider& collider);
    void forgetIgnored(Collider& collider);
    void ignorePair(Collider& a, Collider& b);
    void link(Collider& a, Collider& b);
    void unlink(Collider& collider, std::size_t index);
    void takeSpareList(Collider& collider);  // for a collider whose list has no room yet
    void stopContacts(Collider& a, Collider& b);
    void flagContacts(Collider& a, Collider& b, b2Body* bodyA, b2Body* bodyB);
    void applyStaleMasses();
    void forgetStaleMass(Body& body);
    void syncBeforeStep();
    void syncAfterStep();
    void dispatchContacts();
    void dispatchOne(const ContactEvent& event);

    Engine& engine_;
    PhysicsSettings settings_;
    std::unique_ptr<b2World> world_;
    std::unique_ptr<ContactRecorder> recorder_;
    PairSet ignored_;
    std::vector<ContactEvent> events_;       // gathered during the step
    std::vector<ContactEvent> dispatching_;  // being dispatched
    std::vector<Body*> bodies_;              // simulated Body components
    std::vector<Body*> staleMass_;           // bodies whose mass is still to be set
    std::vector<Collider*> colliders_;       // live colliders
    std::vector<Collider*> ownBodies_;       // colliders standing on their own static body
    // Live colliders by the stamp of their joining, oldest first; entries of colliders that left
    // are emptied and dropped once they are the majority.
    struct Joined {
        std::uint64_t stamp;
        Collider* collider;
    };
    std::vector<Joined> joined_;
    std::size_t leftSinceCompaction_ = 0;
    std::uint64_t lastJoin_ = 0;
    std::uint64_t leaves_ = 0;
    // Partner lists of colliders that went away, kept for the next colliders that ignore others
    // (bullets come and go every frame); bounded so a burst does not pin memory for good.
    std::vector<PooledVector<IgnoredPartner>> spareLists_;
    static constexpr std::size_t maxSpareLists = 1024;
    static constexpr std::size_t partnersAtOnce = 128;
};

}  // namespace px
