#include "engine/physics/Body.h"

#include <box2d/box2d.h>

#include <algorithm>

#include "engine/core/Engine.h"
#include "engine/core/SceneObject.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsUnits.h"
#include "engine/physics/PhysicsWorld.h"

namespace px {

namespace {
// The parent when it is a root with no turn (the play field's canvas and holders): the object's
// world place is then one scale and one shift away. flatPlace and flatLocal work it out with
// the very operations Transform's walks do for such a parent, so the results are the same bits.
const Transform* flatParent(const Transform& t) {
    const SceneObject* p = t.parent();
    if (!p || p->parent()) return nullptr;
    const Transform& pt = p->transform();
    return pt.localRotation() == 0 ? &pt : nullptr;
}

// What t.position().xy() gives under a flat parent.
Vec2 flatPlace(const Transform& parent, Vec3 local) {
    const Vec2 s = parent.localScale();
    const Vec3 o = parent.localPosition();
    return {local.x * s.x + o.x, local.y * s.y + o.y};
}

// The local position setPosition({p, positionZ()}) sets under a flat parent.
Vec3 flatLocal(const Transform& parent, Vec2 p, float localZ) {
    const Vec2 s = parent.localScale();
    const Vec3 o = parent.localPosition();
    float sx = s.x != 0 ? s.x : 1, sy = s.y != 0 ? s.y : 1;
    float worldZ = localZ + o.z;
    return {(p.x - o.x) / sx, (p.y - o.y) / sy, worldZ - o.z};
}

b2BodyType box2dType(BodyType type) {
    switch (type) {
        case BodyType::Static:
            return b2_staticBody;
        case BodyType::Kinematic:
            return b2_kinematicBody;
        case BodyType::Dynamic:
            break;
    }
    return b2_dynamicBody;
}
}  // namespace

Body::Body(const Body& other)
    : ComponentOf<Body>(other),
      settings_(other.settings_),
      velocity_(other.velocity()),
      angularVelocity_(other.angularVelocity()) {}

Body::~Body() {
    onDisable();
    for (Collider* c : colliders_) c->body_ = nullptr;
}

void Body::setType(BodyType type) {
    settings_.type = type;
    if (!body_) return;
    body_->SetType(box2dType(type));
    applyMass();
}

void Body::setMass(float kg) {
    settings_.mass = kg;
    applyMass();
}

void Body::setGravityScale(float scale) {
    settings_.gravityScale = scale;
    if (!body_) return;
    body_->SetGravityScale(scale);
    if (settings_.type != BodyType::Static) body_->SetAwake(true);
}

void Body::setDrag(float drag) {
    settings_.drag = drag;
    if (body_) body_->SetLinearDamping(drag);
}

void Body::setAngularDrag(float drag) {
    settings_.angularDrag = drag;
    if (body_) body_->SetAngularDamping(drag);
}

void Body::setFixedRotation(bool fixed) {
    settings_.fixedRotation = fixed;
    if (!body_) return;
    body_->SetFixedRotation(fixed);  // resets Box2D's mass data
    applyMass();
}

void Body::setBullet(bool bullet) {
    settings_.bullet = bullet;
    if (body_) body_->SetBullet(bullet);
}

Vec2 Body::velocity() const {
    return body_ ? toPixels(body_->GetLinearVelocity()) : velocity_;
}

void Body::setVelocity(Vec2 pixelsPerSecond) {
    if (body_)
        body_->SetLinearVelocity(toMetres(pixelsPerSecond));
    else
        velocity_ = pixelsPerSecond;
}

float Body::angularVelocity() const {
    return body_ ? toDegrees(body_->GetAngularVelocity()) : angularVelocity_;
}

void Body::setAngularVelocity(float degreesPerSecond) {
    if (body_)
        body_->SetAngularVelocity(toRadians(degreesPerSecond));
    else
        angularVelocity_ = degreesPerSecond;
}

void Body::addForce(Vec2 f, ForceMode mode) {
    if (settings_.type != BodyType::Dynamic) return;
    if (mode == ForceMode::Impulse) {
        applyStaleMass();  // the impulse changes velocity by the mass set now
        if (body_)
            body_->ApplyLinearImpulseToCenter(toMetres(f), true);
        else
            velocity_ = velocity_ + f / (settings_.mass > 0 ? settings_.mass : 1.f);
    } else {
        if (body_)
            body_->ApplyForceToCenter(toMetres(f), true);
        else
            pendingForce_ = pendingForce_ + f;
    }
}

Vec2 Body::position() const {
    return body_ ? toPixels(body_->GetPosition()) : object().transform().position().xy();
}

void Body::onEnable() {
    world_ = PhysicsWorld::of(engine());
    if (!world_) return;
    create();
    adoptColliders();
    for (Collider* c : colliders_) c->buildOnBody();
    markMassStale();
    if (pendingForce_ != Vec2{}) {
        body_->ApplyForceToCenter(toMetres(pendingForce_), true);
        pendingForce_ = {};
    }
}

void Body::onDisable() {
    if (massStale_) {
        massStale_ = false;
        world_->forgetStaleMass(*this);
    }
    if (body_) {
        velocity_ = velocity();
        angularVelocity_ = angularVelocity();
        for (Collider* c : colliders_) c->fixtureCount_ = 0;  // Box2D destroys them with the body
        world_->removeBody(*this);
        world_->box2d().DestroyBody(body_);
        body_ = nullptr;
    }
    world_ = nullptr;
}

void Body::create() {
    const Transform& t = object().transform();
    Vec2 position = t.position().xy();
    float rotation = t.rotation();
    b2BodyDef def;
    def.type = box2dType(settings_.type);
    def.position = toMetres(position);
    def.angle = toRadians(rotation);
    def.linearVelocity = toMetres(velocity_);
    def.angularVelocity = toRadians(angularVelocity_);
    def.linearDamping = settings_.drag;
    def.angularDamping = settings_.angularDrag;
    def.fixedRotation = settings_.fixedRotation;
    def.bullet = settings_.bullet;
    def.gravityScale = settings_.gravityScale;
    def.userData.pointer = reinterpret_cast<std::uintptr_t>(this);
    body_ = world_->box2d().CreateBody(&def);
    // Room for the colliders of its own object at once, rather than growing one by one.
    if (colliders_.capacity() == 0) {
        std::size_t own = 0;
        for (const auto& component : object().components())
            own += componentCast<Collider>(component.get()) ? 1 : 0;
        colliders_.reserve(std::max<std::size_t>(own, 1));
    }
    lastPosition_ = position;
    lastRotation_ = rotation;
    seenStamp_ = 0;
    roundKnown_ = false;
    world_->addBody(*this);
}

void Body::adoptColliders() {
    // Colliders that went live before this body (on its object or on active objects below)
    // move onto it. Moving them changes no object or component list, so the walk is direct.
    adoptBelow(object());
}

void Body::adoptBelow(SceneObject& obj) {
    if (!obj.activeSelf()) return;
    for (const auto& component : obj.components()) {
        auto* c = componentCast<Collider>(component.get());
        if (!c || c->world_ != world_ || c->body_ == this || c->nearestBody() != this) continue;
        c->leaveBody();
        c->body_ = this;
        colliders_.push_back(c);
    }
    for (std::size_t i = 0; i < obj.childCount(); ++i) adoptBelow(obj.child(i));
}

void Body::markMassStale() {
    if (massStale_ || !body_ || settings_.type != BodyType::Dynamic) return;
    massStale_ = true;
    world_->staleMass_.push_back(this);
}

void Body::applyMass() {
    if (massStale_) {
        massStale_ = false;
        world_->forgetStaleMass(*this);
    }
    if (!body_ || settings_.type != BodyType::Dynamic) return;
    // Box2D derives mass from shape areas; keep its centre and inertia shape, with our mass.
    body_->ResetMassData();
    b2MassData data;
    body_->GetMassData(&data);
    float mass = settings_.mass > 0 ? settings_.mass : 1.f;
    if (data.mass > 0) {
        data.I *= mass / data.mass;
    } else {
        data.I = 0;
        data.center.SetZero();
    }
    data.mass = mass;
    body_->SetMassData(&data);
}

[[gnu::always_inline]] inline void Body::syncFromTransform() {
    const Transform& t = object().transform();
    // Nothing up the chain changed since physics last looked: the object has not moved.
    std::uint64_t stamp = t.chainChangeStamp();
    if (stamp == seenStamp_) return;
    Vec2 position;
    float rotation;
    if (const Transform* parent = flatParent(t)) {
        position = flatPlace(*parent, t.localPosition());
        rotation = t.localRotation() + 0.f;  // the parent's rotation() is a positive zero
    } else {
        position = t.position().xy();
        rotation = t.rotation();
    }
    if (position == lastPosition_ && rotation == lastRotation_) {
        seenStamp_ = stamp;
        return;
    }
    // Turning a fixed-rotation body made of circles about its centre changes nothing Box2D can
    // see (a spinning stone's picture): a teleport would only wake it and push its shapes
    // through the broad phase again. Its angle is caught up with the next real move (and the
    // transform is looked at again next step).
    if (position == lastPosition_ && settings_.fixedRotation && roundAboutCentre()) {
        seenStamp_ = 0;
        return;
    }
    body_->SetTransform(toMetres(position), toRadians(rotation));
    if (settings_.type != BodyType::Static) body_->SetAwake(true);
    lastPosition_ = position;
    lastRotation_ = rotation;
    seenStamp_ = stamp;
}

bool Body::roundAboutCentre() {
    if (roundKnown_) return round_;
    round_ = true;
    for (const b2Fixture* f = body_->GetFixtureList(); f; f = f->GetNext()) {
        if (f->GetType() != b2Shape::e_circle) {
            round_ = false;
            break;
        }
        const b2Vec2& centre = static_cast<const b2CircleShape*>(f->GetShape())->m_p;
        if (centre.x != 0 || centre.y != 0) {
            round_ = false;
            break;
        }
    }
    roundKnown_ = true;
    return round_;
}

[[gnu::always_inline]] inline void Body::writeToTransform() {
    if (settings_.type == BodyType::Static || !body_->IsAwake()) return;
    Transform& t = object().transform();
    Vec2 p = toPixels(body_->GetPosition());
    if (!object().parent()) {
        t.setLocalPosition({p.x, p.y, t.localPosition().z});
        lastPosition_ = p;
    } else if (const Transform* parent = flatParent(t)) {
        t.setLocalPosition(flatLocal(*parent, p, t.localPosition().z));
        lastPosition_ = flatPlace(*parent, t.localPosition());
    } else {
        t.setPosition({p.x, p.y, t.positionZ()});
        lastPosition_ = t.position().xy();  // as read back, so rounding never looks like a move
    }
    if (!settings_.fixedRotation) {
        t.setRotation(toDegrees(body_->GetAngle()));
        lastRotation_ = t.rotation();
    } else if (seenStamp_ == 0) {
        return;  // the angle is still to be caught up: the next step looks again
    }
    seenStamp_ = t.changeStamp();  // just written: no stamp up the chain is later
}

void Body::syncFromTransforms(const std::vector<Body*>& bodies) {
    for (Body* b : bodies) b->syncFromTransform();
}

void Body::writeToTransforms(const std::vector<Body*>& bodies) {
    for (Body* b : bodies) b->writeToTransform();
}

}  // namespace px
