#pragma once
// The bare Box2D side of PlayFrameBench: a copy of the engine's Box2D world (shapes, masses,
// filters, ignored pairs, velocities; bullets excepted) stepped with the game's rules written
// directly against Box2D: bullets fired at the game's speed and spread from the cannon and
// removed on the top bound, on a stone's area or after their life; coins ignoring every
// bullet's capsule; stones bounced up by the ground and held back by the walls.
#include <box2d/box2d.h>

#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "engine/core/SceneObject.h"
#include "engine/physics/Body.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsUnits.h"
#include "engine/physics/PhysicsWorld.h"
#include "interface/Tags.h"
#include "play/BallScript.h"

namespace bare {

// What the game does, as the bare side needs it.
struct Rules {
    float fireSpeed;   // shots per second
    float bulletLife;  // seconds
    float step;        // seconds per Box2D step
};

// The copied field, its bullets and the game's reactions to contacts.
class Field {
public:
    // Copies every body of the engine's world except the bullets, which it fires itself.
    Field(px::PhysicsWorld& engine, Rules rules) : rules_(rules) {
        world_.SetContactFilter(&filter_);
        world_.SetContactListener(&recorder_);
        roles_.push_back({});  // id 0 is unused
        b2World& source = engine.box2d();
        std::vector<px::Collider*> copied;
        for (b2Body* b = source.GetBodyList(); b; b = b->GetNext()) {
            px::Collider* first = b->GetFixtureList() ? collider(b->GetFixtureList()) : nullptr;
            if (!first) continue;
            if (first->object().tag() == tags::bulletTag) {
                if (!templateBody_) takeTemplate(*b);
                continue;
            }
            copyBody(*b, copied);
        }
        for (std::size_t i = 0; i < copied.size(); ++i)
            for (std::size_t j = i + 1; j < copied.size(); ++j)
                if (engine.isIgnoring(*copied[i], *copied[j])) pair(idOf_[copied[i]], idOf_[copied[j]]);
        bulletBase_ = static_cast<std::uint32_t>(roles_.size());
        slots_.resize(512);
        for (std::size_t s = slots_.size(); s-- > 0;) free_.push_back(static_cast<int>(s));
    }

    // One step with the game's rules around it: fire, nudge the cannon as the finger does,
    // step, react to the contacts that began, age and remove bullets, turn stones' drag.
    void step() {
        fire();
        cannon_->SetTransform(cannon_->GetPosition() + b2Vec2(0.003f * (jiggle_ *= -1), 0), 0);
        world_.Step(rules_.step, 8, 3);
        for (const Began& c : recorder_.began) {
            react(c.a, c.b, c.sensor);
            react(c.b, c.a, c.sensor);
        }
        recorder_.began.clear();
        for (std::size_t s = 0; s < slots_.size(); ++s)
            if (slots_[s].body && (slots_[s].dead || (slots_[s].age += rules_.step) > rules_.bulletLife))
                removeBullet(s);
        for (Stone& s : stones_) turn(s);
    }
    // Bullets in flight.
    std::size_t bullets() const { return slots_.size() - free_.size(); }
    // Box2D contacts (touching or not).
    std::size_t contactCount() const { return static_cast<std::size_t>(world_.GetContactCount()); }

private:
    enum class Role { Other, Ground, LeftWall, RightWall, Bound, Solid, Area, Coin, Cannon, Bullet };
    struct Info {
        Role role = Role::Other;
        int index = -1;  // stones_ for a stone's circles, slots_ for a bullet's
    };
    struct Stone {
        b2Body* body;
        float targetY, minX, targetX, gravity;  // field px/s and gravity scale, as BallScript has them
        bool isdone = false, isdone2 = false;
    };
    struct Bullet {
        b2Body* body = nullptr;
        float age = 0;
        bool dead = false;
    };
    struct Began {
        std::uint32_t a, b;
        bool sensor;
    };
    struct Filter : b2ContactFilter {
        std::unordered_set<std::uint64_t> pairs;
        bool ShouldCollide(b2Fixture* a, b2Fixture* b) override {
            const b2Filter& fa = a->GetFilterData();
            const b2Filter& fb = b->GetFilterData();
            if ((fa.maskBits & fb.categoryBits) == 0 || (fb.maskBits & fa.categoryBits) == 0) return false;
            return !pairs.contains(key(a->GetUserData().pointer, b->GetUserData().pointer));
        }
    };
    struct Recorder : b2ContactListener {
        std::vector<Began> began;
        void BeginContact(b2Contact* c) override {
            b2Fixture* a = c->GetFixtureA();
            b2Fixture* b = c->GetFixtureB();
            began.push_back({static_cast<std::uint32_t>(a->GetUserData().pointer),
                             static_cast<std::uint32_t>(b->GetUserData().pointer),
                             a->IsSensor() || b->IsSensor()});
        }
    };
    struct Piece {
        std::unique_ptr<b2Shape> shape;
        b2FixtureDef def;
        bool probe;  // the trigger circle (else a piece of the capsule)
    };

