// Physics step cost: the engine's PhysicsWorld (scene objects with Body and Collider
// components, the game's per-frame collision exclusions, contacts dispatched to behaviours)
// against bare Box2D stepping the same bodies with the same exclusions through a contact
// filter. Batches of steps alternate between the two; the per-step ratio is printed. Both
// sides make the same Box2D calls in the same order, so they simulate the very same motion.
#include <box2d/box2d.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <random>
#include <unordered_set>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Engine.h"
#include "engine/core/SceneObject.h"
#include "engine/physics/Body.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/CircleCollider.h"
#include "engine/physics/PhysicsUnits.h"
#include "engine/physics/PhysicsWorld.h"

namespace {

using px::Vec2;

constexpr float dt = 0.02f;
constexpr int stoneCount = 11, bulletCount = 120, coinCount = 40;
// Counts calls, not distinct pairs: 40 * (120 + 11 + 40) = 6840. Each coin is also passed with
// itself, and two different coins meet in both orders, just as excludeEveryFrame() loops.
constexpr int exclusionsPerFrame = coinCount * (bulletCount + stoneCount + coinCount);
// Bullets fly up at 1200 px/s; past the top, or once spent in a stone's trigger, they drop
// 1900 px and come up again (through the ground, which they pass through).
constexpr float bulletSpeed = 1200, bulletTop = 1950, bulletDrop = 1900;
// Counted in steps, so at 0.02 s a step the coins are thrown every 1.5 s.
constexpr int kickEvery = 75;  // coins are thrown up again now and then, so they keep moving

// Velocity in px/s: even coins go left, odd ones right. Both sides call this, so a change here
// reaches both.
Vec2 kick(int i) {
    return {(i % 2 ? 150.f : -150.f), 1400.f};
}

// Lengths in field pixels, vx in px/s. For a bullet, radius is that of the capsule's caps; vx is
// read for stones only.
struct Piece {
    float x, y, radius, vx;
};

// One layout for both sides.
struct Layout {
    std::vector<Piece> stones, bullets, coins;
    Layout() {
        // The fixed seed gives the same layout on each run. The draws inside the braces below
        // happen left to right, so reordering fields or loops changes every later piece.
        std::mt19937 rng(7);
        auto uniform = [&](float a, float b) { return std::uniform_real_distribution<float>(a, b)(rng); };
        for (int i = 0; i < stoneCount; ++i)
            stones.push_back({uniform(200, 880), uniform(700, 1500), uniform(80, 120),
                              (i % 2 ? 1 : -1) * uniform(100, 300)});
        // Six columns and twenty rows: bullet 119 has 119 % 6 = 5 and 119 / 6 = 19, so it starts
        // at x = 790, y = 1810.
        for (int i = 0; i < bulletCount; ++i)
            bullets.push_back({290.f + (i % 6) * 100.f, 100.f + (i / 6) * 90.f, 7.5f, 0});
        for (int i = 0; i < coinCount; ++i) coins.push_back({uniform(100, 980), uniform(200, 1800), 25, 0});
    }
};

// ---- The engine side -------------------------------------------------------------------

// Counts what its object hears; a bullet entering a stone's trigger is spent and drops.
struct Listener : px::BehaviourOf<Listener> {
    // Points at EngineSide::hits. object() sets it before any step, and the handlers dereference
    // it without a check.
    long long* hits = nullptr;
    bool bullet = false;
    void onCollision(const px::Contact&) override { ++*hits; }
    void onTrigger(px::Collider& other) override {
        ++*hits;
        // Only a bullet meeting a trigger goes on; a bullet touching a stone's solid circle is
        // just counted.
        if (!bullet || !other.isTrigger()) return;
        px::Transform& t = object().transform();
        px::Vec3 p = t.position();
        // A bullet spent at y = 1000 is moved to -900, so a second callback in the same step stops
        // here instead of dropping it to -2800. BareSide::spend() applies the same limit.
        if (p.y < 0) return;  // already spent this step (another of its shapes entered)
        t.setPosition({p.x, p.y - bulletDrop, 0});
        // Sets the whole velocity, so any sideways motion or slowing from a collision is gone when
        // the bullet comes up again.
        object().getComponent<px::Body>()->setVelocity({0, bulletSpeed});
    }
};

// Builds the scene through engine components and steps it as a game frame would. Listeners keep a
// pointer to this object's hits, so it has to stay where it was constructed.
class EngineSide {
public:
    // Ground, walls, stones, bullets, coins: BareSide creates its bodies in the same order.
    // Box2D's results depend on creation order, so a change here needs its twin there.
    explicit EngineSide(const Layout& layout) {
        // The boxes are placed by their centres: the ground's top lies at y = 0, and the walls'
        // inner faces at x = 0 and x = 1080.
        px::Collider& ground = wall({540, -50}, {1080, 100});
        wall({-50, 0}, {100, 4400});
        wall({1130, 0}, {100, 4400});
        for (const Piece& p : layout.stones) {
            auto& o = object("stone", p, {.mass = 5, .gravityScale = 240}, false);
            stones_.push_back(&o.addComponent<px::CircleCollider>(
                p.radius, px::ColliderSettings{.friction = 0, .bounciness = 1}));
            // The trigger reaches 15 px beyond the solid circle. It is not kept in stones_, so the
            // exclusions below leave it alone and it still meets bullets, coins and other stones.
            o.addComponent<px::CircleCollider>(p.radius + 15, px::ColliderSettings{.isTrigger = true});
            o.getComponent<px::Body>()->setVelocity({p.vx, 0});
        }
        for (const Piece& p : layout.bullets) {
            auto& o = object("bullet", p, {.mass = 1, .gravityScale = 0}, true);
            bullets_.push_back(&o.addComponent<px::CapsuleCollider>(Vec2{2 * p.radius, 35}));
            // 60000 / mass 1 * 0.02 s = 1200 px/s. With gravity scale 0 the bullet then keeps that
            // speed, so this number depends on both dt and the mass.
            o.getComponent<px::Body>()->addForce({0, 60000});  // for one step: 1200 px/s
        }
        for (const Piece& p : layout.coins) {
            auto& o = object("coin", p, {.mass = 1, .gravityScale = 100}, false);
            coins_.push_back(
                &o.addComponent<px::CircleCollider>(p.radius, px::ColliderSettings{.bounciness = 0.5f}));
        }
        for (auto* a : stones_)
            for (auto* b : stones_) physics_.ignoreCollision(*a, *b);  // stones never meet
        // A dropped bullet reappears below the ground and has to rise through it.
        for (auto* b : bullets_) physics_.ignoreCollision(*b, ground);
    }

