#pragma once
// The bare Box2D side of PlayFrameBench: a copy of the engine's Box2D world (shapes, masses,
// filters, ignored pairs, velocities; bullets excepted) stepped with the game's rules written
// directly against Box2D. Bullets follow a shared schedule recorded from the engine's frames
// (where each was fired, which frame removed it), so that both sides carry the same bodies
// every step; coins ignore every bullet's capsule; stones are bounced up by the ground and held
// back by the walls as the game's stones are.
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

// What the engine did in one frame, as the bare side replays it.
struct Frame {
    int steps = 0;                // fixed 0.02 s steps the frame ran
    std::vector<b2Vec2> fired;    // bullets made in the frame, at these positions (metres)
    std::vector<int> firedSlots;  // the slot each of them takes
    std::vector<int> removed;     // slots of the bullets the frame removed
    // Bullets the game moved in the frame before (the cannon's spread, a moment after firing):
    // slot and where it put them (metres, radians). The engine's bodies take these places as
    // this frame's first step begins, and so do the bare side's.
    struct Move {
        int slot;
        b2Vec2 to;
        float angle;
    };
    std::vector<Move> moved;
    b2Vec2 cannon{};  // the cannon's position at the end of the frame (metres)
};

// The copied field, its bullets and the game's reactions to contacts.
class Field {
public:
    // Copies every body of the engine's world except the bullets, which the schedule fires.
    explicit Field(px::PhysicsWorld& engine, float step) : step_(step) {
        world_.SetContactFilter(&filter_);
        world_.SetContactListener(&recorder_);
        roles_.push_back({});  // id 0 is unused
        b2World& source = engine.box2d();
        std::vector<px::Collider*> copied;
        // Box2D lists bodies (and a body's fixtures) newest first: they are copied oldest first,
        // so that the copy lists, proxies and steps them in the engine's own order.
        for (b2Body* b : newestLast(source.GetBodyList())) {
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
        slots_.resize(slotCount);
    }
    static constexpr int slotCount = 4096;  // bullets in flight at most

    // Puts every copied body where the engine's is, moving as it moves, when the two have
    // drifted apart (outside the timed frames), so that the contacts of both sides stay alike.
    // Bodies that agree are left alone: a teleport would push their shapes through Box2D's
    // broad phase again and charge the bare side work the engine does not do.
    void sync() {
        for (auto& [from, to] : copies_) {
            copyMotion(*from, *to);
            to->SetLinearDamping(from->GetLinearDamping());
            to->SetGravityScale(from->GetGravityScale());
        }
    }
    // Puts the bullet in slot s where the engine's body is, as sync() does.
    void syncBullet(std::size_t s, const b2Body& from) {
        if (b2Body* to = slots_[s].body) copyMotion(from, *to);
    }
    // Bodies moved by sync() and syncBullet() so far.
    long long teleports() const { return teleports_; }

    // One engine frame replayed: the bullets the game moved put in their places, its steps, each followed by
    // the game's reactions to the contacts that began and the stones' drag, then the bullets it fired and
    // (at the frame's end) removed.
    void replay(const Frame& f) {
        for (const Frame::Move& m : f.moved)
            if (b2Body* b = slots_[static_cast<std::size_t>(m.slot)].body) {
                b->SetTransform(m.to, m.angle);
                b->SetAwake(true);
            }
        for (int i = 0; i < f.steps; ++i) {
            world_.Step(step_, 8, 3);
            for (const Began& c : recorder_.began) {
                react(c.a, c.b, c.sensor);
                react(c.b, c.a, c.sensor);
            }
            recorder_.began.clear();
            for (Stone& s : stones_) turn(s);
        }
        // The game fires in its updates, after the steps, and bodies destroyed in the frame go at
        // its end.
        for (std::size_t i = 0; i < f.fired.size(); ++i)
            fire(f.fired[i], static_cast<std::size_t>(f.firedSlots[i]));
        for (int slot : f.removed) removeBullet(static_cast<std::size_t>(slot));
        if (cannon_) cannon_->SetTransform(f.cannon, 0);
    }
    // Bodies in the world.
    std::size_t bodies() const { return static_cast<std::size_t>(world_.GetBodyCount()); }
    // Bullets in flight.
    std::size_t bullets() const { return live_; }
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

    void copyMotion(const b2Body& from, b2Body& to) {
        constexpr float near = 1e-4f;  // metres (0.01 field px), metres per second, radians
        if ((from.GetPosition() - to.GetPosition()).LengthSquared() > near * near ||
            std::fabs(from.GetAngle() - to.GetAngle()) > near) {
            to.SetTransform(from.GetPosition(), from.GetAngle());
            ++teleports_;
        }
        if ((from.GetLinearVelocity() - to.GetLinearVelocity()).LengthSquared() > near * near)
            to.SetLinearVelocity(from.GetLinearVelocity());
        if (std::fabs(from.GetAngularVelocity() - to.GetAngularVelocity()) > near)
            to.SetAngularVelocity(from.GetAngularVelocity());
    }

    // A Box2D list (newest first) in the order its items were made.
    template <class T>
    static std::vector<T*> newestLast(T* first) {
        std::vector<T*> items;
        for (T* i = first; i; i = i->GetNext()) items.push_back(i);
        return {items.rbegin(), items.rend()};
    }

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
        copies_.push_back({&from, body});
        bool stone = false;
        for (b2Fixture* f : newestLast(from.GetFixtureList())) {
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
        for (b2Fixture* f : newestLast(from.GetFixtureList())) {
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

    // A bullet as the game fires one: the template's body at the given place, ignored by every
    // coin, pushed up for one step.
    void fire(b2Vec2 at, std::size_t s) {
        std::uint32_t capsule = bulletBase_ + 2 * static_cast<std::uint32_t>(s);
        b2BodyDef def = *templateBody_;
        def.position = at;
        b2Body* body = world_.CreateBody(&def);
        for (Piece& p : pieces_) {
            p.def.userData.pointer = p.probe ? capsule + 1 : capsule;
            body->CreateFixture(&p.def);
        }
        body->SetMassData(&templateMass_);
        for (std::uint32_t coin : coins_) pair(coin, capsule);
        body->ApplyForceToCenter({0, 600}, true);  // 60000 px·kg/s² for one step: 1200 px/s
        slots_[s] = {body};
        ++live_;
    }

    void removeBullet(std::size_t s) {
        if (!slots_[s].body) return;
        std::uint32_t capsule = bulletBase_ + 2 * static_cast<std::uint32_t>(s);
        for (std::uint32_t coin : coins_) filter_.pairs.erase(key(coin, capsule));
        world_.DestroyBody(slots_[s].body);
        slots_[s] = {};
        --live_;
    }

    // What the game's handlers do with a contact that began, seen from `self`.
    void react(std::uint32_t self, std::uint32_t other, bool sensor) {
        Info me = info(self), it = info(other);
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

    float step_;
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
    std::size_t live_ = 0;
    long long teleports_ = 0;
    std::vector<std::pair<b2Body*, b2Body*>> copies_;  // engine body, its copy
};

}  // namespace bare
