// How stones move: the set-up speeds by kind and screen, the spin, the first-rise drag and the
// bounce corrections on the ground and the walls.
#include <gtest/gtest.h>

#include "engine/physics/Body.h"
#include "interface/SceneNames.h"
#include "tests/play/PlayField.h"

namespace {

class StoneMotionTest : public PlayField {
protected:
    px::Body& body(px::SceneObject& s) { return *s.getComponent<px::Body>(); }
    // The stone touching `what` with velocity v; returns the velocity the handler leaves.
    px::Vec2 touch(px::SceneObject& s, const char* what, px::Vec2 v) {
        body(s).setVelocity(v);
        px::Contact c;
        c.other = &object(what);
        s.getComponent<BallScript>()->onCollision(c);
        return body(s).velocity();
    }
};

struct SetupCase {
    px::Screen screen;
    PlayField::Kind kind;
    float targetY, minY, targetX, gravity;
};

class StoneSetupTest : public ::testing::TestWithParam<SetupCase> {};

// Big and small stones scale their speeds and gravity with the screen height; the
// authored-speed stone keeps the values stored on its template.
TEST_P(StoneSetupTest, SpeedsAndGravityByKindAndScreen) {
    const SetupCase c = GetParam();
    GameHarness h(c.screen);
    h.load(scenes::PlayScene);
    ASSERT_NE(h.world().findObjectOfType<EnimyGenScript>(), nullptr);
    px::SceneObject& s = h.world().clone(PlayField::stoneTemplate(h.world(), c.kind), {200, 1000, 0}, 0,
                                         h.world().findByName("Canvas"));
    s.setName("5");
    h.step();
    auto& ball = *s.getComponent<BallScript>();
    EXPECT_NEAR(ball.TargetVelocity_Y, c.targetY, 1e-2);
    EXPECT_NEAR(ball.MinVelocity_Y, c.minY, 1e-2);
    EXPECT_NEAR(ball.TargetVelocity_X, c.targetX, 1e-2);
    EXPECT_NEAR(ball.new_graviryScale, c.gravity, 1e-2);
    EXPECT_NEAR(s.getComponent<px::Body>()->gravityScale(), c.gravity, 1e-2);
}

std::string setupName(const ::testing::TestParamInfo<SetupCase>& info) {
    const char* kinds[] = {"Big", "Small", "Heavy"};
    return std::string(kinds[info.param.kind]) + std::to_string(info.param.screen.height);
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, StoneSetupTest,
    ::testing::Values(
        SetupCase{{1080, 1920}, PlayField::Big, 2200, 1800, 100, 240},
        SetupCase{{1080, 1920}, PlayField::Small, 1500, 1100, 50, 144},
        SetupCase{{1080, 1920}, PlayField::Heavy, 1750, 1350, 80, 190},
        SetupCase{{720, 1280}, PlayField::Big, 2200.f * 1280 / 1920, 1200, 100.f * 1280 / 1920, 160},
        SetupCase{{720, 1280}, PlayField::Small, 1000, 1100.f * 1280 / 1920, 50.f * 1280 / 1920, 96},
        SetupCase{{720, 1280}, PlayField::Heavy, 1750, 1350, 80, 190}),
    setupName);

// Every ground contact sends the stone up at its target speed unless it already moves at
// exactly the least vertical speed; a slow stone is set moving right at the least horizontal
// speed whichever way it went.
TEST_F(StoneMotionTest, GroundContactsSetTheBounceSpeeds) {
    play();
    px::SceneObject& s = stone(Big, "50", {300, 1500, 0});
    const float minX = s.getComponent<BallScript>()->MinVelocity_X;
    ASSERT_EQ(minX, 160.f);
    struct Case {
        px::Vec2 in, out;
    } cases[] = {{{300, -900}, {300, 2200}}, {{-300, -900}, {-300, 2200}}, {{30, -900}, {160, 2200}},
                 {{-30, -900}, {160, 2200}}, {{300, -1800}, {300, -1800}}, {{300, 1800}, {300, 1800}},
                 {{-159, 0}, {160, 2200}}};
    for (const Case& c : cases) {
        px::Vec2 v = touch(s, "Ground", c.in);
        EXPECT_NEAR(v.x, c.out.x, 1e-3) << c.in.x << "," << c.in.y;
        EXPECT_NEAR(v.y, c.out.y, 1e-3) << c.in.x << "," << c.in.y;
    }
}

// Both walls cap a rightward speed above the target at the target; a leftward speed is left
// alone at either wall (the test is the same for both).
TEST_F(StoneMotionTest, WallContactsCapOnlyRightwardSpeed) {
    play();
    px::SceneObject& s = stone(Small, "50", {300, 1500, 0});
    struct Case {
        const char* wall;
        px::Vec2 in, out;
    } cases[] = {{"LeftWall", {400, -300}, {50, -300}},
                 {"RightWall", {400, -300}, {50, -300}},
                 {"LeftWall", {-400, -300}, {-400, -300}},
                 {"RightWall", {-400, -300}, {-400, -300}},
                 {"RightWall", {50, 10}, {50, 10}}};
    for (const Case& c : cases) {
        px::Vec2 v = touch(s, c.wall, c.in);
        EXPECT_NEAR(v.x, c.out.x, 1e-3) << c.wall << " " << c.in.x;
        EXPECT_NEAR(v.y, c.out.y, 1e-3) << c.wall << " " << c.in.x;
    }
    EXPECT_NEAR(touch(s, "TopBound", {400, 5}).x, 400, 1e-3) << "other objects: no correction";
}

// The stone turns by -30 degrees a second of game time; drag 0.2 holds only during its first rise.
TEST_F(StoneMotionTest, SpinAndTheFirstRiseDrag) {
    play();
    px::SceneObject& s = stone(Small, "50", {300, 1500, 0});
    const float r0 = s.transform().localRotation();
    run(0.5);
    EXPECT_NEAR(s.transform().localRotation() - r0, -15.f, 0.6f);
    EXPECT_EQ(body(s).drag(), 0.f) << "falling at first";
    body(s).setVelocity({0, 600});
    step();
    EXPECT_EQ(body(s).drag(), 0.2f);
    EXPECT_EQ(body(s).gravityScale(), 144.f);
    body(s).setVelocity({0, -600});
    step();
    EXPECT_EQ(body(s).drag(), 0.f);
    body(s).setVelocity({0, 600});
    step();
    EXPECT_EQ(body(s).drag(), 0.f) << "only the first rise";
}

// The real ground: a falling big stone bounces back up at its target speed and shakes.
TEST_F(StoneMotionTest, ALandingStoneBouncesUpAtItsTargetSpeed) {
    play();
    px::SceneObject& s = stone(Big, "50", {200, 700, 0});
    float highest = 0;
    for (int i = 0; i < 60; ++i) {
        step();
        highest = std::max(highest, body(s).velocity().y);
    }
    EXPECT_GT(highest, 1800.f);
    EXPECT_LE(highest, 2200.f + 1e-3f);
}

}  // namespace

// A stone that meets either wall crosses the field: with real Box2D steps, a small stone
// released against the right wall (at rest, or already moving into it) reaches the left half of
// the field and comes back within 30 s, instead of bouncing on in the right corner.
TEST_F(StoneMotionTest, ASmallStoneReleasedAtTheRightWallCrossesTheField) {
    const float W = static_cast<float>(engine.screen().width);
    for (float startSpeed : {0.f, 160.f, -40.f}) {
        play();
        px::SceneObject& s = stone(Small, "50", {W - 80, 900, 0});
        body(s).setVelocity({startSpeed, 0});
        float least = W, most = 0;
        bool backRight = false;
        for (int i = 0; i < 30 * 60; ++i) {
            step();
            const float x = s.transform().position().x;
            least = std::min(least, x);
            most = std::max(most, x);
            if (least < W / 2 && x > W / 2) backRight = true;
        }
        EXPECT_LT(least, W / 2) << "start speed " << startSpeed << ": never reached the left half";
        EXPECT_GT(most, W / 2) << "start speed " << startSpeed;
        EXPECT_TRUE(backRight) << "start speed " << startSpeed << ": did not come back from the left";
    }
}