    // Runs frames of one step each; the coins' exclusions are timed on their own.
    void advance(int steps, double& exclusionSeconds) {
        for (int s = 0; s < steps; ++s) {
            auto t0 = std::chrono::steady_clock::now();
            // Runs before the step so that the exclusions hold for the contacts it makes. This
            // time is also part of the whole batch that main() measures.
            excludeEveryFrame();
            exclusionSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
            physics_.fixedStep(dt);
            recycle();
        }
    }
    // kind is 0 for stones, 1 for bullets, 2 for coins, the same numbering as
    // BareSide::position().
    Vec2 position(int kind, int i) const { return list(kind)[i]->attachedBody()->position(); }
    std::size_t contactCount() { return static_cast<std::size_t>(physics_.box2d().GetContactCount()); }
    long long hits = 0;

private:
    const std::vector<px::Collider*>& list(int kind) const {
        return kind == 0 ? stones_ : kind == 1 ? bullets_ : coins_;
    }
    px::SceneObject& object(const char* name, const Piece& p, px::BodySettings settings, bool bullet) {
        auto& o = engine_.world().create(name, px::Space::Field);
        o.transform().setPosition({p.x, p.y, 0});
        o.addComponent<px::Body>(settings);
        auto& listener = o.addComponent<Listener>();
        listener.hits = &hits;
        listener.bullet = bullet;
        return o;
    }
    // Gets no Body and no Listener, so a contact with a wall is counted once, by the moving
    // object.
    px::Collider& wall(Vec2 centre, Vec2 size) {
        auto& o = engine_.world().create("wall", px::Space::Field);
        o.transform().setPosition({centre.x, centre.y, 0});
        return o.addComponent<px::BoxCollider>(size, px::ColliderSettings{.friction = 0, .bounciness = 1});
    }
    // What the game's coins do every frame: pass through every bullet, stone and coin.
    void excludeEveryFrame() {
        for (px::Collider* coin : coins_) {
            for (px::Collider* b : bullets_) physics_.ignoreCollision(*coin, *b);
            for (px::Collider* s : stones_) physics_.ignoreCollision(*coin, *s);
            for (px::Collider* c : coins_) physics_.ignoreCollision(*coin, *c);
        }
    }
    // Runs after the step. A bullet at y = 1960 goes to 60 and keeps its x; one just spent is
    // already far below bulletTop and is skipped.
    void recycle() {
        ++step_;
        for (px::Collider* b : bullets_) {
            px::Transform& t = b->object().transform();
            px::Vec3 p = t.position();
            if (p.y <= bulletTop) continue;
            t.setPosition({p.x, p.y - bulletDrop, 0});
            b->attachedBody()->setVelocity({0, bulletSpeed});
        }
        // Any non-zero remainder returns, so the throw happens after steps 75, 150 and so on,
        // counting the warm-up steps.
        if (step_ % kickEvery) return;
        for (int i = 0; i < coinCount; ++i) coins_[i]->attachedBody()->setVelocity(kick(i));
    }

