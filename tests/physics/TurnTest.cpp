// Game code turning the object of a fixed-rotation body: shapes that turn with it (a box, an
// off-centre circle) are turned in the world before the next step; a body of circles about its
// centre (a spinning stone) is not disturbed at all.
#include "tests/physics/PhysicsFixture.h"

using namespace physics_test;

namespace {

TEST_F(PhysicsTest, TurningAFixedRotationObjectTurnsItsShapesThatShowIt) {
    auto& plank = world().create("plank", px::Space::Field);
    plank.transform().setPosition({500, 500, 0});
    plank.addComponent<px::Body>(px::BodySettings{.gravityScale = 0, .fixedRotation = true});
    auto& board = plank.addComponent<px::BoxCollider>(px::Vec2{100, 20});
    auto& wheel = world().create("wheel", px::Space::Field);
    wheel.transform().setPosition({200, 200, 0});
    wheel.addComponent<px::Body>(px::BodySettings{.gravityScale = 0, .fixedRotation = true});
    auto& rim = wheel.addComponent<px::CircleCollider>(10.f, px::ColliderSettings{.offset = {50, 0}});
    steps(1);
    EXPECT_EQ(physics.overlapPoint({540, 500}), &board);
    EXPECT_EQ(physics.overlapPoint({250, 200}), &rim);

    plank.transform().setRotation(90);
    wheel.transform().setRotation(90);
    steps(1);
    EXPECT_EQ(physics.overlapPoint({500, 540}), &board) << "the box stands upright now";
    EXPECT_EQ(physics.overlapPoint({540, 500}), nullptr);
    EXPECT_EQ(physics.overlapPoint({200, 250}), &rim) << "the off-centre circle went round";
    EXPECT_FLOAT_EQ(plank.transform().rotation(), 90);
}

TEST_F(PhysicsTest, TurningARoundFixedRotationObjectLeavesItsMotionAlone) {
    auto& spun = ball("spun", {0, 300}, 20, {.gravityScale = 0, .fixedRotation = true});
    auto& still = ball("still", {0, 600}, 20, {.gravityScale = 0, .fixedRotation = true});
    body(spun).setVelocity({100, 50});
    body(still).setVelocity({100, 50});
    for (int i = 0; i < 10; ++i) {
        spun.transform().rotate(30);
        steps(1);
    }
    EXPECT_NEAR(spun.transform().position().x, still.transform().position().x, 1e-3);
    EXPECT_NEAR(spun.transform().position().y - 300, still.transform().position().y - 600, 1e-3);
    EXPECT_NEAR(body(spun).velocity().x, 100, 1e-3);
    EXPECT_FLOAT_EQ(spun.transform().rotation(), 300) << "the object keeps the turn game code gave it";
    EXPECT_EQ(physics.overlapPoint(spun.transform().position().xy()), &collider(spun));

    spun.transform().setPosition({500, 300, 0});  // a real move still teleports
    steps(1);
    EXPECT_NEAR(spun.transform().position().x, 502, 1e-3);
}

// Whether a body is round about its centre is kept between steps: a shape changed after it was
// known (the circle moved off centre) must make the next turn show again.
TEST_F(PhysicsTest, ARoundBodyMadeLopsidedTurnsItsShapesAgain) {
    auto& wheel = ball("wheel", {200, 200}, 10, {.gravityScale = 0, .fixedRotation = true});
    wheel.transform().rotate(30);
    steps(1);  // round: the turn is left out
    auto& rim = collider(wheel);
    rim.setOffset({50, 0});
    steps(1);
    EXPECT_EQ(physics.overlapPoint({243.3f, 225}), &rim) << "the turn left out is caught up";
    EXPECT_EQ(physics.overlapPoint({250, 200}), nullptr);
    wheel.transform().setRotation(90);
    steps(1);
    EXPECT_EQ(physics.overlapPoint({200, 250}), &rim) << "the off-centre circle went round";
}

}  // namespace
