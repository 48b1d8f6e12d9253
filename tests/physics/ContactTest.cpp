// Contacts and triggers: gathered during the step, dispatched after it to both sides.
#include <box2d/box2d.h>

#include "tests/physics/PhysicsFixture.h"

namespace physics_test {
namespace {

using px::Vec2;

TEST_F(PhysicsTest, LandingIsReportedOnceToBothSidesAfterTheStep) {
    auto& floorObj = floor("floor", 100);
    auto& ballObj = ball("ball", {500, 160});
    Recorder& onBall = record(ballObj);
    Recorder& onFloor = record(floorObj);
    // Starts as true so that a handler that is not called fails the check as well.
    bool lockedInHandler = true;
    // Box2D is locked while it steps, and bodies cannot be created or destroyed then. Reading
    // false here shows that the handler runs once the step is over.
    onBall.onContact = [&](Recorder&, const px::Contact&) { lockedInHandler = physics.box2d().IsLocked(); };

    steps(60);  // lands, then rests: a resting contact is not a new one

    // The size is asserted, not just expected, because the first element is read below.
    ASSERT_EQ(onBall.contacts.size(), 1u);
    ASSERT_EQ(onFloor.contacts.size(), 1u);
    EXPECT_FALSE(lockedInHandler);
    const px::Contact& b = onBall.contacts[0];
    EXPECT_EQ(b.other, &floorObj);
    EXPECT_EQ(b.otherCollider, &collider(floorObj));
    EXPECT_EQ(b.thisCollider, &collider(ballObj));
    EXPECT_NEAR(b.normal.x, 0, 1e-4);
    EXPECT_NEAR(b.normal.y, -1, 1e-4);  // from the ball toward the floor
    EXPECT_NEAR(b.point.y, 100, 2);
    EXPECT_NEAR(b.point.x, 500, 0.5);
    // The relative velocity is the other object's minus this one's. The floor stands still, so a
    // ball falling at -v sees it come up at +v.
    EXPECT_GT(b.relativeVelocity.y, 100);  // the floor rises toward the falling ball

    const px::Contact& f = onFloor.contacts[0];
    EXPECT_EQ(f.other, &ballObj);
    EXPECT_EQ(f.thisCollider, &collider(floorObj));
    EXPECT_NEAR(f.normal.y, 1, 1e-4);
    // The floor's view of the same event mirrors the ball's: normal and relative velocity change
    // sign and the two colliders swap roles.
    EXPECT_FLOAT_EQ(f.relativeVelocity.y, -b.relativeVelocity.y);
    EXPECT_NEAR(y(ballObj), 120, 1.5);
}

// A trigger on either side reports to both objects and never pushes.
struct TriggerCase {
    const char* name;
    friend void PrintTo(const TriggerCase& c, std::ostream* os) { *os << c.name; }
    // The ball gets the opposite value, so exactly one collider of the pair is a trigger in each
    // case.
    bool floorIsTrigger;
};

class TriggerTest : public PhysicsTest, public ::testing::WithParamInterface<TriggerCase> {};

TEST_P(TriggerTest, ReportsBothSidesWithTheOtherColliderAndPassesThrough) {
    auto& floorObj = floor("area", 100, {.isTrigger = GetParam().floorIsTrigger});
    auto& ballObj = world().create("ball", px::Space::Field);
    ballObj.transform().setPosition({500, 160, 0});
    ballObj.addComponent<px::Body>(px::BodySettings{.gravityScale = fallScale});
    auto& ballShape = ballObj.addComponent<px::CircleCollider>(
        20.f, px::ColliderSettings{.isTrigger = !GetParam().floorIsTrigger});
    Recorder& onBall = record(ballObj);
    Recorder& onArea = record(floorObj);

    steps(40);

    EXPECT_TRUE(onBall.contacts.empty());
    EXPECT_TRUE(onArea.contacts.empty());
    // The ball overlaps the area for several steps while falling through, yet each side hears of
    // the entry once.
    ASSERT_EQ(onArea.triggers.size(), 1u);
    ASSERT_EQ(onBall.triggers.size(), 1u);
    EXPECT_EQ(onArea.triggers[0], &ballShape);
    EXPECT_EQ(onBall.triggers[0], &collider(floorObj));
    EXPECT_LT(y(ballObj), 0);  // fell through the area
}

INSTANTIATE_TEST_SUITE_P(Sides, TriggerTest,
                         ::testing::Values(TriggerCase{"StaticArea", true}, TriggerCase{"MovingArea", false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(PhysicsTest, HandlersMayCloneBodiesAndDisableColliders) {
    auto& floorObj = floor("floor", 100);
    auto& ballObj = ball("ball", {500, 160});
    auto& proto = world().createTemplate("proto", px::Space::Field);
    proto.addComponent<px::Body>(px::BodySettings{.gravityScale = 0});
    proto.addComponent<px::CircleCollider>(10.f);
    px::SceneObject* made = nullptr;
    // The handler makes a body and removes a collider, both of which change the Box2D world. That
    // works because events are dispatched when it is no longer locked.
    record(floorObj).onContact = [&](Recorder&, const px::Contact& c) {
        made = &world().clone(proto, {800, 800, 0});
        body(*made).setVelocity({0, 100});
        c.otherCollider->setEnabled(false);
    };

    steps(20);
    ASSERT_NE(made, nullptr);
    // The landing step is not fixed by the test, so both heights are sampled here and the next 20
    // steps are measured from them.
    float landed = y(ballObj), madeAt = y(*made);
    steps(20);

    EXPECT_TRUE(body(*made).simulated());
    // The clone keeps the velocity given inside the handler and has no gravity, so it rises by 100
    // * 0.02 * 20 = 40.
    EXPECT_NEAR(y(*made), madeAt + 100 * step * 20, 0.01f);
    EXPECT_FALSE(collider(ballObj).inContact());
    EXPECT_LT(y(ballObj), landed - 50);  // without its collider the ball falls through
}

TEST_F(PhysicsTest, EventOfAnObjectMarkedForDestructionIsSkipped) {
    auto& area = floor("area", 100, {.isTrigger = true});
    auto& pair = ball("pair", {500, 160});
    pair.addComponent<px::CircleCollider>(20.f);  // a second shape entering in the same step
    int pairHeard = 0;                            // the pair's recorder goes with it
    // The count lives outside the recorder because the recorder is destroyed with its object, and
    // reading its own list afterwards would touch freed memory.
    record(pair).onEnter = [&](Recorder&, px::Collider&) { ++pairHeard; };
    Recorder& onArea = record(area);
    // The first event marks the pair for destruction while the second shape's event is still
    // waiting to be dispatched.
    onArea.onEnter = [&](Recorder&, px::Collider& other) { world().destroy(other.object()); };

    // Running one frame at a time stops soon after the pair is gone, and the limit of 40 ends the
    // loop if it is not destroyed.
    for (int i = 0; i < 40 && world().findByName("pair"); ++i) frames(1);

    EXPECT_EQ(world().findByName("pair"), nullptr);
    EXPECT_EQ(onArea.triggers.size(), 1u);
    EXPECT_EQ(pairHeard, 1);  // both sides of the first event, nothing of the second
    frames(5);                // nothing of the destroyed object is left to dispatch
    EXPECT_EQ(onArea.triggers.size(), 1u);
    // The one body left is the area's own, so the pair's body went with its object.
    EXPECT_EQ(physics.bodyCount(), 1u);
}

TEST_F(PhysicsTest, ColliderDisabledBeforeItsEventIsSkipped) {
    auto& floorObj = floor("floor", 100);
    // Both balls start at the same height with the same settings, so they reach the floor in the
    // same step and queue two events.
    auto& left = ball("left", {300, 160});
    auto& right = ball("right", {700, 160});
    Recorder& onFloor = record(floorObj);
    Recorder& onLeft = record(left);
    Recorder& onRight = record(right);
    onFloor.onContact = [&](Recorder&, const px::Contact&) { collider(floorObj).setEnabled(false); };

    steps(40);

    EXPECT_EQ(onFloor.contacts.size(), 1u);  // both landed in one step; the second was dropped
    // The order of two events from one step is not assumed, so the test checks the sum: one ball
    // hears of its landing and the other does not.
    EXPECT_EQ(onLeft.contacts.size() + onRight.contacts.size(), 1u);
    EXPECT_LT(y(left), 0);
    EXPECT_LT(y(right), 0);

    // The handler has to go before the floor is enabled again, or the next landing would switch
    // the floor off once more and the late ball would fall through.
    onFloor.onContact = nullptr;
    collider(floorObj).setEnabled(true);
    EXPECT_TRUE(collider(floorObj).inContact());
    auto& late = ball("late", {500, 160});
    Recorder& onLate = record(late);
    steps(40);
    EXPECT_EQ(onLate.contacts.size(), 1u);
    EXPECT_NEAR(y(late), 120, 1.5);
}

TEST_F(PhysicsTest, ChildColliderMovesWithParentBodyAndReportsToBoth) {
    auto& floorObj = floor("floor", 100);
    auto& cannon = world().create("cannon", px::Space::Field);
    cannon.transform().setPosition({500, 200, 0});
    auto& wheel = world().create("wheel", cannon);
    wheel.transform().setLocalPosition({0, -30, 0});
    auto& shape = wheel.addComponent<px::CircleCollider>(20.f);  // live before the body exists
    auto& cannonBody = cannon.addComponent<px::Body>(px::BodySettings{.gravityScale = fallScale});
    Recorder& onCannon = record(cannon);
    Recorder& onWheel = record(wheel);
    Recorder& onFloor = record(floorObj);

    // Adding the body to the parent takes over a collider that was already live on the child.
    EXPECT_EQ(shape.attachedBody(), &cannonBody);
    EXPECT_EQ(physics.bodyCount(), 2u);  // the floor's own static body and the cannon's
    steps(60);

    ASSERT_EQ(onCannon.contacts.size(), 1u);
    ASSERT_EQ(onWheel.contacts.size(), 1u);
    // The cannon has no collider of its own, so its report names the wheel's shape as the one that
    // was hit.
    EXPECT_EQ(onCannon.contacts[0].thisCollider, &shape);
    EXPECT_EQ(onCannon.contacts[0].other, &floorObj);
    ASSERT_EQ(onFloor.contacts.size(), 1u);
    // The floor sees the object that carries the collider, not the one that carries the body.
    EXPECT_EQ(onFloor.contacts[0].other, &wheel);
    // The wheel rests with its centre at 100 + 20 = 120, and the cannon stays 30 above it at 150.
    EXPECT_NEAR(y(cannon), 100 + 20 + 30, 1.5);
    EXPECT_NEAR(y(wheel), 120, 1.5);
}

TEST_F(PhysicsTest, OverlapPointFindsTheShapeUnderIt) {
    auto& floorObj = floor("floor", 100);
    auto& ballObj = ball("ball", {500, 300});
    // No step has run yet, so queries must see new shapes at once. This point is about 14.1 from
    // the centre, inside the radius of 20.
    EXPECT_EQ(physics.overlapPoint({510, 310}), &collider(ballObj));
    EXPECT_EQ(physics.overlapPoint({100, 50}), &collider(floorObj));
    // This height lies in the gap between the floor's top at 100 and the ball's lower edge at 280.
    EXPECT_EQ(physics.overlapPoint({500, 200}), nullptr);
}

}  // namespace
}  // namespace physics_test

namespace physics_test {
namespace {

// Collision layers: a pair meets only when each side accepts the other's layer.
TEST_F(PhysicsTest, LayersDecideWhichPairsMeet) {
    // Each mask is a set of layer bits, and the floor keeps its default layer. In the last case
    // each side accepts just the other's bit, which is enough for them to meet.
    struct Case {
        std::uint16_t ballMask, floorMask;
        bool lands;
    };
    const Case cases[] = {{0xFFFF, 0xFFFF, true},
                          {0xFFFE, 0xFFFF, false},  // the ball refuses the floor's layer 0x0001
                          {0xFFFF, 0xFFFB, false},  // the floor refuses the ball's layer 0x0004
                          {0x0001, 0x0004, true}};
    std::vector<px::SceneObject*> balls;
    float x = 0;
    for (const Case& c : cases) {
        px::SceneObject& f = world().create("floor", px::Space::Field);
        f.transform().setPosition({x, 50, 0});
        px::ColliderSettings fs;
        fs.collidesWith = c.floorMask;
        f.addComponent<px::BoxCollider>(Vec2{150, 100}, fs);
        px::SceneObject& b = world().create("ball", px::Space::Field);
        b.transform().setPosition({x, 160, 0});
        b.addComponent<px::Body>(px::BodySettings{.gravityScale = fallScale});
        px::ColliderSettings bs;
        bs.layer = 0x0004;
        bs.collidesWith = c.ballMask;
        b.addComponent<px::CircleCollider>(20.f, bs);
        balls.push_back(&b);
        // The floors are 150 wide and stand 400 apart, so each ball can meet just the floor of its
        // own case and all cases share one run.
        x += 400;
    }
    steps(90);
    for (std::size_t i = 0; i < balls.size(); ++i) {
        // A ball that lands rests at 100 + 20 = 120. One that is let through has dropped below the
        // floor's bottom edge at 0 after 90 steps.
        if (cases[i].lands)
            EXPECT_NEAR(y(*balls[i]), 120, 2) << "case " << i;
        else
            EXPECT_LT(y(*balls[i]), 0) << "case " << i << " falls through";
    }
}

}  // namespace
}  // namespace physics_test