    // Declared before physics_, which is built from it and must be destroyed first.
    px::Engine engine_;
    px::PhysicsWorld physics_{engine_};
    std::vector<px::Collider*> stones_, bullets_, coins_;
    long long step_ = 0;
};

// ---- The bare Box2D side ---------------------------------------------------------------

class BareSide {
public:
    explicit BareSide(const Layout& layout) {
        // The world keeps these two addresses, so a BareSide must not be copied or moved once
        // built.
        world_.SetContactFilter(&filter_);
        world_.SetContactListener(&listener_);
        std::uint32_t ground = wall({5.4f, -0.5f}, {10.8f, 1});
        wall({-0.5f, 0}, {1, 44});
        wall({11.3f, 0}, {1, 44});
        // Ids are handed out in creation order: walls 1 to 3, stones 4 to 25 (solid circle, then
        // trigger), bullets 26 to 145, coins 146 to 185. The range tests in handled() and spend()
        // rely on it.
        lastWall_ = nextId_ - 1;
        for (const Piece& p : layout.stones) {
            b2Body* b = body(p, 240);
            stones_.push_back(circle(b, p.radius / 100, false, 0, 1));
            triggers_.insert(circle(b, (p.radius + 15) / 100, true, 0.4f, 0));
            // Comes after the last fixture, because adding a fixture with density makes Box2D
            // recompute the mass and would undo this.
            setMass(b, 5);
            b->SetLinearVelocity({p.vx / 100, 0});
        }
        firstBullet_ = nextId_;
        for (const Piece& p : layout.bullets) {
            b2Body* b = body(p, 0);
            // All three shapes of the capsule share one id, so a single pair excludes the whole
            // bullet and any of its shapes can spend it.
            std::uint32_t id = nextId_++;
            float straight = 35 - 2 * p.radius;  // the capsule: a box between two caps
            b2PolygonShape box;
            // SetAsBox takes half extents in metres, hence the 200: a 15 by 20 px box becomes
            // 0.075 by 0.1.
            box.SetAsBox(2 * p.radius / 200, straight / 200, {0, 0}, 0);
            fixture(b, box, id, false, 0.4f, 0);
            circle(b, p.radius / 100, false, 0.4f, 0, px::toMetres({0, straight / 2}), id);
            circle(b, p.radius / 100, false, 0.4f, 0, px::toMetres({0, -straight / 2}), id);
            setMass(b, 1);
            b->ApplyForceToCenter({0, 600}, true);
            bullets_.push_back(b);
        }
        targets_.resize(bullets_.size());
        for (const Piece& p : layout.coins) {
            b2Body* b = body(p, 100);
            coinIds_.push_back(circle(b, p.radius / 100, false, 0.4f, 0.5f));
            setMass(b, 1);
            coins_.push_back(b);
        }
        for (auto a : stones_)
            for (auto b : stones_) pair(a, b);
        for (std::uint32_t b = firstBullet_; b < firstBullet_ + bulletCount; ++b) pair(b, ground);
        // Entered once, as the filter keeps its pairs. The engine side repeats its calls before
        // each step, and that difference is part of what the ratio shows.
        for (auto c : coinIds_) {
            for (std::uint32_t b = firstBullet_; b < firstBullet_ + bulletCount; ++b) pair(c, b);
            for (auto s : stones_) pair(c, s);
            for (auto o : coinIds_) pair(c, o);
        }
    }

