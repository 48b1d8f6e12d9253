// Bodies: forces, gravity scale, drag, transform sync, settings kept through cloning.
#include <box2d/box2d.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <functional>

#include "tests/physics/PhysicsFixture.h"

namespace physics_test {
namespace {

using px::Vec2;

// One row of the table behind ForceTest. Rows are filled by position, so the order of the fields
// matters; name becomes the suffix of the test's name and must be unique within the suite.
struct ForceCase {
    const char* name;
    // GoogleTest finds this by argument-dependent lookup and prints the case's name in failures;
    // without it a struct parameter is dumped as raw bytes.
    friend void PrintTo(const ForceCase& c, std::ostream* os) { *os << c.name; }
    float mass;
    float radius;  // the mass never depends on the collider's size
    Vec2 force;
    px::ForceMode mode;
};

class ForceTest : public PhysicsTest, public ::testing::WithParamInterface<ForceCase> {};

// Checks both modes with one formula each. A force adds F·dt/m over one step: BulletLaunch gives
// 60000 · 0.02 / 1 = 1200. An impulse adds J/m with no time factor: (100, -50) on 2 kg gives (50,
// -25).
TEST_P(ForceTest, ChangesVelocityByForceTimesStepOverMassOrImpulseOverMass) {
    const ForceCase& c = GetParam();
    // With no gravity, the force under test is the one thing that changes the velocity, so the
    // results can be compared directly.
    auto& o = ball("ball", {500, 500}, c.radius, {.mass = c.mass, .gravityScale = 0});
    px::Body& b = body(o);
    b.addForce(c.force, c.mode);
    bool impulse = c.mode == px::ForceMode::Impulse;
    Vec2 expected = impulse ? c.force / c.mass : c.force * step / c.mass;

    // Read before any step runs: an impulse must already show in the velocity, while a force waits
    // for the next step and still reads as zero.
    Vec2 before = b.velocity();
    EXPECT_NEAR(before.x, impulse ? expected.x : 0, 1e-3);
    EXPECT_NEAR(before.y, impulse ? expected.y : 0, 1e-3);
    steps(1);
    // The tolerance grows with the value, and the fixed 1e-3 keeps it usable where the expected
    // component is zero. At 1200 it allows about 1.2.
    EXPECT_NEAR(b.velocity().x, expected.x, 1e-3 * std::fabs(expected.x) + 1e-3);
    EXPECT_NEAR(b.velocity().y, expected.y, 1e-3 * std::fabs(expected.y) + 1e-3);
    steps(3);  // a force acts for one step only
    EXPECT_NEAR(b.velocity().x, expected.x, 1e-3 * std::fabs(expected.x) + 1e-3);
    EXPECT_NEAR(b.velocity().y, expected.y, 1e-3 * std::fabs(expected.y) + 1e-3);
    // Four steps have run in all, and the new velocity moves the ball from the first of them,
    // since Box2D updates velocity before position. HeavyBigBall gains 100000 · 0.02 / 4 = 500, so
    // it ends at 500 + 500 · 0.08 = 540.
    EXPECT_NEAR(o.transform().position().x, 500 + expected.x * step * 4, 0.05f);
}

INSTANTIATE_TEST_SUITE_P(Modes, ForceTest,
                         ::testing::Values(ForceCase{"BulletLaunch", 1, 8, {0, 60000}, px::ForceMode::Force},
                                           ForceCase{
                                               "HeavyBigBall", 4, 120, {100000, 0}, px::ForceMode::Force},
                                           ForceCase{"SideNudge", 0.5f, 20, {-300, 0}, px::ForceMode::Force},
                                           ForceCase{"Impulse", 2, 40, {100, -50}, px::ForceMode::Impulse}),
                         [](const auto& info) { return std::string(info.param.name); });

// One row for MotionTest: the two settings that shape the motion and how many fixed steps to
// compare. Filled by position, like ForceCase.
struct MotionCase {
    const char* name;
    friend void PrintTo(const MotionCase& c, std::ostream* os) { *os << c.name; }
    float gravityScale;
    float drag;
    int steps;
};

class MotionTest : public PhysicsTest, public ::testing::WithParamInterface<MotionCase> {};

// Runs the same integration by hand in double precision and compares the end state with the
// body's. A closed formula for free fall would not match, because the result depends on the step
// size.
TEST_P(MotionTest, GravityScaleAndDragFollowBox2DsIntegration) {
    const MotionCase& c = GetParam();
    auto& o = ball("ball", {0, 0}, 20, {.gravityScale = c.gravityScale, .drag = c.drag});
    px::Body& b = body(o);
    b.setVelocity({400, 0});
    // Box2D per step: v += dt·g·scale, then v *= 1 / (1 + dt·drag); x += dt·v.
    double vx = 400, vy = 0, x = 0, yy = 0;
    // The order inside the loop is part of what is checked: gravity, then drag, then the move with
    // the new velocity. For HeavyDrag the first step gives vx = 400 / (1 + 0.02 · 5) = 363.6 and x
    // = 7.27; moving before the drag would give 8.
    for (int i = 0; i < c.steps; ++i) {
        vy -= step * 9.81 * c.gravityScale;
        vx /= 1 + step * c.drag;
        vy /= 1 + step * c.drag;
        x += step * vx;
        yy += step * vy;
    }
    steps(c.steps);
    EXPECT_NEAR(b.velocity().x, vx, 1e-3 * std::fabs(vx) + 1e-3);
    EXPECT_NEAR(b.velocity().y, vy, 1e-3 * std::fabs(vy) + 1e-3);
    EXPECT_NEAR(o.transform().position().x, x, 0.05);
    // Rounding in the body's float position builds up with the distance fallen, so the long falls
    // at scale 240 get a margin in proportion.
    EXPECT_NEAR(o.transform().position().y, yy, 0.05 + 1e-4 * std::fabs(yy));
}

INSTANTIATE_TEST_SUITE_P(Cases, MotionTest,
                         ::testing::Values(MotionCase{"NoGravity", 0, 0, 10},
                                           MotionCase{"UnitGravity", 1, 0, 25},
                                           MotionCase{"BigStone", 240, 0, 20},
                                           MotionCase{"FirstRise", 240, 0.2f, 30},
                                           MotionCase{"HeavyDrag", 1, 5, 15}),
                         [](const auto& info) { return std::string(info.param.name); });

// Ties engine frames to physics steps: 6 frames of 1/60 s hold five steps of 0.02 s, so the speed
// is 9.81 · 10 · 0.02 · 5 = 9.81 downwards.
TEST_F(PhysicsTest, EngineFramesRunFixedStepsOfGameTime) {
    EXPECT_EQ(px::PhysicsWorld::of(engine), &physics);
    auto& o = ball("ball", {0, 1000}, 20, {.gravityScale = 10});
    for (int i = 0; i < 6; ++i) engine.frame(1 / 60.f);  // 0.1 s: five steps
    EXPECT_NEAR(body(o).velocity().y, -9.81f * 10 * step * 5, 1e-3);
    // With game time stopped, the frames add nothing to be stepped, so the velocity must stay
    // exactly where the first six frames left it.
    engine.time().timeScale = 0;
    for (int i = 0; i < 6; ++i) engine.frame(1 / 60.f);
    EXPECT_NEAR(body(o).velocity().y, -9.81f * 10 * step * 5, 1e-3);
}

// Covers a body on a root object and one under a turned parent. Both are moved through transforms
// between two steps, and the next step must start from the new place.
TEST_F(PhysicsTest, MovedObjectsTeleportTheirBodies) {
    auto& holder = world().create("holder", px::Space::Field);
    holder.transform().setPosition({100, 100, 0});
    holder.transform().setRotation(90);
    auto& child = world().create("child", holder);
    child.addComponent<px::Body>(px::BodySettings{.gravityScale = 0});
    child.addComponent<px::CircleCollider>(10.f);
    auto& root = ball("root", {0, 0}, 10, {.gravityScale = 0});
    body(root).setVelocity({100, 0});
    body(child).setVelocity({100, 0});
    steps(1);

    // This replaces the 2 units gained in the first step, so the root ends at 300 + 100 · 0.02 =
    // 302. The z of 7 has no counterpart in the 2D simulation and must survive the write-back.
    root.transform().setPosition({300, 300, 7});
    holder.transform().setPosition({600, 100, 0});  // moves the child's world position
    steps(1);

    EXPECT_NEAR(root.transform().position().x, 302, 1e-3);
    EXPECT_NEAR(root.transform().position().y, 300, 1e-3);
    EXPECT_EQ(root.transform().position().z, 7);
    EXPECT_NEAR(body(root).velocity().x, 100, 1e-3);  // a teleport keeps the velocity
    px::Vec3 placed = child.transform().position();
    EXPECT_NEAR(placed.x, 604, 1e-3);  // 102 + 500 from the parent's move, + 2 from the step
    EXPECT_NEAR(placed.y, 100, 1e-3);
    // The child has drifted 4 units along world x from its parent. Undoing the parent's 90° turn
    // maps the offset (4, 0) to (0, -4), which shows that the write-back converts world to local.
    EXPECT_NEAR(child.transform().localPosition().y, -4, 1e-3);  // under a parent turned 90°
}

// A body deep in a hierarchy is teleported by a change of any transform above it, however the
// change is made, also after steps in which nothing moved.
TEST_F(PhysicsTest, AChangeAnywhereAboveABodyTeleportsIt) {
    // One way of changing the hierarchy. Each apply receives all three objects and uses those it
    // needs; what labels the failures.
    struct Change {
        const char* what;
        std::function<void(px::SceneObject& grand, px::SceneObject& parent, px::SceneObject& other)> apply;
    };
    const Change changes[] = {
        {"grand moved",
         [](auto& g, auto&, auto&) {
             // The child's offsets add up to (30, 5) below grand, so this puts it at (80, 85).
             g.transform().setLocalPosition({50, 80, 0});
         }},
        {"grand placed",
         [](auto& g, auto&, auto&) {
             g.transform().setPosition({-40, 10, 0});
         }},
        {"grand turned", [](auto& g, auto&, auto&) { g.transform().rotate(30); }},
        {"grand turned to", [](auto& g, auto&, auto&) { g.transform().setRotation(-70); }},
        {"grand scaled",
         [](auto& g, auto&, auto&) {
             // Scaling grand stretches the offsets below it: the child goes from (30, 5) to (60,
             // 10) although no position was set.
             g.transform().setLocalScale({2, 2});
         }},
        {"parent moved",
         [](auto&, auto& p, auto&) {
             p.transform().setLocalPosition({0, 30, 0});
         }},
        {"parent moved to another root", [](auto&, auto& p, auto& o) { p.transform().setParent(&o, false); }},
    };
    for (const Change& change : changes) {
        px::SceneObject& grand = world().create("grand", px::Space::Field);
        px::SceneObject& parent = world().create("parent", grand);
        px::SceneObject& other = world().create("other", px::Space::Field);
        other.transform().setPosition({400, 400, 0});
        parent.transform().setLocalPosition({20, 0, 0});
        px::SceneObject& child = world().create("child", parent);
        child.transform().setLocalPosition({10, 5, 0});
        child.addComponent<px::Body>(px::BodySettings{.gravityScale = 0});
        child.addComponent<px::CircleCollider>(5.f);
        steps(3);  // still: physics has seen this place
        change.apply(grand, parent, other);
        // Must be read before the step. The step writes the body's place back into the transform,
        // so a later reading would agree with the body even if the change had been lost.
        Vec2 expected = child.transform().position().xy();
        steps(1);
        EXPECT_NEAR(body(child).position().x, expected.x, 1e-3) << change.what;
        EXPECT_NEAR(body(child).position().y, expected.y, 1e-3) << change.what;
        EXPECT_NEAR(child.transform().position().x, expected.x, 1e-3) << change.what;
        world().destroyAll();
    }
}

// A body under a root parent with no turn (the play field's canvas) is written back and read
// without the transform walks: its object must end where setPosition would have put it, to the
// bit, and a move made through the transform must teleport it to position(), whatever the
// parent's shift, scale and depth.
TEST_F(PhysicsTest, BodiesUnderAnUnturnedRootAreWrittenAsSetPositionWould) {
    // One placement of the root parent. The rows cover plain, shifted, scaled and flattened
    // parents, and a turned one for comparison.
    struct Parent {
        const char* what;
        px::Vec3 position;
        Vec2 scale;
        float rotation;
    };
    const Parent parents[] = {
        {"at the origin", {0, 0, 0}, {1, 1}, 0},
        {"at negative zeros", {-0.f, -0.f, -0.f}, {1, 1}, -0.f},
        {"shifted and scaled", {540.25f, 960.5f, 3}, {0.7407f, 0.7407f}, 0},
        {"squashed flat", {10, 20, -2}, {0, 1.5f}, 0},
        {"turned (the general path)", {100, 50, 0}, {2, 2}, 30},
    };
    for (const Parent& c : parents) {
        SCOPED_TRACE(c.what);
        px::SceneObject& root = world().create("root", px::Space::Field);
        root.transform().setLocalPosition(c.position);
        root.transform().setLocalScale(c.scale);
        root.transform().setLocalRotation(c.rotation);
        px::SceneObject& child = world().create("child", root);
        child.transform().setLocalPosition({13.3f, -7.1f, 0.3f});
        child.addComponent<px::Body>(px::BodySettings{.gravityScale = 0});
        child.addComponent<px::CircleCollider>(5.f);
        // Uneven values move the body by about (0.754, -1.826) a step, so a different order of
        // float operations has a chance to show in the last bits.
        body(child).setVelocity({37.7f, -91.3f});
        // The twin has no body, so nothing but setPosition moves it. It starts from the child's
        // local position and is given the body's position after each step, which makes it the
        // reference for the write-back.
        px::SceneObject& twin = world().create("twin", root);  // set the general way
        twin.transform().setLocalPosition(child.transform().localPosition());
        for (int i = 0; i < 3; ++i) {
            steps(1);
            twin.transform().setPosition(
                {body(child).position().x, body(child).position().y, twin.transform().positionZ()});
            px::Vec3 mine = child.transform().localPosition(), theirs = twin.transform().localPosition();
            // Comparing bits tells -0 from 0, which are equal as floats, and accepts matching NaN
            // patterns, which are not.
            EXPECT_EQ(std::bit_cast<std::uint32_t>(mine.x), std::bit_cast<std::uint32_t>(theirs.x));
            EXPECT_EQ(std::bit_cast<std::uint32_t>(mine.y), std::bit_cast<std::uint32_t>(theirs.y));
            EXPECT_EQ(std::bit_cast<std::uint32_t>(mine.z), std::bit_cast<std::uint32_t>(theirs.z));
        }
        // A zero x scale maps every local x to the same world x, so a local move along x cannot be
        // seen there. For the parent scaled by 0.7407 the move leads to about (525.44, 993.83).
        if (c.scale.x != 0) {
            child.transform().setLocalPosition({-20, 45, 0});
            Vec2 expected = child.transform().position().xy();
            // The speed given earlier would carry the body away from the expected point during the
            // step.
            body(child).setVelocity({0, 0});
            steps(1);
            EXPECT_NEAR(body(child).position().x, expected.x, 1e-3);
            EXPECT_NEAR(body(child).position().y, expected.y, 1e-3);
        }
        world().destroyAll();
    }
}

// The paddle is 20 high, so centred at 90 its top is at 100 and the ball of radius 20 rests at
// 120. In Box2D a kinematic body is moved by its velocity and not by gravity or contacts, so the
// ball's weight does not push it down.
TEST_F(PhysicsTest, KinematicBodyFollowsItsTransformAndItsVelocity) {
    auto& paddle = world().create("paddle", px::Space::Field);
    paddle.addComponent<px::Body>(px::BodySettings{.type = px::BodyType::Kinematic});
    paddle.addComponent<px::BoxCollider>(Vec2{200, 20});
    auto& ballObj = ball("ball", {500, 121}, 20);
    paddle.transform().setPosition({500, 90, 0});  // under the ball: top edge at 100
    steps(30);
    EXPECT_NEAR(y(ballObj), 120, 2.5);  // the kinematic paddle carries it, gravity or not

    body(paddle).setVelocity({0, 100});
    steps(10);
    // Ten steps at 100 units/s lift the paddle by 20, to 110, and the ball it carries to about
    // 140. The ball gets a wider margin because it is moved through the contact.
    EXPECT_NEAR(y(paddle), 90 + 100 * step * 10, 1e-3);
    EXPECT_NEAR(y(ballObj), 120 + 100 * step * 10, 2.5);
}

TEST_F(PhysicsTest, MovedStaticColliderIsMetWhereItNowStands) {
    auto& floorObj = floor("floor", 100);
    auto& ballObj = ball("ball", {800, 460});
    // Lets physics take in the floor at its first place, so the move that follows has to update a
    // collider already in the simulation.
    steps(1);
    floorObj.transform().setPosition({800, 300, 0});  // top edge now at 350
    steps(60);
    // The new top edge at 350 plus the radius of 20 gives 370. Had the collider stayed behind, the
    // ball would fall past this height.
    EXPECT_NEAR(y(ballObj), 370, 1.5);
}

TEST_F(PhysicsTest, RotationIsWrittenUnlessFixed) {
    auto& spinning = ball("spinning", {0, 0}, 20, {.gravityScale = 0, .angularDrag = 0});
    auto& fixed = ball("fixed", {300, 0}, 20, {.gravityScale = 0, .fixedRotation = true});
    body(spinning).setAngularVelocity(90);
    body(fixed).setAngularVelocity(90);
    fixed.transform().setRotation(10);
    steps(10);
    // 90° a second over 10 steps of 0.02 s is 18°, with angular drag off so that the rate holds.
    // The fixed ball was asked for the same spin and must keep the 10° set through its transform.
    EXPECT_NEAR(spinning.transform().rotation(), 18, 1e-3);
    EXPECT_NEAR(body(spinning).angularVelocity(), 90, 1e-3);
    EXPECT_FLOAT_EQ(fixed.transform().rotation(), 10);
}

TEST_F(PhysicsTest, SettingsBeforeLiveAreKeptAndCopiedByClones) {
    auto& proto = world().createTemplate("proto", px::Space::Field);
    auto& protoBody = proto.addComponent<px::Body>(px::BodySettings{.mass = 2, .gravityScale = 0, .drag = 0});
    auto& protoShape = proto.addComponent<px::CircleCollider>(15.f, px::ColliderSettings{.bounciness = 0.5f});
    // The template is not simulated, so these calls have no Box2D body to act on. The component
    // must hold the values itself and hand them to the clone, including the drag of 0.5 set over
    // the initial 0.
    protoBody.setVelocity({100, 0});
    protoBody.setDrag(0.5f);

    auto& copy = world().clone(proto, {500, 500, 0});
    px::Body& b = body(copy);
    auto& shape = *copy.getComponent<px::CircleCollider>();
    EXPECT_FALSE(protoBody.simulated());
    ASSERT_TRUE(b.simulated());
    EXPECT_TRUE(shape.inContact());
    EXPECT_NE(shape.id(), protoShape.id());
    EXPECT_EQ(shape.radius(), 15);
    EXPECT_EQ(shape.bounciness(), 0.5f);
    EXPECT_EQ(b.drag(), 0.5f);
    EXPECT_NEAR(b.velocity().x, 100, 1e-3);
    b.addForce({50, 0}, px::ForceMode::Impulse);
    // The impulse adds 50 / 2 = 25 to the copied 100. The step then applies the copied drag: 125 /
    // (1 + 0.02 · 0.5) = 123.76.
    EXPECT_NEAR(b.velocity().x, 125, 1e-3);  // the template's 2 kg
    steps(1);
    EXPECT_NEAR(b.velocity().x, 125 / (1 + step * 0.5f), 1e-3);
}

// The Box2D mass is the body's setting once a frame ends, however its colliders joined: with
// the body, after it went live, or on a child (a compound body); a frame too short for a step
// still settles it, and an impulse in between already sees it.
TEST_F(PhysicsTest, MassIsTheSettingOnceTheFrameEndsHoweverCollidersJoin) {
    auto& proto = world().createTemplate("proto", px::Space::Field);
    proto.addComponent<px::Body>(px::BodySettings{.mass = 3, .gravityScale = 0});
    proto.addComponent<px::CircleCollider>(15.f);
    auto& copy = world().clone(proto, {100, 100, 0});
    copy.addComponent<px::CapsuleCollider>(Vec2{20, 60});
    auto& part = world().create("part", copy);
    part.transform().setLocalPosition({40, 0, 0});
    // The part has no Body of its own, so its box joins the body of the object above it, which
    // keeps the count at one.
    part.addComponent<px::BoxCollider>(Vec2{30, 30});
    ASSERT_EQ(physics.box2d().GetBodyCount(), 1);
    // The list's head is the clone's body because the count of one was asserted just before. The
    // reference is used to the end of the test, so later colliders must join this same b2Body.
    const b2Body& made = *physics.box2d().GetBodyList();
    int fixtures = 0;
    for (const b2Fixture* f = made.GetFixtureList(); f; f = f->GetNext()) ++fixtures;
    EXPECT_EQ(fixtures, 5);  // circle, the capsule's three pieces, box

    engine.frame(step / 4);  // no fixed step runs
    EXPECT_NEAR(made.GetMass(), 3, 1e-5);
    // Box2D recomputes a body's mass when a fixture with density is added. The impulse comes
    // before any frame could settle that, and 30 / 3 = 10 shows it already used the set mass.
    part.addComponent<px::CircleCollider>(10.f);
    body(copy).addForce({30, 0}, px::ForceMode::Impulse);
    EXPECT_NEAR(body(copy).velocity().x, 10, 1e-3);
    EXPECT_NEAR(made.GetMass(), 3, 1e-5);
}

// Five steps at 50 units/s cover 5 units, five while disabled cover none, and five more after
// enabling reach 10. The last distance also proves that the velocity outlived the pause.
TEST_F(PhysicsTest, DisabledBodyStopsWithItsCollidersAndResumes) {
    auto& o = ball("ball", {0, 0}, 20, {.gravityScale = 0});
    body(o).setVelocity({50, 0});
    steps(5);
    body(o).setEnabled(false);
    EXPECT_FALSE(body(o).simulated());
    EXPECT_FALSE(collider(o).inContact());
    EXPECT_EQ(physics.bodyCount(), 0u);
    steps(5);
    EXPECT_NEAR(o.transform().position().x, 5, 1e-3);

    body(o).setEnabled(true);
    EXPECT_TRUE(collider(o).inContact());
    // The point lies 15 above the centre at (5, 0), inside the radius of 20. It is found before
    // any step has run, so enabling alone puts the collider back into queries.
    EXPECT_EQ(physics.overlapPoint({5, 15}), &collider(o));
    steps(5);
    EXPECT_NEAR(o.transform().position().x, 10, 1e-3);
}

// Takes the physics world away while the engine and its objects live on, using a second engine so
// that the fixture's own pair is left alone.
TEST_F(PhysicsTest, ComponentsOutlivingTheWorldStayInert) {
    auto engine2 = std::make_unique<px::Engine>();
    auto physics2 = std::make_unique<px::PhysicsWorld>(*engine2);
    auto& o = engine2->world().create("ball", px::Space::Field);
    o.addComponent<px::Body>();
    o.addComponent<px::CircleCollider>(10.f);
    auto& other = engine2->world().create("other", px::Space::Field);
    other.addComponent<px::CircleCollider>(10.f);
    // Leaves the two colliders paired when the world goes, so its teardown has to deal with a pair
    // whose members both outlive it.
    physics2->ignoreCollision(*o.getComponent<px::Collider>(), *other.getComponent<px::Collider>());
    physics2.reset();

    EXPECT_EQ(px::PhysicsWorld::of(*engine2), nullptr);
    EXPECT_FALSE(o.getComponent<px::Body>()->simulated());
    // Switching the object off and on runs its components through leaving and joining with no
    // world to leave or join. The frame after it must likewise pass without physics.
    o.setActive(false);
    o.setActive(true);
    engine2->frame(step);
    engine2.reset();  // destroys the objects after their world
}

}  // namespace
}  // namespace physics_test
