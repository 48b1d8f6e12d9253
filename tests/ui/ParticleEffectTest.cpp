// ParticleEffect: bursts, rates, lifetimes, stopping, motion, determinism and drawing.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/ParticleEffect.h"
#include "engine/ui/UiSystem.h"

using namespace px;

namespace {

// Every test steps by the same 1/60 s, so a count of frames gives an exact age: 30 frames are half
// a second.
constexpr float frameTime = 1 / 60.f;

class ParticleEffectTest : public ::testing::Test {
protected:
    // A non-looping burst that does not play by itself.
    ParticleEffect& makeEffect(int burst, float rate = 0) {
        SceneObject& obj = engine.world().create("hit", Space::World);
        auto& fx = obj.addComponent<ParticleEffect>();
        EXPECT_TRUE(fx.isPlaying()) << "added live, it plays on awake";
        fx.stop();
        fx.playOnAwake = false;
        fx.burstCount = burst;
        fx.rate = rate;
        fx.lifetime = {0.5f, 0.5f};
        return fx;
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) engine.frame(frameTime);
    }

    Engine engine;
    // Declared after engine because it is built from it; members are destroyed in reverse, so it
    // also goes first.
    UiSystem ui{engine};
};

TEST_F(ParticleEffectTest, BurstEmitsItsCountAndTheParticlesDieAfterTheirLifetime) {
    ParticleEffect& fx = makeEffect(25);
    fx.duration = 0.25f;
    frames(3);
    EXPECT_EQ(fx.particleCount(), 0u) << "not played yet";
    fx.play();
    frames(1);
    EXPECT_EQ(fx.particleCount(), 25u);
    frames(28);  // 28 frames old: under the half-second lifetime
    EXPECT_EQ(fx.particleCount(), 25u);
    // Now 31 frames old, about 0.517 s, just past the lifetime of 0.5 s.
    frames(3);
    EXPECT_EQ(fx.particleCount(), 0u);
    EXPECT_FALSE(fx.isPlaying()) << "the quarter-second cycle is over";
    EXPECT_FALSE(fx.isAlive());
}

TEST_F(ParticleEffectTest, RateEmitsOverTheCycleAndThenStops) {
    ParticleEffect& fx = makeEffect(0, 30);
    // Five seconds outlast the whole test, so no particle dies and the live count equals the
    // number emitted.
    fx.lifetime = {5, 5};
    fx.duration = 1;
    fx.play();
    frames(30);
    EXPECT_NEAR(static_cast<float>(fx.particleCount()), 15, 1);
    EXPECT_TRUE(fx.isPlaying());
    // 70 frames are 1.17 s, but emission ends with the cycle at 1 s: 30 particles, not 35. The
    // tolerance of one allows for rounding at the frame borders.
    frames(40);
    EXPECT_NEAR(static_cast<float>(fx.particleCount()), 30, 1);
    EXPECT_FALSE(fx.isPlaying());
    EXPECT_TRUE(fx.isAlive()) << "particles outlive the emission";
}

TEST_F(ParticleEffectTest, LoopingBurstsEveryCycleUntilStopped) {
    ParticleEffect& fx = makeEffect(10);
    fx.looping = true;
    fx.duration = 0.25f;
    fx.lifetime = {10, 10};
    fx.play();
    // Bursts fall at 0, 0.25, 0.5 and 0.75 s, ten particles each. The lifetime of 10 s keeps them
    // all countable.
    frames(50);  // 0.83 s: four cycles begun
    EXPECT_EQ(fx.particleCount(), 40u);
    fx.stop();
    frames(60);
    EXPECT_EQ(fx.particleCount(), 40u) << "stop keeps live particles";
    EXPECT_FALSE(fx.isPlaying());
    fx.clear();
    EXPECT_EQ(fx.particleCount(), 0u);
}

TEST_F(ParticleEffectTest, PlayOnAwakeStartsClonesOfATemplate) {
    SceneObject& tpl = engine.world().createTemplate("Jeckpot_Effect_particle");
    auto& original = tpl.addComponent<ParticleEffect>();
    // Set before cloning, since the clone takes the template's settings as they stand at that
    // moment.
    original.burstCount = 7;
    SceneObject& copy = engine.world().clone(tpl, {1, 2, 0});
    auto& fx = *copy.getComponent<ParticleEffect>();
    EXPECT_TRUE(fx.isPlaying());
    EXPECT_FALSE(original.isPlaying()) << "a template never plays";
    frames(1);
    EXPECT_EQ(fx.particleCount(), 7u);
    EXPECT_EQ(fx.particles().front().position, (Vec2{1, 2})) << "born at the emitter";
}

