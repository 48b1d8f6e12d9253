// Collider shapes: sizes, scale and run-time resizing, seen through where a body comes to rest.
#include "tests/physics/PhysicsFixture.h"

namespace physics_test {
namespace {

using px::Vec2;

enum class Shape { Circle, Box, Capsule };

struct RestCase {
    const char* name;
    friend void PrintTo(const RestCase& c, std::ostream* os) { *os << c.name; }
    Shape shape;
    Vec2 size;  // circle: radius in x
    // The cases expect a circle to grow by the larger factor: radius 20 under {0.5, 2} rests at
    // 40. Box and capsule heights follow y alone.
    Vec2 scale;
    float restHeight;  // centre above the floor top once at rest (Box2D keeps 1 px of skin
                       // around every polygon, so two boxes rest 2 px apart)
};

class RestTest : public PhysicsTest, public ::testing::WithParamInterface<RestCase> {};

TEST_P(RestTest, ComesToRestOnItsScaledLowestPoint) {
    const RestCase& c = GetParam();
    floor("floor", 100);
    auto& o = world().create("piece", px::Space::Field);
    // Starting 2 px above the expected height keeps the drop short, and a shape of the wrong size
    // still ends up elsewhere.
    o.transform().setPosition({500, 100 + c.restHeight + 2, 0});
    o.transform().setLocalScale(c.scale);
    // Without fixed rotation a tall capsule could tip over, and its centre would no longer rest at
    // half its height.
    o.addComponent<px::Body>(px::BodySettings{.gravityScale = fallScale, .fixedRotation = true});
    switch (c.shape) {
        case Shape::Circle:
            o.addComponent<px::CircleCollider>(c.size.x);
            break;
        case Shape::Box:
            o.addComponent<px::BoxCollider>(c.size);
            break;
        case Shape::Capsule:
            o.addComponent<px::CapsuleCollider>(c.size);
            break;
    }
    steps(60);
    // The tolerance absorbs the floor's own 1 px of skin under a circle, yet a box resting at 130
    // instead of 132 would fail.
    EXPECT_NEAR(y(o), 100 + c.restHeight, 1.5);
}

// A capsule's size is its full width and height, so 35 high rests at 17.5. One wider than high
// falls back to half its width: {40, 20} rests at 20, not 10.
INSTANTIATE_TEST_SUITE_P(Shapes, RestTest,
                         ::testing::Values(RestCase{"Circle", Shape::Circle, {20, 0}, {1, 1}, 20},
                                           RestCase{"CircleScaled", Shape::Circle, {20, 0}, {0.5f, 2}, 40},
                                           RestCase{"Box", Shape::Box, {40, 60}, {1, 1}, 30 + 2},
                                           RestCase{"BoxScaled", Shape::Box, {40, 60}, {1, 0.5f}, 15 + 2},
                                           RestCase{"Capsule", Shape::Capsule, {15, 35}, {1, 1}, 17.5f},
                                           RestCase{"CapsuleScaled", Shape::Capsule, {15, 35}, {1, 2}, 35},
                                           RestCase{
                                               "FlatCapsuleIsACircle", Shape::Capsule, {40, 20}, {1, 1}, 20}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(PhysicsTest, CapsuleResizedAtRunTimeTakesEffect) {
    floor("floor", 100);
    auto& o = world().create("bullet", px::Space::Field);
    o.transform().setPosition({500, 122, 0});
    o.addComponent<px::Body>(px::BodySettings{.gravityScale = fallScale, .fixedRotation = true});
    auto& capsule = o.addComponent<px::CapsuleCollider>(Vec2{20, 40});
    steps(40);
    ASSERT_NEAR(y(o), 120, 1.5);
    // The capsule spans about 100 to 140 here, so the point at 160 lies above it.
    EXPECT_EQ(physics.overlapPoint({500, 160}), nullptr);

    capsule.setSize({20, 100});  // now reaches 50 px below its centre: pushed up out of the floor
    // Queried before any step: around the unchanged centre near 120 the new shape already reaches
    // about 170.
    EXPECT_EQ(physics.overlapPoint({500, 160}), &capsule);
    steps(60);
    EXPECT_NEAR(y(o), 150, 1.5);

    // Half the height is now 15, which leaves a gap of about 35 px below, so the resting body has
    // to start falling again.
    capsule.setSize({10, 30});
    steps(60);
    EXPECT_NEAR(y(o), 115, 1.5);
}

TEST_F(PhysicsTest, OffsetMovesTheShapeWithinTheObject) {
    floor("floor", 100);
    auto& o = world().create("piece", px::Space::Field);
    o.transform().setPosition({500, 200, 0});
    o.addComponent<px::Body>(px::BodySettings{.gravityScale = fallScale, .fixedRotation = true});
    // The circle's lowest point is 40 + 20 = 60 px below the object's origin, hence 160 at rest.
    // Rotation would swing the origin around the circle and change y.
    o.addComponent<px::CircleCollider>(20.f, px::ColliderSettings{.offset = {0, -40}});
    steps(60);
    EXPECT_NEAR(y(o), 160, 1.5);
}

}  // namespace
}  // namespace physics_test
