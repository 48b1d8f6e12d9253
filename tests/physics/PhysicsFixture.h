#pragma once
// Shared set-up of the physics tests: an engine with a physics world, falling balls, static
// floors and a behaviour that records what its object hears.

#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Engine.h"
#include "engine/core/SceneObject.h"
#include "engine/physics/Body.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/CircleCollider.h"
#include "engine/physics/PhysicsWorld.h"

namespace physics_test {

// Records every contact and trigger its object hears; optional reactions run on each.
class Recorder : public px::BehaviourOf<Recorder> {
public:
    std::vector<px::Contact> contacts;
    std::vector<px::Collider*> triggers;
    std::function<void(Recorder&, const px::Contact&)> onContact;
    std::function<void(Recorder&, px::Collider&)> onEnter;

    void onCollision(const px::Contact& c) override {
        contacts.push_back(c);
        if (onContact) onContact(*this, c);
    }
    void onTrigger(px::Collider& other) override {
        triggers.push_back(&other);
        if (onEnter) onEnter(*this, other);
    }
};

// Gravity strong enough that test drops take a few dozen steps (981 px/s²).
inline constexpr float fallScale = 100;
inline constexpr float step = px::Time::fixedDeltaTime;

class PhysicsTest : public ::testing::Test {
protected:
    px::Engine engine;
    px::PhysicsWorld physics{engine};  // destroyed before the engine, as in the game

    px::World& world() { return engine.world(); }

    // A dynamic ball of this radius centred at p.
    px::SceneObject& ball(const char* name, px::Vec2 p, float radius = 20,
                          px::BodySettings settings = {.gravityScale = fallScale}) {
        px::SceneObject& o = world().create(name, px::Space::Field);
        o.transform().setPosition({p.x, p.y, 0});
        o.addComponent<px::Body>(settings);
        o.addComponent<px::CircleCollider>(radius);
        return o;
    }
    // A static 1000 px wide floor (a collider without a body) whose top edge is at y = top.
    px::SceneObject& floor(const char* name, float top, px::ColliderSettings settings = {}) {
        px::SceneObject& o = world().create(name, px::Space::Field);
        o.transform().setPosition({500, top - 50, 0});
        o.addComponent<px::BoxCollider>(px::Vec2{1000, 100}, settings);
        return o;
    }
    static px::Collider& collider(px::SceneObject& o) { return *o.getComponent<px::Collider>(); }
    static px::Body& body(px::SceneObject& o) { return *o.getComponent<px::Body>(); }
    static Recorder& record(px::SceneObject& o) { return o.addComponent<Recorder>(); }
    static float y(px::SceneObject& o) { return o.transform().position().y; }

    // Physics steps alone.
    void steps(int n) {
        for (int i = 0; i < n; ++i) physics.fixedStep(step);
    }
    // Whole engine frames of exactly one physics step each (the destruction queue runs too).
    void frames(int n) {
        for (int i = 0; i < n; ++i) engine.frame(step);
    }
};

}  // namespace physics_test
