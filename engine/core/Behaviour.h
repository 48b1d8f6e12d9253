#pragma once
// Behaviour: a component with game logic. The engine calls its hooks in the frame order:
// awake (at cloning or scene build), start (before its first update), update, contact and
// trigger callbacks after each physics step, onDestroyed and onQuit.

#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Sequence.h"
#include "engine/core/TextHash.h"

namespace px {

class Collider;
class SceneObject;
class World;
class Log;
class Random;
struct Time;

// A physical contact as seen by one side: the other object and collider, and where.
struct Contact {
    SceneObject* other = nullptr;  // the other object
    Collider* otherCollider = nullptr;
    Collider* thisCollider = nullptr;
    Vec2 point{};             // contact point in field pixels
    Vec2 normal{};            // from this object toward the other
    Vec2 relativeVelocity{};  // other's velocity minus this one's, field px/s
};

class Behaviour : public Component {
public:
    // Early creation: right at cloning, or after the whole scene has been built.
    virtual void awake() {}
    // Main creation: before the object's first update.
    virtual void start() {}
    // Once per frame while live.
    virtual void update() {}
    // A body of this object began touching another body.
    virtual void onCollision(const Contact&) {}
    // Another collider entered one of this object's trigger areas.
    virtual void onTrigger(Collider&) {}
    // The object is being destroyed (also when its scene is unloaded).
    virtual void onDestroyed() {}
    // The application is quitting.
    virtual void onQuit() {}

    // Starts a timed sequence owned by this behaviour (runs at once to its first wait).
    void startSequence(Sequence sequence);
    // Names an action for delayed calls.
    void registerAction(std::string name, std::function<void()> action);
    // Calls the named action after `delay` seconds of game time.
    void invoke(std::string_view name, double delay);
    // Calls the named action after `delay` seconds, then every `interval` seconds.
    void invokeRepeating(std::string_view name, double delay, double interval);
    // Cancels pending calls of the named action (every action when name is empty).
    void cancelInvoke(std::string_view name = {});
    // True while a call of the named action is pending.
    bool isInvoking(std::string_view name) const;
    // Runs a registered action now; false when no action has that name.
    bool runAction(std::string_view name);

    bool awoken() const { return awoken_; }
    bool started() const { return started_; }

    // For componentCast's one-bit answer (see Component::markKind).
    using KindOwner = Behaviour;
    static constexpr std::uint8_t componentKind = behaviourKind;

protected:
    Behaviour() { markKind(behaviourKind); }
    Behaviour(const Behaviour& other) : Component(other) { markKind(behaviourKind); }

    // Shortcuts to the engine facilities every behaviour uses.
    World& world() const;
    const Time& time() const;
    Time& mutableTime() const;
    Random& random() const;
    Log& log() const;

private:
    friend class World;
    friend class Scheduler;
    // The name as stored with its registered action (stable while the behaviour lives), or null.
    const std::string* registeredName(std::string_view name) const;

    bool awoken_ = false;
    bool started_ = false;
    bool startQueued_ = false;
    std::unordered_map<std::string, std::function<void()>, TextHash, std::equal_to<>> actions_;
};

// Implements clone() for a behaviour type with a copy constructor.
template <class Derived>
using BehaviourOf = ComponentOf<Derived, Behaviour>;

}  // namespace px
