// PhysicsWorld: ignored pairs and the dispatch of contacts and triggers after each step.
#include <box2d/box2d.h>

#include <algorithm>
#include <exception>

#include "engine/core/Behaviour.h"
#include "engine/core/MissingService.h"
#include "engine/core/SceneObject.h"
#include "engine/physics/Body.h"
#include "engine/physics/Collider.h"
#include "engine/physics/ContactRecorder.h"
#include "engine/physics/PhysicsWorld.h"

namespace px {

namespace {
// Calls hook on every awake, live behaviour of obj; an exception never escapes into the step.
template <class Hook>
void notifyBehaviours(Log& log, ObjectHandle target, Hook&& hook) {
    for (std::size_t i = 0;; ++i) {
        SceneObject* obj = target.get();
        if (!obj || i >= obj->components().size()) return;
        auto* b = componentCast<Behaviour>(obj->components()[i].get());
        if (!b || !b->awoken() || !b->isLive()) continue;
        try {
            hook(*b);
        } catch (const MissingService&) {
            // logged where it was found missing
        } catch (const std::exception& e) {
            log.error(std::string("exception in a contact callback: ") + e.what());
        } catch (...) {
            log.error("unknown exception in a contact callback");
        }
    }
}

// The collider's object, then the object of its body when that is an ancestor (compound body).
template <class Hook>
void notifySide(Log& log, Collider& side, Hook&& hook) {
    ObjectHandle own = side.object().handle();
    ObjectHandle compound;
    if (Body* body = side.attachedBody(); body && &body->object() != &side.object())
        compound = body->object().handle();
    notifyBehaviours(log, own, hook);
    if (compound) notifyBehaviours(log, compound, hook);
}
}  // namespace

// Both called once per new ignored pair (thousands a second): kept inline in ignoreCollision.
[[gnu::always_inline]] inline void PhysicsWorld::link(Collider& a, Collider& b) {
    // A collider that has ignored before keeps its list: only a first one looks for a spare.
    if (a.ignoring_.capacity() == 0) takeSpareList(a);
    if (b.ignoring_.capacity() == 0) takeSpareList(b);
    a.ignoring_.push_back({&b, static_cast<std::uint32_t>(b.ignoring_.size())});
    b.ignoring_.push_back({&a, static_cast<std::uint32_t>(a.ignoring_.size() - 1)});
}

[[gnu::always_inline]] inline void PhysicsWorld::stopContacts(Collider& a, Collider& b) {
    // Box2D consults the filter only for new pairs: an existing contact between the two,
    // touching or not yet, is flagged so the next step's filtering removes it before solving.
    if (a.fixtureCount_ == 0 || b.fixtureCount_ == 0) return;
    b2Body* bodyA = a.fixtures_[0]->GetBody();
    b2Body* bodyB = b.fixtures_[0]->GetBody();
    // A contact between the two sits on both bodies' lists: a body just made has none yet.
    if (bodyA == bodyB || !bodyA->GetContactList() || !bodyB->GetContactList()) return;
    flagContacts(a, b, bodyA, bodyB);
}

[[gnu::always_inline]] inline void PhysicsWorld::ignorePair(Collider& a, Collider& b) {
    if (&a == &b || a.world_ != this || b.world_ != this) return;
    if (!ignored_.insert(PairSet::key(a.id(), b.id())))
        return;  // the game repeats its exclusions every frame
    link(a, b);
    stopContacts(a, b);
}

void PhysicsWorld::ignoreCollision(Collider& a, Collider& b, bool ignore) {
    if (ignore) {
        ignorePair(a, b);
        return;
    }
    std::uint64_t key = PairSet::key(a.id(), b.id());
    if (!ignored_.erase(key)) return;
    for (std::size_t i = 0; i < a.ignoring_.size(); ++i)
        if (a.ignoring_[i].other == &b) {
            unlink(b, a.ignoring_[i].back);
            unlink(a, i);
            break;
        }
    // Let the broad phase find the pair again if the shapes overlap now.
    for (int i = 0; i < a.fixtureCount_; ++i) a.fixtures_[i]->Refilter();
    if (a.fixtureCount_ > 0 && a.fixtures_[0]->GetBody()->GetType() != b2_staticBody)
        a.fixtures_[0]->GetBody()->SetAwake(true);
    if (b.fixtureCount_ > 0 && b.fixtures_[0]->GetBody()->GetType() != b2_staticBody)
        b.fixtures_[0]->GetBody()->SetAwake(true);
}

void PhysicsWorld::ignoreCollisions(Collider& a, const JoinedCollider* first, const JoinedCollider* last) {
    for (; first != last; ++first) ignorePair(a, *first->collider);
}

bool PhysicsWorld::isIgnoring(const Collider& a, const Collider& b) const {
    return ignored_.contains(PairSet::key(a.id(), b.id()));
}

void PhysicsWorld::flagContacts(Collider& a, Collider& b, b2Body* bodyA, b2Body* bodyB) {
    bool flagged[ShapeList::capacity] = {};
    for (b2ContactEdge* edge = bodyA->GetContactList(); edge; edge = edge->next) {
        if (edge->other != bodyB) continue;
        b2Fixture* fa = edge->contact->GetFixtureA();
        b2Fixture* fb = edge->contact->GetFixtureB();
        Collider* ca = ContactRecorder::colliderOf(fa);
        Collider* cb = ContactRecorder::colliderOf(fb);
        b2Fixture* mine = (ca == &a && cb == &b) ? fa : (ca == &b && cb == &a) ? fb : nullptr;
        for (int i = 0; mine && i < a.fixtureCount_; ++i)
            if (a.fixtures_[i] == mine) flagged[i] = true;
    }
    bool any = false;
    for (int i = 0; i < a.fixtureCount_; ++i) {
        if (!flagged[i]) continue;
        a.fixtures_[i]->Refilter();
        any = true;
    }
    if (!any) return;
    // A body resting on the other would otherwise sleep on, held by a contact that is gone.
    if (bodyA->GetType() != b2_staticBody) bodyA->SetAwake(true);
    if (bodyB->GetType() != b2_staticBody) bodyB->SetAwake(true);
}

void PhysicsWorld::forgetIgnored(Collider& collider) {
    for (const IgnoredPartner& p : collider.ignoring_) {
        ignored_.erase(PairSet::key(collider.id(), p.other->id()));
        unlink(*p.other, p.back);
    }
    collider.ignoring_.clear();
    // Its list goes to the next collider that starts ignoring, with the memory it grew.
    if (collider.ignoring_.capacity() > 0 && spareLists_.size() < maxSpareLists)
        spareLists_.push_back(std::move(collider.ignoring_));
}

void PhysicsWorld::unlink(Collider& collider, std::size_t index) {
    auto& list = collider.ignoring_;
    if (index + 1 != list.size()) {
        list[index] = list.back();  // the last link moves here: its partner learns where
        list[index].other->ignoring_[list[index].back].back = static_cast<std::uint32_t>(index);
    }
    list.pop_back();
}

void PhysicsWorld::takeSpareList(Collider& collider) {
    if (!spareLists_.empty()) {
        collider.ignoring_ = std::move(spareLists_.back());
        spareLists_.pop_back();
    }
    // A collider that ignores one usually ignores many (a stone every stone and coin): room
    // for a field's worth at once, in recycled memory.
    if (collider.ignoring_.capacity() == 0) collider.ignoring_.reserve(partnersAtOnce);
}

void PhysicsWorld::dispatchContacts() {
    if (events_.empty()) return;
    dispatching_.swap(events_);  // handlers run outside the step; new events start a fresh list
    for (const ContactEvent& event : dispatching_) dispatchOne(event);
    dispatching_.clear();
}

void PhysicsWorld::dispatchOne(const ContactEvent& e) {
    SceneObject* objectA = e.objectA.get();
    SceneObject* objectB = e.objectB.get();
    if (!objectA || !objectB || objectA->isDestroying() || objectB->isDestroying()) return;
    if (!e.a->inContact() || !e.b->inContact()) return;  // disabled since the step
    Log& log = engine_.log();
    Collider& a = *e.a;
    Collider& b = *e.b;
    if (e.trigger) {
        notifySide(log, a, [&](Behaviour& h) { h.onTrigger(b); });
        notifySide(log, b, [&](Behaviour& h) { h.onTrigger(a); });
        return;
    }
    Contact forA{objectB, &b, &a, e.point, e.normal, e.velocityB - e.velocityA};
    Contact forB{objectA, &a, &b, e.point, e.normal * -1.f, e.velocityA - e.velocityB};
    notifySide(log, a, [&](Behaviour& h) { h.onCollision(forA); });
    notifySide(log, b, [&](Behaviour& h) { h.onCollision(forB); });
}

}  // namespace px
