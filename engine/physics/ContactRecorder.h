#pragma once
// ContactRecorder: Box2D's contact listener and contact filter for a PhysicsWorld. During a
// step it only records the contacts that begin (no game code runs inside Box2D) and answers
// the filter from the set of ignored collider pairs. The filter is the first base: Box2D asks
// it about every new pair, so its calls need no adjustment of the object pointer.

#include <box2d/box2d.h>

#include <vector>

#include "engine/physics/ContactEvent.h"
#include "engine/physics/PairSet.h"

namespace px {

class Collider;

class ContactRecorder : public b2ContactFilter, public b2ContactListener {
public:
    ContactRecorder(const PairSet& ignored, std::vector<ContactEvent>& events)
        : ignored_(ignored), events_(events) {}

    // The collider a fixture was made for.
    static Collider* colliderOf(b2Fixture* fixture) {
        // NOLINTNEXTLINE(performance-no-int-to-ptr): Box2D keeps user data as an integer
        return reinterpret_cast<Collider*>(fixture->GetUserData().pointer);
    }

    // Box2D: a new pair of fixtures may collide unless their colliders are an ignored pair.
    bool ShouldCollide(b2Fixture* a, b2Fixture* b) override;
    // Box2D: two fixtures began touching; recorded for dispatch after the step.
    void BeginContact(b2Contact* contact) override;

private:
    const PairSet& ignored_;
    std::vector<ContactEvent>& events_;
};

}  // namespace px
