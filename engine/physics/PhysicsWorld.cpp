/*
 * Runs one Box2D step per fixed step and keeps the lists of bodies and colliders taking part. A
 * step first settles pending masses and copies moved transforms in, then solves, copies transforms
 * back out and dispatches the events gathered meanwhile. Items remember their own index in a list,
 * so leaving it needs no search; a second collider list stays sorted by join stamp instead.
 */
#include "engine/physics/PhysicsWorld.h"

#include <box2d/box2d.h>

#include <algorithm>
#include <iterator>

#include "engine/physics/Body.h"
#include "engine/physics/Collider.h"
#include "engine/physics/ContactRecorder.h"
#include "engine/physics/PhysicsUnits.h"

namespace px {

namespace {
// Removes item from a list where every item remembers its index in slot.
template <class T>
void removeSlotted(std::vector<T*>& list, T& item, std::size_t T::*slot) {
    std::size_t i = item.*slot;
    // A slot that is out of range or now belongs to another item fails here, so removing an
    // unlisted item changes nothing.
    if (i >= list.size() || list[i] != &item) return;
    // The last item fills the gap, so order is not kept: removing A from [A, B, C] gives [C, B],
    // with C's slot now 0.
    list[i] = list.back();
    list[i]->*slot = i;
    list.pop_back();
}
}  // namespace

PhysicsWorld::PhysicsWorld(Engine& engine, PhysicsSettings settings)
    : engine_(engine),
      settings_(settings),
      world_(std::make_unique<b2World>(b2Vec2(0, -settings.gravity / pixelsPerMetre))),
      recorder_(std::make_unique<ContactRecorder>(ignored_, events_)) {
    // Box2D stores these as plain pointers and does not own them, so recorder_ must exist for as
    // long as the world steps.
    world_->SetContactListener(recorder_.get());
    world_->SetContactFilter(recorder_.get());
    // Room for a busy step's events and for the partner lists of colliders that go away, so
    // play does not grow them one peak at a time.
    events_.reserve(512);
    dispatching_.reserve(512);
    spareLists_.reserve(maxSpareLists);
    bodies_.reserve(512);
    staleMass_.reserve(64);
    colliders_.reserve(512);
    joined_.reserve(1024);
    engine_.provide<PhysicsWorld>(this);
    engine_.addSystem(this);
}

PhysicsWorld::~PhysicsWorld() {
    if (engine_.find<PhysicsWorld>() == this) engine_.provide<PhysicsWorld>(nullptr);
    engine_.removeSystem(this);
    // Components outlive the world when the engine is destroyed after it: leave them inert.
    for (Body* b : bodies_) {
        b->massStale_ = false;
        for (Collider* c : b->colliders_) c->fixtureCount_ = 0;
        // Box2D's bodies and fixtures are freed with the world, so a pointer kept here would
        // dangle.
        b->body_ = nullptr;
        b->world_ = nullptr;
    }
    for (Collider* c : colliders_) {
        c->world_ = nullptr;
        c->ownBody_ = nullptr;
        c->fixtureCount_ = 0;
        c->ignoring_.clear();
    }
}

PhysicsWorld* PhysicsWorld::of(Engine& engine) {
    return engine.find<PhysicsWorld>();
}

void PhysicsWorld::fixedStep(float dt) {
    syncBeforeStep();
    world_->Step(dt, settings_.velocityIterations, settings_.positionIterations);
    syncAfterStep();
    // Box2D is locked during Step and cannot create or destroy bodies then, so handlers run only
    // once it has returned.
    dispatchContacts();
}

void PhysicsWorld::applyStaleMasses() {
    // Each applyMass() takes its body off the list: set them from the back.
    while (!staleMass_.empty()) staleMass_.back()->applyMass();
}

void PhysicsWorld::forgetStaleMass(Body& body) {
    auto it = std::find(staleMass_.rbegin(), staleMass_.rend(), &body);
    // A reverse iterator's base() lies one past its element, hence the next(): for the last of
    // three, this erases index 2.
    if (it != staleMass_.rend()) staleMass_.erase(std::next(it).base());
}

void PhysicsWorld::syncBeforeStep() {
    applyStaleMasses();
    Body::syncFromTransforms(bodies_);
    for (Collider* c : ownBodies_) c->syncOwnBody();
}

void PhysicsWorld::syncAfterStep() {
    Body::writeToTransforms(bodies_);
}

std::size_t PhysicsWorld::bodyCount() const {
    return static_cast<std::size_t>(world_->GetBodyCount());
}

Collider* PhysicsWorld::overlapPoint(Vec2 point) const {
    struct Query : b2QueryCallback {
        b2Vec2 point;
        Collider* found = nullptr;
        bool ReportFixture(b2Fixture* fixture) override {
            // The box query reports candidates by bounding box only, so the exact shape is tested
            // here; returning true continues the search.
            if (!fixture->TestPoint(point)) return true;
            found = ContactRecorder::colliderOf(fixture);
            return false;
        }
    } query;
    query.point = toMetres(point);
    b2AABB box;
    b2Vec2 margin(0.001f, 0.001f);
    box.lowerBound = query.point - margin;
    box.upperBound = query.point + margin;
    world_->QueryAABB(&query, box);
    return query.found;
}

void PhysicsWorld::addBody(Body& body) {
    body.slot_ = bodies_.size();
    bodies_.push_back(&body);
}

void PhysicsWorld::removeBody(Body& body) {
    removeSlotted(bodies_, body, &Body::slot_);
}

void PhysicsWorld::addCollider(Collider& collider) {
    collider.slot_ = colliders_.size();
    colliders_.push_back(&collider);
    // Stamps start at 1 and only grow, so appending keeps joined_ sorted for the binary searches,
    // and mark 0 precedes every collider.
    collider.joinStamp_ = ++lastJoin_;
    joined_.push_back({collider.joinStamp_, &collider});
}

void PhysicsWorld::removeCollider(Collider& collider) {
    ++leaves_;
    removeSlotted(colliders_, collider, &Collider::slot_);
    auto it = std::lower_bound(joined_.begin(), joined_.end(), collider.joinStamp_,
                               [](const Joined& j, std::uint64_t s) { return j.stamp < s; });
    if (it != joined_.end() && it->collider == &collider) {
        // Emptied rather than erased, which keeps the order without shifting later entries.
        it->collider = nullptr;
        ++leftSinceCompaction_;
    }
    // Keeps the list within twice the live colliders, so a walk never wades through the departed.
    if (leftSinceCompaction_ > 32 && leftSinceCompaction_ * 2 > joined_.size()) {
        // With 100 entries, the 50th departure changes nothing (100 is not above 100); the 51st
        // compacts the list to 49, still in stamp order.
        std::erase_if(joined_, [](const Joined& j) { return j.collider == nullptr; });
        leftSinceCompaction_ = 0;
    }
}

void PhysicsWorld::addOwnBody(Collider& collider) {
    // Separate from slot_, because a collider can be in both lists at once.
    collider.staticSlot_ = ownBodies_.size();
    ownBodies_.push_back(&collider);
}

void PhysicsWorld::removeOwnBody(Collider& collider) {
    removeSlotted(ownBodies_, collider, &Collider::staticSlot_);
}

}  // namespace px
