// A rule shared through a feed makes exactly the pairs that the plain per-collider rule makes,
// while colliders join, leave, come back and the stating colliders skip frames.
#include <gtest/gtest.h>

#include <string_view>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Random.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/CircleCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "play/Exclusions.h"

namespace {

struct PassHits {
    using Type = px::CircleCollider;
    static constexpr std::string_view tags[] = {"Hit", "AlsoHit"};
};

// One stating collider with the shared rule and its twin with the plain rule, far apart so that
// neither touches anything.
struct Stater {
    px::SceneObject* shared = nullptr;
    px::SceneObject* plain = nullptr;
    play::SharedExclusion<PassHits> sharedRule;
    play::Exclusion plainRule;
};

class SharedExclusionTest : public ::testing::Test {
protected:
    px::Engine engine;
    px::PhysicsWorld physics{engine};
    std::vector<px::ObjectHandle> others;

    px::SceneObject& make(std::string_view tag, bool capsule, float x) {
        px::SceneObject& o = engine.world().create("o", px::Space::Field);
        o.setTag(tag);
        o.transform().setPosition({x, 5000, 0});
        if (capsule)
            o.addComponent<px::CapsuleCollider>(px::Vec2{10, 20});
        else
            o.addComponent<px::CircleCollider>(5.f);
        return o;
    }
    static px::Collider& collider(px::SceneObject& o) { return *o.getComponent<px::Collider>(); }

    void confirm(Stater& s) {
        s.sharedRule.confirm(physics, *s.shared->getComponent<px::CircleCollider>());
        s.plainRule.confirm<px::CircleCollider>(physics, *s.plain->getComponent<px::CircleCollider>(),
                                                {"Hit", "AlsoHit"});
    }
    // Every live other collider is ignored by the shared one exactly when by its twin; counts
    // the pairs found.
    int ignoredPairs = 0;
    void expectSamePairs(Stater& s, int frame) {
        for (px::ObjectHandle h : others) {
            px::SceneObject* o = h.get();
            if (!o) continue;
            px::Collider& c = collider(*o);
            bool ignored = physics.isIgnoring(collider(*s.shared), c);
            ASSERT_EQ(ignored, physics.isIgnoring(collider(*s.plain), c))
                << "frame " << frame << ", tag " << o->tag();
            ignoredPairs += ignored ? 1 : 0;
        }
    }
};

}  // namespace

TEST_F(SharedExclusionTest, MakesThePairsOfThePlainRuleAsCollidersComeAndGo) {
    Stater staters[3];
    float x = 0;
    for (Stater& s : staters) {
        s.shared = &make("Stater", false, x += 100);
        s.plain = &make("Stater", false, x += 100);
    }
    const std::string_view tags[] = {"Hit", "AlsoHit", "Miss"};
    px::Random random;
    random.setSeed(7);
    for (int frame = 0; frame < 120; ++frame) {
        // New colliders: matching, of the wrong type, of the wrong tag.
        for (int n = random.range(0, 4); n-- > 0;) {
            bool capsule = random.range(0, 4) == 0;
            others.push_back(make(tags[random.range(0, 3)], capsule, x += 100).handle());
        }
        // Some go at the end of the frame, some are hidden or shown (leave, come back).
        for (px::ObjectHandle h : others) {
            px::SceneObject* o = h.get();
            if (!o || o->isDestroying()) continue;
            int roll = random.range(0, 20);
            if (roll == 0) engine.world().destroy(*o);
            if (roll == 1) o->setActive(!o->activeSelf());
        }
        for (int i = 0; i < 3; ++i) {
            Stater& s = staters[i];
            // The second skips stretches of frames; the third goes out and comes back.
            if (i == 1 && frame % 7 < 3) continue;
            if (i == 2 && frame % 30 == 10) {
                s.shared->setActive(false);
                s.plain->setActive(false);
            }
            if (i == 2 && frame % 30 == 14) {
                s.shared->setActive(true);
                s.plain->setActive(true);
            }
            if (!s.shared->activeSelf()) continue;
            confirm(s);
            expectSamePairs(s, frame);
            if (HasFatalFailure()) return;
        }
        engine.frame(1 / 60.f);
        std::erase_if(others, [](px::ObjectHandle h) { return !h.get(); });
    }
    EXPECT_GT(ignoredPairs, 500) << "the run must make many pairs to compare";
}