TEST_F(ParticleEffectTest, ParticlesFlyInTheConeAndFall) {
    ParticleEffect& fx = makeEffect(50);
    fx.direction = 0;
    fx.spread = 60;
    fx.speed = {100, 200};
    fx.lifetime = {2, 2};
    fx.object().transform().setRotation(90);  // the cone turns with the emitter: now up ± 30°
    fx.play();
    frames(1);
    for (const auto& p : fx.particles()) {
        // Direction 0 with a spread of 60 means 30 degrees to either side; the emitter's turn of
        // 90 moves that range to 60 to 120.
        float angle = std::atan2(p.velocity.y, p.velocity.x) / px::degreesToRadians;
        EXPECT_GE(angle, 60 - 1e-3);
        EXPECT_LE(angle, 120 + 1e-3);
        EXPECT_GE(p.velocity.length(), 100 - 1e-3);
        EXPECT_LE(p.velocity.length(), 200 + 1e-3);
    }

    ParticleEffect& drop = makeEffect(1);
    drop.speed = {0, 0};
    drop.gravity = {0, -100};
    drop.lifetime = {2, 2};
    drop.play();
    frames(61);  // born in the first frame, then one second of falling
    ASSERT_EQ(drop.particleCount(), 1u);
    // Free fall gives -100 x 1² / 2 = -50. Moving in steps of 1/60 s can shift this by half a
    // step's worth, 100 / 60 / 2 or about 0.83, which the tolerance of 1.5 covers.
    EXPECT_NEAR(drop.particles().front().position.y, -50, 1.5f);
    EXPECT_NEAR(drop.particles().front().velocity.y, -100, 0.01f);
}

std::vector<Vec2> positionsAfterRun(std::uint64_t seed) {
    Engine engine;
    UiSystem ui(engine);
    // The seed is set before the effect exists, so none of its draws can come from an earlier
    // random state.
    engine.random().setSeed(seed);
    auto& fx = engine.world().create("dust").addComponent<ParticleEffect>();
    fx.rate = 40;
    fx.looping = true;
    fx.spread = 90;
    fx.speed = {1, 3};
    fx.lifetime = {0.5f, 1.5f};
    fx.radius = 0.5f;
    // 1.5 s is long enough for the shorter-lived particles to die and be replaced, so the
    // comparison covers removal as well as birth.
    for (int i = 0; i < 90; ++i) engine.frame(frameTime);
    std::vector<Vec2> out;
    for (const auto& p : fx.particles()) out.push_back(p.position);
    return out;
}

TEST(ParticleDeterminism, SameSeedSameParticles) {
    std::vector<Vec2> a = positionsAfterRun(42), b = positionsAfterRun(42), c = positionsAfterRun(43);
    // Two empty runs would also compare equal, so there must be particles before equality means
    // anything.
    ASSERT_FALSE(a.empty());
    EXPECT_EQ(a, b);
    EXPECT_NE(a, c);
}

TEST_F(ParticleEffectTest, DrawsOneQuadPerParticleBlendingSizeAndColour) {
    SceneObject& obj = engine.world().create("sparks", Space::Screen);
    obj.transform().setPosition({540, 960, 0});
    auto& fx = obj.addComponent<ParticleEffect>();
    // The effect is already playing, but its burst comes with the first frame, so settings made
    // before then still apply to it.
    fx.burstCount = 3;
    fx.rate = 0;
    fx.speed = {0, 0};
    fx.lifetime = {1, 1};
    fx.startSize = 40;
    fx.endSize = 0;
    fx.startColor = {1, 1, 1, 1};
    fx.endColor = {1, 0, 0, 0};
    fx.texture = 9;
    frames(31);               // half a second old
    Canvas canvas(540, 960);  // half scale
    DrawList list;
    fx.draw(canvas, list);
    ASSERT_EQ(list.commands().size(), 3u);
    const QuadCommand& q = list.commands()[0].quad;
    EXPECT_EQ(q.texture, 9u);
    // At half its life the size is midway from 40 to 0, and the colour is midway too: green and
    // alpha both go from 1 to 0.
    EXPECT_NEAR(q.size.x, 10, 0.2f);  // 20 units at half scale
    EXPECT_NEAR(q.color.g, 0.5f, 0.01f);
    EXPECT_NEAR(q.color.a, 0.5f, 0.01f);
    EXPECT_NEAR(q.center.x, 270, 1e-3);
    EXPECT_NEAR(q.center.y, 480, 1e-3);
}

}  // namespace