    void advance(int steps) {
        for (int s = 0; s < steps; ++s) {
            // Drops decided after the previous step take effect here, as the engine side's moved
            // transforms do.
            teleport();
            world_.Step(dt, 8, 3);
            // Contacts are handled after Step() because Box2D locks the world during its
            // callbacks. Each one counts once for either party that has a handler: bullet and
            // trigger give 2, stone and wall 1.
            for (auto [a, b] : listener_.began) {
                hits += handled(a) + handled(b);
                // Either fixture may be the trigger, so both orders are tried; spend() ignores ids
                // that are not bullets.
                if (triggers_.contains(b)) spend(a);
                if (triggers_.contains(a)) spend(b);
            }
            listener_.began.clear();
            recycle();
        }
    }
    Vec2 position(int kind, int i) const {
        // Stones go through stoneBodies_, since stones_ holds fixture ids on this side.
        const b2Body* b = kind == 1 ? bullets_[i] : kind == 2 ? coins_[i] : stoneBodies_[i];
        return px::toPixels(b->GetPosition());
    }
    std::size_t contactCount() const { return static_cast<std::size_t>(world_.GetContactCount()); }
    long long hits = 0;

private:
    struct Filter : b2ContactFilter {
        std::unordered_set<std::uint64_t> pairs;
        // Replaces Box2D's default test, so category and mask bits play no part; only the listed
        // pairs are kept apart.
        bool ShouldCollide(b2Fixture* a, b2Fixture* b) override {
            return !pairs.contains(key(a->GetUserData().pointer, b->GetUserData().pointer));
        }
    };
    struct Recorder : b2ContactListener {
        std::vector<std::pair<std::uintptr_t, std::uintptr_t>> began;
        void BeginContact(b2Contact* c) override {
            began.emplace_back(c->GetFixtureA()->GetUserData().pointer,
                               c->GetFixtureB()->GetUserData().pointer);
        }
    };
    static std::uint64_t key(std::uint64_t a, std::uint64_t b) {
        // The smaller id goes in the upper half, so (26, 1) and (1, 26) give the same key. Ids
        // must fit in 32 bits.
        return a < b ? (a << 32) | b : (b << 32) | a;
    }
    void pair(std::uint32_t a, std::uint32_t b) {
        // The loops that call this also pair items with themselves; those are dropped here.
        if (a != b) filter_.pairs.insert(key(a, b));
    }
    int handled(std::uintptr_t id) const { return id > lastWall_ ? 1 : 0; }  // walls have no handler

