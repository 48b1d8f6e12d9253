/*
 * Filters fixture pairs by layer bits and ignored ids, and turns each new touch into a
 * ContactEvent for later, since Box2D is locked during a step and bodies cannot be created or
 * destroyed then.
 */
#include "engine/physics/ContactRecorder.h"

#include "engine/core/SceneObject.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsUnits.h"

namespace px {

bool ContactRecorder::ShouldCollide(b2Fixture* a, b2Fixture* b) {
    const b2Filter& fa = a->GetFilterData();
    const b2Filter& fb = b->GetFilterData();
    // One refusal parts the pair: a mask of 0x0001 against layer 0x0002 gives 0, whatever the
    // other side accepts.
    if ((fa.maskBits & fb.categoryBits) == 0 || (fb.maskBits & fa.categoryBits) == 0) return false;
    if (ignored_.empty()) return true;
    return !ignored_.contains(PairSet::key(colliderOf(a)->id(), colliderOf(b)->id()));
}

void ContactRecorder::BeginContact(b2Contact* contact) {
    b2Fixture* fa = contact->GetFixtureA();
    b2Fixture* fb = contact->GetFixtureB();
    ContactEvent& e = events_.emplace_back();
    e.a = colliderOf(fa);
    e.b = colliderOf(fb);
    e.objectA = e.a->object().handle();
    e.objectB = e.b->object().handle();
    e.trigger = fa->IsSensor() || fb->IsSensor();
    // Box2D computes no manifold for sensors, so the point, normal and velocities keep their zero
    // defaults.
    if (e.trigger) return;

    b2WorldManifold manifold;
    contact->GetWorldManifold(&manifold);
    int points = contact->GetManifold()->pointCount;
    b2Vec2 point = manifold.points[0];
    // With two contact points, their midpoint stands for the whole touching edge.
    if (points == 2) point = 0.5f * (manifold.points[0] + manifold.points[1]);
    e.point = toPixels(point);
    e.normal = {manifold.normal.x, manifold.normal.y};
    e.velocityA = toPixels(fa->GetBody()->GetLinearVelocityFromWorldPoint(point));
    e.velocityB = toPixels(fb->GetBody()->GetLinearVelocityFromWorldPoint(point));
}

}  // namespace px