    static std::uint64_t key(std::uint64_t a, std::uint64_t b) {
        return a < b ? (a << 32) | b : (b << 32) | a;
    }
    static px::Collider* collider(b2Fixture* f) {
        return reinterpret_cast<px::Collider*>(f->GetUserData().pointer);
    }
    void pair(std::uint32_t a, std::uint32_t b) { filter_.pairs.insert(key(a, b)); }
    Info info(std::uint32_t id) const {
        return id >= bulletBase_ ? Info{Role::Bullet, static_cast<int>((id - bulletBase_) / 2)} : roles_[id];
    }

    static b2FixtureDef fixtureDef(const b2Fixture& f) {
        b2FixtureDef def;
        def.friction = f.GetFriction();
        def.restitution = f.GetRestitution();
        def.restitutionThreshold = f.GetRestitutionThreshold();
        def.density = f.GetDensity();
        def.isSensor = f.IsSensor();
        def.filter = f.GetFilterData();
        return def;
    }
    static b2BodyDef bodyDef(const b2Body& b) {
        b2BodyDef def;
        def.type = b.GetType();
        def.position = b.GetPosition();
        def.angle = b.GetAngle();
        def.linearVelocity = b.GetLinearVelocity();
        def.angularVelocity = b.GetAngularVelocity();
        def.linearDamping = b.GetLinearDamping();
        def.angularDamping = b.GetAngularDamping();
        def.allowSleep = b.IsSleepingAllowed();
        def.awake = b.IsAwake();
        def.fixedRotation = b.IsFixedRotation();
        def.bullet = b.IsBullet();
        def.gravityScale = b.GetGravityScale();
        return def;
    }

    Info roleOf(const px::Collider& c) const {
        const std::string& tag = c.object().tag();
        const px::Body* body = c.attachedBody();
        if (body && body->object().tag() == tags::Player) return {Role::Cannon};
        if (tag == tags::Ground) return {Role::Ground};
        if (tag == tags::LeftWall) return {Role::LeftWall};
        if (tag == tags::RightWall) return {Role::RightWall};
        if (tag == tags::Destroy_Tag) return {Role::Bound};
        if (tag == tags::Gold_Coin) return {Role::Coin};
        if (tag == tags::Enimy2 || tag == tags::Enimy1)
            return {c.isTrigger() ? Role::Area : Role::Solid, static_cast<int>(stones_.size())};
        return {Role::Other};
    }

    void copyBody(b2Body& from, std::vector<px::Collider*>& copied) {
        b2BodyDef def = bodyDef(from);
        b2Body* body = world_.CreateBody(&def);
        bool stone = false;
        for (b2Fixture* f = from.GetFixtureList(); f; f = f->GetNext()) {
            px::Collider* c = collider(f);
            auto [it, fresh] = idOf_.try_emplace(c, static_cast<std::uint32_t>(roles_.size()));
            if (fresh) {
                roles_.push_back(roleOf(*c));
                copied.push_back(c);
            }
            Info role = roles_[it->second];
            stone = stone || role.role == Role::Solid;
            if (role.role == Role::Coin) coins_.push_back(it->second);
            b2FixtureDef fd = fixtureDef(*f);
            fd.shape = f->GetShape();
            fd.userData.pointer = it->second;
            body->CreateFixture(&fd);
        }
        if (from.GetType() == b2_dynamicBody) {
            b2MassData mass;
            from.GetMassData(&mass);
            body->SetMassData(&mass);
        }
        if (from.GetType() == b2_kinematicBody) cannon_ = body;
        if (!stone) return;
        const auto* ball = collider(from.GetFixtureList())->object().getComponent<BallScript>();
        bool big = collider(from.GetFixtureList())->object().tag() == tags::Enimy2;
        stones_.push_back(
            {body, ball->TargetVelocity_Y, ball->MinVelocity_X, ball->TargetVelocity_X, big ? 240.f : 144.f});
    }