    b2Body* body(const Piece& p, float gravityScale) {
        b2BodyDef def;
        def.type = b2_dynamicBody;
        def.position = px::toMetres({p.x, p.y});
        def.gravityScale = gravityScale;
        def.angularDamping = 0.05f;
        b2Body* b = world_.CreateBody(&def);
        // The gravity scale doubles as the mark of a stone: 240 must match the value the
        // constructor passes for stones, and no other piece may use it.
        if (gravityScale == 240) stoneBodies_.push_back(b);
        return b;
    }
    std::uint32_t wall(b2Vec2 centre, b2Vec2 size) {
        b2BodyDef def;
        // The type stays at Box2D's default, static. Centre and size are in metres here, not
        // pixels.
        def.position = centre;
        b2PolygonShape box;
        box.SetAsBox(size.x / 2, size.y / 2, {0, 0}, 0);
        std::uint32_t id = nextId_++;
        fixture(world_.CreateBody(&def), box, id, false, 0, 1);
        return id;
    }
    std::uint32_t circle(b2Body* b, float radius, bool sensor, float friction, float restitution,
                         b2Vec2 at = {0, 0}, std::uint32_t id = 0) {
        b2CircleShape shape;
        shape.m_p = at;
        shape.m_radius = radius;
        // 0 means "take a new id", which works because nextId_ starts at 1. Bullet caps pass their
        // capsule's id instead.
        if (id == 0) id = nextId_++;
        fixture(b, shape, id, sensor, friction, restitution);
        return id;
    }
    static void fixture(b2Body* b, const b2Shape& shape, std::uint32_t id, bool sensor, float friction,
                        float restitution) {
        b2FixtureDef def;
        // CreateFixture clones the shape, so callers may pass a local one.
        def.shape = &shape;
        def.isSensor = sensor;
        // Solid shapes need some density so that setMass() has a mass to scale; a sensor adds
        // none.
        def.density = sensor ? 0 : 1;
        def.friction = friction;
        def.restitution = restitution;
        def.userData.pointer = id;
        b->CreateFixture(&def);
    }
    static void setMass(b2Body* b, float mass) {
        b2MassData data;
        b->GetMassData(&data);
        // Scales the inertia with the mass, keeping the shape's distribution. A stone of 1 m
        // radius weighs about 3.14 at density 1, so mass 5 multiplies its inertia by about 1.59.
        // The old mass must not be zero.
        data.I *= mass / data.mass;
        data.mass = mass;
        b->SetMassData(&data);
    }
    // Where bullet i is headed before the next step (pixels), like a moved transform.
    Vec2 placeOf(std::size_t i) const {
        // A pending target wins over the body's position, so a bullet already spent in this step
        // is not dropped again by spend() or recycle().
        return targets_[i] ? *targets_[i] : px::toPixels(bullets_[i]->GetPosition());
    }
    void drop(std::size_t i) {
        Vec2 p = placeOf(i);
        // Only the position waits for teleport(); the velocity changes at once.
        targets_[i] = Vec2{p.x, p.y - bulletDrop};
        bullets_[i]->SetLinearVelocity({0, bulletSpeed / 100});
    }
    void spend(std::uintptr_t id) {
        if (id < firstBullet_ || id >= firstBullet_ + bulletCount) return;
        std::size_t i = id - firstBullet_;
        if (placeOf(i).y >= 0) drop(i);
    }
    void recycle() {
        ++step_;
        for (std::size_t i = 0; i < bullets_.size(); ++i)
            if (placeOf(i).y > bulletTop) drop(i);
        if (step_ % kickEvery) return;
        for (int i = 0; i < coinCount; ++i) coins_[i]->SetLinearVelocity(px::toMetres(kick(i)));
    }
    void teleport() {
        for (std::size_t i = 0; i < bullets_.size(); ++i) {
            if (!targets_[i]) continue;
            b2Body* b = bullets_[i];
            // The angle passes through degrees and back in float, which can change its last bits,
            // so removing the conversions could alter the motion.
            b->SetTransform(px::toMetres(*targets_[i]), px::toRadians(px::toDegrees(b->GetAngle())));
            // SetTransform alone does not wake a sleeping body.
            b->SetAwake(true);
            // Cleared so that placeOf() follows the moving body again.
            targets_[i].reset();
        }
    }

