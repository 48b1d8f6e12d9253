#pragma once
// Body: the rigid body of a scene object. Its colliders (on the object and on descendants
// without a body of their own) move with it. Settings given before the body is live are kept
// and applied when it becomes live; templates carry them and clones copy them.
// Units: field pixels, seconds, kilograms, degrees.

#include <vector>

#include "engine/core/BlockPool.h"
#include "engine/core/Component.h"
#include "engine/core/Math.h"

class b2Body;

namespace px {

class Collider;
class PhysicsWorld;
class SceneObject;

// How a body moves.
enum class BodyType {
    Dynamic,    // moved by gravity, forces and contacts
    Static,     // never moves by itself
    Kinematic,  // moves only by its velocity or its transform; pushes dynamic bodies
};

// How addForce applies its vector.
enum class ForceMode {
    Force,    // acts during the next step only: velocity changes by f × step / mass
    Impulse,  // changes velocity by f / mass at once
};

// Everything that makes up a body before it moves.
struct BodySettings {
    BodyType type = BodyType::Dynamic;
    float mass = 1;              // kg, whatever the colliders' sizes
    float gravityScale = 1;      // multiplies the world's gravity
    float drag = 0;              // linear damping, 1/s: v *= 1 / (1 + step × drag) each step
    float angularDrag = 0.05f;   // angular damping, 1/s
    bool fixedRotation = false;  // never turns; the object's rotation is left alone
    bool bullet = false;         // continuous collision against other moving bodies too
};

class Body : public ComponentOf<Body> {
public:
    explicit Body(BodySettings settings = {}) : settings_(settings) {}
    Body(const Body& other);
    ~Body() override;

    const BodySettings& settings() const { return settings_; }
    BodyType type() const { return settings_.type; }
    void setType(BodyType type);
    // Mass in kg (bodies that are not dynamic ignore it).
    float mass() const { return settings_.mass; }
    void setMass(float kg);
    float gravityScale() const { return settings_.gravityScale; }
    void setGravityScale(float scale);
    // Linear damping in 1/s.
    float drag() const { return settings_.drag; }
    void setDrag(float drag);
    // Angular damping in 1/s.
    float angularDrag() const { return settings_.angularDrag; }
    void setAngularDrag(float drag);
    bool fixedRotation() const { return settings_.fixedRotation; }
    void setFixedRotation(bool fixed);
    bool bullet() const { return settings_.bullet; }
    void setBullet(bool bullet);

    // Linear velocity in field px/s.
    Vec2 velocity() const;
    void setVelocity(Vec2 pixelsPerSecond);
    // Angular velocity in degrees/s, counter-clockwise positive.
    float angularVelocity() const;
    void setAngularVelocity(float degreesPerSecond);
    // Applies f (kg·px/s², or kg·px/s for an impulse) at the centre of mass.
    void addForce(Vec2 f, ForceMode mode = ForceMode::Force);
    // Where the body is, in field pixels (the object's world position until it is live).
    Vec2 position() const;

    // True while the Box2D body exists (enabled, on an active object, with a physics world).
    bool simulated() const { return body_ != nullptr; }

protected:
    void onEnable() override;
    void onDisable() override;

private:
    friend class PhysicsWorld;
    friend class Collider;

    void create();
    void adoptColliders();
    void adoptBelow(SceneObject& obj);
    void applyMass();
    // Colliders joined or the body was built: the mass is set once before it next matters (the
    // next step, an impulse, the end of the frame) rather than once per collider.
    void markMassStale();
    void applyStaleMass() {
        if (massStale_) applyMass();
    }
    void syncFromTransform();  // before a step: teleport if game code moved the object
    static void syncFromTransforms(const std::vector<Body*>& bodies);  // of each, in one loop
    static void writeToTransforms(const std::vector<Body*>& bodies);
    bool roundAboutCentre();  // every shape a circle centred on the body (kept until they change)
    void shapesChanged() { roundKnown_ = false; }  // a fixture of its Box2D body was made or destroyed
    void writeToTransform();                       // after a step: the object follows the body

    BodySettings settings_;
    Vec2 velocity_{};            // kept while not live
    float angularVelocity_ = 0;  // degrees/s, kept while not live
    Vec2 pendingForce_{};        // forces asked for before the body was live
    PhysicsWorld* world_ = nullptr;
    b2Body* body_ = nullptr;
    std::vector<Collider*, PoolAllocator<Collider*>> colliders_;  // live colliders that belong to this body
    Vec2 lastPosition_{};  // the object's world position as physics last saw or wrote it
    float lastRotation_ = 0;
    std::uint64_t seenStamp_ = 0;  // the transform chain's change stamp physics last saw (0: none)
    std::size_t slot_ = 0;         // index in the world's body list
    bool massStale_ = false;       // listed by the world until the mass is set again
    bool roundKnown_ = false;      // round_ holds roundAboutCentre() for the fixtures there are now
    bool round_ = false;
};

}  // namespace px
