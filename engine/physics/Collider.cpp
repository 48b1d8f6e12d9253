/*
 * Turns a collider's settings and described pieces into Box2D fixtures and keeps them matched to
 * its scene object. Enabling picks a host, either the nearest Body up the parent chain or a static
 * Box2D body made for this collider, and both routes end in buildFixtures. Edits that change the
 * shape or trigger state destroy and rebuild the fixtures on the same host, while friction and
 * bounciness are written into the existing ones. Teardown runs in reverse: fixtures go while body_
 * and world_ are still set, since the steps use both.
 */
#include "engine/physics/Collider.h"

#include <box2d/box2d.h>

#include <algorithm>
#include <atomic>
#include <cmath>

#include "engine/core/Engine.h"
#include "engine/core/SceneObject.h"
#include "engine/physics/Body.h"
#include "engine/physics/PhysicsUnits.h"
#include "engine/physics/PhysicsWorld.h"

namespace px {

namespace {
std::uint32_t nextColliderId() {
    static std::atomic<std::uint32_t> next{1};
    // Relaxed order is enough because only uniqueness matters. Counting starts at 1 because
    // PairSet keys need non-zero ids.
    return next.fetch_add(1, std::memory_order_relaxed);
}

Vec2 rotated(Vec2 v, float degrees) {
    if (degrees == 0) return v;
    float c = std::cos(toRadians(degrees)), s = std::sin(toRadians(degrees));
    return {v.x * c - v.y * s, v.x * s + v.y * c};
}
}  // namespace

Collider::Collider(ColliderSettings settings) : settings_(settings), id_(nextColliderId()) {
    markKind(colliderKind);
}

// A copy takes only the settings: it gets its own id and starts with no world, body, fixtures or
// ignored pairs.
Collider::Collider(const Collider& other)
    : Component(other), settings_(other.settings_), id_(nextColliderId()) {
    markKind(colliderKind);
}

Collider::~Collider() {
    onDisable();
}

void Collider::setOffset(Vec2 offset) {
    // An unchanged value returns early because a rebuild destroys the fixtures, and their current
    // contacts with them.
    if (offset == settings_.offset) return;
    settings_.offset = offset;
    rebuild();
}

void Collider::setTrigger(bool trigger) {
    if (trigger == settings_.isTrigger) return;
    settings_.isTrigger = trigger;
    rebuild();
}

void Collider::setFriction(float friction) {
    settings_.friction = friction;
    // Updated in place, so contacts survive; Box2D keeps the friction already mixed into an
    // existing contact and uses the new value for later ones.
    for (int i = 0; i < fixtureCount_; ++i) fixtures_[i]->SetFriction(friction);
}

void Collider::setBounciness(float bounciness) {
    settings_.bounciness = bounciness;
    for (int i = 0; i < fixtureCount_; ++i) fixtures_[i]->SetRestitution(bounciness);
}

void Collider::onEnable() {
    world_ = PhysicsWorld::of(engine());
    if (!world_) return;
    world_->addCollider(*this);
    if (Body* body = nearestBody())
        joinBody(*body);
    else
        createOwnBody();
}

void Collider::onDisable() {
    if (world_) {
        world_->forgetIgnored(*this);
        destroyFixtures();
        // The remaining fixtures must carry the body's full mass again, which is pointless when
        // its object is being destroyed.
        if (body_ && body_->body_ && !body_->object().isDestroying()) body_->applyMass();
        destroyOwnBody();
        world_->removeCollider(*this);
        world_ = nullptr;
    }
    if (body_) std::erase(body_->colliders_, this);
    body_ = nullptr;
}

Body* Collider::nearestBody() const {
    for (const SceneObject* o = &object(); o; o = o->parent())
        if (Body* body = o->getComponent<Body>()) return body;
    return nullptr;
}

void Collider::joinBody(Body& body) {
    body_ = &body;
    body.colliders_.push_back(this);
    if (!body.body_) return;  // built when the body becomes live
    buildFixtures(*body.body_, body.object());
    body.markMassStale();
}

void Collider::leaveBody() {
    // Fixtures go while body_ is still set, so destroyFixtures can tell the body that its shapes
    // changed.
    destroyFixtures();
    destroyOwnBody();
    if (body_) {
        std::erase(body_->colliders_, this);
        body_->applyMass();
        body_ = nullptr;
    }
}

void Collider::rebuild() {
    // Nothing to do while not live: the next build reads the current settings.
    if (!world_) return;
    if (ownBody_) {
        destroyFixtures();
        buildFixtures(*ownBody_, object());
    } else if (body_ && body_->body_) {
        destroyFixtures();
        buildFixtures(*body_->body_, body_->object());
        body_->applyMass();
    }
}

void Collider::buildOnBody() {
    // The count check keeps a collider that already has fixtures from getting a second set.
    if (fixtureCount_ == 0 && body_ && body_->body_) buildFixtures(*body_->body_, body_->object());
}

void Collider::buildFixtures(b2Body& target, const SceneObject& frame) {
    const Transform& t = object().transform();
    Vec2 scale = t.lossyScale();
    ShapeList shapes;
    describe(shapes, scale);
    Vec2 offset{settings_.offset.x * scale.x, settings_.offset.y * scale.y};

    // This object's place in the body's frame (identity when the body is on this object).
    Vec2 origin{};
    float angle = 0;
    if (&frame != &object()) {
        const Transform& bodyTransform = frame.transform();
        float bodyRotation = bodyTransform.rotation();
        // The world offset is turned back by the body's rotation. With the body at 90 degrees and
        // the child 100 px to its right, (100, 0) becomes (0, -100) in the body's frame.
        origin = rotated(t.position().xy() - bodyTransform.position().xy(), -bodyRotation);
        angle = t.rotation() - bodyRotation;
    }

    b2FixtureDef def;
    def.friction = settings_.friction;
    def.restitution = settings_.bounciness;
    def.isSensor = settings_.isTrigger;
    def.filter.categoryBits = settings_.layer;
    def.filter.maskBits = settings_.collidesWith;
    def.density = settings_.isTrigger ? 0.f : 1.f;  // the body's mass comes from solid shapes
    def.userData.pointer = reinterpret_cast<std::uintptr_t>(this);
    for (int i = 0; i < shapes.count(); ++i) {
        const ShapeList::Piece& piece = shapes[i];
        // The offset turns with the child before the child's place is added; the other order would
        // swing the child around the body.
        b2Vec2 centre = toMetres(rotated(piece.centre + offset, angle) + origin);
        b2CircleShape circle;
        b2PolygonShape box;
        if (piece.kind == ShapeList::Kind::Circle) {
            // Written as a negated test so that NaN is skipped along with zero and negative sizes.
            if (!(piece.size.x > 0)) continue;
            circle.m_p = centre;
            circle.m_radius = piece.size.x / pixelsPerMetre;
            def.shape = &circle;
        } else {
            if (!(piece.size.x > 0 && piece.size.y > 0)) continue;
            // SetAsBox takes half extents, so a 100 px width gives 50 / pixelsPerMetre.
            float halfWidth = piece.size.x / (2 * pixelsPerMetre),
                  halfHeight = piece.size.y / (2 * pixelsPerMetre);
            box.SetAsBox(halfWidth, halfHeight, centre, toRadians(angle));
            def.shape = &box;
        }
        // Indexed by fixtureCount_, not i, so skipped pieces leave no gaps. Callers start from a
        // count of zero, which keeps the index within capacity. Box2D clones the shape, so the
        // locals may go out of scope.
        fixtures_[fixtureCount_++] = target.CreateFixture(&def);
    }
    if (body_ && body_->body_ == &target) body_->shapesChanged();
}

void Collider::destroyFixtures() {
    for (int i = 0; i < fixtureCount_; ++i) fixtures_[i]->GetBody()->DestroyFixture(fixtures_[i]);
    if (fixtureCount_ > 0 && body_) body_->shapesChanged();
    fixtureCount_ = 0;
}

void Collider::createOwnBody() {
    const Transform& t = object().transform();
    lastPosition_ = t.position().xy();
    lastRotation_ = t.rotation();
    b2BodyDef def;
    def.type = b2_staticBody;
    def.position = toMetres(lastPosition_);
    def.angle = toRadians(lastRotation_);
    ownBody_ = world_->box2d().CreateBody(&def);
    buildFixtures(*ownBody_, object());
    world_->addOwnBody(*this);
}

void Collider::destroyOwnBody() {
    if (!ownBody_) return;
    world_->removeOwnBody(*this);
    world_->box2d().DestroyBody(ownBody_);
    ownBody_ = nullptr;
    // DestroyBody frees any fixtures still attached, so their pointers must not be used again.
    fixtureCount_ = 0;
}

void Collider::syncOwnBody() {
    const Transform& t = object().transform();
    Vec2 position = t.position().xy();
    float rotation = t.rotation();
    // Exact comparison works because the stored values are plain copies of the last ones read; an
    // unmoved collider skips the Box2D update.
    if (position == lastPosition_ && rotation == lastRotation_) return;
    ownBody_->SetTransform(toMetres(position), toRadians(rotation));
    lastPosition_ = position;
    lastRotation_ = rotation;
}

}  // namespace px