    // Each body's gravity scale multiplies this: a stone's 240 gives about 23.5 m/s², or 2354
    // px/s².
    b2World world_{b2Vec2(0, -9.81f / 100)};
    Filter filter_;
    Recorder listener_;
    std::uint32_t nextId_ = 1, lastWall_ = 0, firstBullet_ = 0;
    std::vector<std::uint32_t> stones_, coinIds_;
    std::unordered_set<std::uintptr_t> triggers_;
    std::vector<b2Body*> stoneBodies_, bullets_, coins_;
    // One entry per bullet, in field pixels; empty when no move is pending.
    std::vector<std::optional<Vec2>> targets_;
    long long step_ = 0;
};

double median(std::vector<double> v) {
    // Sorts its own copy, so the caller's order survives. With an even count it takes the upper
    // middle, v[20] of 40; the list must not be empty.
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// Largest distance between the two sides' bodies, in field pixels.
float divergence(const EngineSide& engine, const BareSide& bare) {
    float worst = 0;
    // In the order of the kind numbers that position() takes.
    int counts[3] = {stoneCount, bulletCount, coinCount};
    for (int kind = 0; kind < 3; ++kind)
        for (int i = 0; i < counts[kind]; ++i) {
            Vec2 d = engine.position(kind, i) - bare.position(kind, i);
            worst = std::max(worst, d.length());
        }
    return worst;
}

}  // namespace

int main() {
    constexpr int batch = 100, rounds = 40, warmUp = 100;
    Layout layout;
    EngineSide engine(layout);
    BareSide bare(layout);
    double exclusionSeconds = 0;
    // Both sides run 100 untimed steps first; the exclusion time is then reset and the hits so far
    // are subtracted from the final figures.
    engine.advance(warmUp, exclusionSeconds);
    bare.advance(warmUp);
    exclusionSeconds = 0;

    using Clock = std::chrono::steady_clock;
    std::vector<double> enginePerStep, barePerStep;
    double contacts = 0;
    long long engineHits = engine.hits, bareHits = bare.hits;
    // Short alternating batches let a slow spell of the machine fall on both sides, and the median
    // then discounts the odd bad batch.
    for (int r = 0; r < rounds; ++r) {
        auto t0 = Clock::now();
        engine.advance(batch, exclusionSeconds);
        auto t1 = Clock::now();
        bare.advance(batch);
        auto t2 = Clock::now();
        enginePerStep.push_back(std::chrono::duration<double, std::micro>(t1 - t0).count() / batch);
        barePerStep.push_back(std::chrono::duration<double, std::micro>(t2 - t1).count() / batch);
        // Sampled once per batch, after the clock has been read, so it costs neither side
        // anything.
        contacts += static_cast<double>(bare.contactCount());
    }
    int steps = rounds * batch;
    double e = median(enginePerStep), b = median(barePerStep);
    // A mean over all 4000 measured steps, unlike the medians printed beside it.
    double exclusionMicros = exclusionSeconds * 1e6 / steps;
    std::printf("physics step: %d stones, %d bullets, %d coins; %d alternating batches of %d steps\n",
                stoneCount, bulletCount, coinCount, rounds, batch);
    std::printf("  engine PhysicsWorld : %8.1f us/step (median batch), of which exclusions %.1f us\n", e,
                exclusionMicros);
    std::printf("  bare Box2D          : %8.1f us/step (median batch)\n", b);
    std::printf("  ratio engine/bare   : %8.3f  (goal <= 1.2)\n", e / b);
    // Microseconds per frame turned into nanoseconds per call: 68.4 us over 6840 calls would print
    // 10.0 ns.
    std::printf("  exclusion calls     : %d per frame, %.1f ns each\n", exclusionsPerFrame,
                exclusionMicros * 1e3 / exclusionsPerFrame);
    std::printf(
        "  load                : %.0f Box2D contacts on average, %.1f callbacks/step (engine), %.1f (bare)\n",
        contacts / rounds, static_cast<double>(engine.hits - engineHits) / steps,
        static_cast<double>(bare.hits - bareHits) / steps);
    // Both sides have run 4100 steps by now, so their bodies can be compared one to one.
    std::printf("  same motion         : largest body distance engine vs bare %.3g px after %d steps\n",
                divergence(engine, bare), steps + warmUp);
    return 0;
}