    void takeTemplate(b2Body& from) {
        templateBody_ = std::make_unique<b2BodyDef>(bodyDef(from));
        templateBody_->linearVelocity.SetZero();
        templateBody_->awake = true;
        from.GetMassData(&templateMass_);
        for (b2Fixture* f = from.GetFixtureList(); f; f = f->GetNext()) {
            Piece p;
            if (f->GetType() == b2Shape::e_circle)
                p.shape = std::make_unique<b2CircleShape>(*static_cast<b2CircleShape*>(f->GetShape()));
            else
                p.shape = std::make_unique<b2PolygonShape>(*static_cast<b2PolygonShape*>(f->GetShape()));
            p.def = fixtureDef(*f);
            p.def.shape = p.shape.get();
            p.probe = f->IsSensor();
            pieces_.push_back(std::move(p));
        }
    }

    // Shots at the game's speed from the cannon, nudged sideways by the seven-step spread.
    void fire() {
        static constexpr float spread[] = {0, 25, -25, 50, -50, 75, -75};
        owed_ += rules_.fireSpeed * rules_.step;
        for (; owed_ >= 1 && !free_.empty(); owed_ -= 1) {
            auto s = static_cast<std::size_t>(free_.back());
            free_.pop_back();
            std::uint32_t capsule = bulletBase_ + 2 * static_cast<std::uint32_t>(s);
            b2BodyDef def = *templateBody_;
            def.position =
                cannon_->GetPosition() + b2Vec2(spread[spreadStep_] * 0.7f / px::pixelsPerMetre, 0);
            spreadStep_ = (spreadStep_ + 1) % 7;
            b2Body* body = world_.CreateBody(&def);
            for (Piece& p : pieces_) {
                p.def.userData.pointer = p.probe ? capsule + 1 : capsule;
                body->CreateFixture(&p.def);
            }
            body->SetMassData(&templateMass_);
            for (std::uint32_t coin : coins_) pair(coin, capsule);
            body->ApplyForceToCenter({0, 600}, true);  // 60000 px·kg/s² for one step: 1200 px/s
            slots_[s] = {body, 0, false};
        }
    }

    void removeBullet(std::size_t s) {
        std::uint32_t capsule = bulletBase_ + 2 * static_cast<std::uint32_t>(s);
        for (std::uint32_t coin : coins_) filter_.pairs.erase(key(coin, capsule));
        world_.DestroyBody(slots_[s].body);
        slots_[s] = {};
        free_.push_back(static_cast<int>(s));
    }

    // What the game's handlers do with a contact that began, seen from `self`.
    void react(std::uint32_t self, std::uint32_t other, bool sensor) {
        Info me = info(self), it = info(other);
        if (me.role == Role::Bullet && it.role == Role::Bound && !sensor)
            slots_[static_cast<std::size_t>(me.index)].dead = true;
        if (me.role == Role::Area && it.role == Role::Bullet)
            slots_[static_cast<std::size_t>(it.index)].dead = true;
        if (me.role != Role::Solid || sensor) return;
        Stone& s = stones_[static_cast<std::size_t>(me.index)];
        b2Vec2 v = s.body->GetLinearVelocity();
        if (it.role == Role::Ground) {
            v.y = s.targetY / px::pixelsPerMetre;
            if (std::fabs(v.x) * px::pixelsPerMetre < s.minX) v.x = s.minX / px::pixelsPerMetre;
            s.body->SetLinearVelocity(v);
        } else if ((it.role == Role::LeftWall || it.role == Role::RightWall) &&
                   v.x * px::pixelsPerMetre > s.targetX) {
            s.body->SetLinearVelocity({s.targetX / px::pixelsPerMetre, v.y});
        }
    }

    // The stone's drag on the way up and none on the way down.
    static void turn(Stone& s) {
        float vy = s.body->GetLinearVelocity().y;
        if (vy > 0 && !s.isdone) {
            s.isdone = s.isdone2 = true;
            s.body->SetLinearDamping(0.2f);
            s.body->SetGravityScale(s.gravity);
        } else if (vy < 0 && s.isdone2) {
            s.isdone2 = false;
            s.body->SetLinearDamping(0);
            s.body->SetGravityScale(s.gravity);
        }
    }

    Rules rules_;
    b2World world_{b2Vec2(0, -9.81f / px::pixelsPerMetre)};
    Filter filter_;
    Recorder recorder_;
    std::vector<Info> roles_;
    std::unordered_map<const px::Collider*, std::uint32_t> idOf_;
    std::vector<std::uint32_t> coins_;
    std::vector<Stone> stones_;
    b2Body* cannon_ = nullptr;
    std::unique_ptr<b2BodyDef> templateBody_;
    b2MassData templateMass_{};
    std::vector<Piece> pieces_;
    std::uint32_t bulletBase_ = 0;
    std::vector<Bullet> slots_;
    std::vector<int> free_;
    float owed_ = 0, jiggle_ = 1;
    int spreadStep_ = 0;
};

}  // namespace bare
