// The stone generator in the play scene: when stones are released and how they start.
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <set>
#include <utility>

#include "engine/physics/Body.h"
#include "engine/physics/CircleCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "interface/SavedKeys.h"
#include "interface/SceneNames.h"
#include "interface/Tags.h"
#include "tests/play/PlayField.h"

namespace {

class GeneratorTest : public PlayField {
protected:
    // The play scene running with the cannon holding fire, the generator left to itself.
    void playFree() { play(false, true); }
};

// The first stone comes 0.1 s of game time after the start (an empty field cuts the initial
// 2 s short); at level 1 the next wait is a whole 8 to 11 s.
TEST_F(GeneratorTest, TheFirstStoneComesATenthOfASecondAfterTheStart) {
    load(scenes::PlayScene);
    gun().gameRunning_status = false;
    double elapsed = 0;
    touchDown(540, 600);
    elapsed += engine.time().deltaTime;
    bool moved = false;
    for (int i = 0; i < 60 && gen().next_stn == 0; ++i) {
        if (!moved) {
            touchMove(560, 600);
            moved = true;
        } else {
            step();
        }
        elapsed += engine.time().deltaTime;
    }
    ASSERT_EQ(gen().next_stn, 1);
    EXPECT_GE(elapsed, 0.1 - 1e-4);
    EXPECT_LE(elapsed, 0.1 + 1.0 / 60 + 1e-4);
    EXPECT_EQ(allStones(), 1u);
    EXPECT_GE(gen().GenTimer, 8.f);
    EXPECT_LT(gen().GenTimer, 12.f);
    EXPECT_EQ(gen().GenTimer, std::round(gen().GenTimer)) << "a whole number of seconds";
}

// The wait after a release is a whole number of seconds drawn by level: 8-11 up to level 5,
// from 5 up to a drawn 8-11 (exclusive) for 6-10, from 3 up to a drawn 8-9 (exclusive) above;
// both release points are used.
TEST_F(GeneratorTest, TheWaitAfterAReleaseDependsOnTheLevel) {
    struct Case {
        const char* level;
        std::set<int> waits;
    } cases[] = {{"5", {8, 9, 10, 11}}, {"6", {5, 6, 7, 8, 9, 10}}, {"11", {3, 4, 5, 6, 7, 8}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.level);
        keys::set(store(), keys::Current_Level, c.level);
        playFree();
        gen().level_point = INT_MAX;
        std::set<int> seen;
        int left = 0, right = 0;
        for (int i = 0; i < 300; ++i) {
            gen().next_stn = 0;
            gen().GenTimer = -1;
            gen().gen_flag = 1;  // the emptied field has had its short wait
            step();
            ASSERT_EQ(gen().next_stn, 1);
            ASSERT_EQ(gen().GenTimer, std::round(gen().GenTimer));
            seen.insert(static_cast<int>(gen().GenTimer));
            for (std::string_view tag : {tags::Enimy0, tags::Enimy1, tags::Enimy2})
                for (px::SceneObject* s : tagged(tag)) {
                    (s->transform().localPosition().x < 0 ? left : right) += 1;
                    s->setActive(false);  // out of the count and the physics step at once
                    world().destroy(*s);
                }
        }
        EXPECT_EQ(seen, c.waits);
        EXPECT_GT(left, 100);
        EXPECT_GT(right, 100);
    }
}

// A released stone: named and labelled with its life, at a release point under "Canvas",
// pushed inward, passing through other stones, with gravity scale 1 from its second second.
TEST_F(GeneratorTest, AReleasedStoneCarriesItsLifeAndGetsPlainGravityAfterASecond) {
    playFree();
    ASSERT_FALSE(gen().stone_life_ary.empty()) << "the level is computed in the first frame";
    gen().stoneTo_gen[0] = Small;  // one that is still falling from the release a second later
    ASSERT_TRUE(runUntilReleased(1));
    px::SceneObject* s = nullptr;
    for (std::string_view tag : tags::Stones)
        if (!s) s = world().findWithTag(tag);
    ASSERT_NE(s, nullptr);
    const std::string life = std::to_string(gen().stone_life_ary[0]);
    EXPECT_EQ(s->name(), life);
    EXPECT_EQ(lifeText(*s), life);
    EXPECT_EQ(s->parent(), world().findByName("Canvas"));
    EXPECT_DOUBLE_EQ(gen().genrated_point, gen().stone_life_ary[0]);
    step();
    const float vx = s->getComponent<px::Body>()->velocity().x;
    const bool fromLeft = s->transform().localPosition().x < 0;
    // Released at x = ±570 from the field's centre (the walls then push it clear of their edge).
    EXPECT_GT(std::fabs(s->transform().localPosition().x), 400);
    EXPECT_TRUE(fromLeft ? vx > 0 : vx < 0) << "pushed toward the field";
    px::ObjectHandle h = s->handle();
    run(0.9);
    ASSERT_TRUE(h);
    EXPECT_NE(s->getComponent<px::Body>()->gravityScale(), 1.f);
    run(0.15);
    ASSERT_TRUE(h);
    ASSERT_LT(s->getComponent<px::Body>()->velocity().y, 0) << "still falling from the release";
    EXPECT_EQ(s->getComponent<px::Body>()->gravityScale(), 1.f);
    // A stone released next ignores the stones already there.
    gen().GenTimer = -1;
    ASSERT_TRUE(runUntilReleased(gen().next_stn + 1, 10));
    px::PhysicsWorld& physics = *px::PhysicsWorld::of(engine);
    std::vector<px::SceneObject*> stones;
    for (std::string_view tag : tags::Stones)
        for (px::SceneObject* o : tagged(tag)) stones.push_back(o);
    ASSERT_GE(stones.size(), 2u);
    for (std::size_t i = 0; i < stones.size(); ++i)
        for (std::size_t j = i + 1; j < stones.size(); ++j)
            EXPECT_TRUE(physics.isIgnoring(*stones[i]->getComponent<px::CircleCollider>(),
                                           *stones[j]->getComponent<px::CircleCollider>()));
}

// The generator labels a new stone from its exact life with two decimals and the strict unit
// thresholds: 1 500 reads 1.50 K (a split child of that life would read 1.00 K).
TEST_F(GeneratorTest, ReleasedStonesAreLabelledWithTwoDecimalsOfTheirLife) {
    const std::pair<int, const char*> cases[] = {
        {999, "999"},           {1000, "1000"},      {1001, "1.00 K"},      {1500, "1.50 K"},
        {1000000, "1000.00 K"}, {2500000, "2.50 M"}, {1999999999, "2.00 B"}};
    playFree();
    gen().level_point = INT_MAX;  // room for all of them in this level
    for (const auto& [life, label] : cases) {
        SCOPED_TRACE(life);
        const int i = gen().next_stn;
        ASSERT_LT(i, static_cast<int>(gen().stone_life_ary.size()));
        gen().stone_life_ary[static_cast<std::size_t>(i)] = life;
        gen().stoneTo_gen[static_cast<std::size_t>(i)] = Small;
        gen().GenTimer = -1;
        ASSERT_TRUE(runUntilReleased(i + 1, 10));  // an empty field first waits 0.1 s
        px::SceneObject* s = world().findByName(std::to_string(life));
        ASSERT_NE(s, nullptr);
        EXPECT_EQ(s->tag(), tags::Enimy1);
        EXPECT_EQ(lifeText(*s), std::to_string(life));
        EXPECT_EQ(lifeLabel(*s), label);
        world().destroy(*s);
        step();
    }
}

// Four big or small stones stop the release even with the timer run out; stones tagged
// "Enimy0" are not counted.
TEST_F(GeneratorTest, AtMostThreeBigOrSmallStonesBeforeARelease) {
    playFree();
    ASSERT_TRUE(runUntilReleased(1));
    std::vector<px::SceneObject*> mine;
    const int missing = 4 - static_cast<int>(bigOrSmall());
    for (int i = 0; i < missing; ++i)
        mine.push_back(&stone(i % 2 ? Big : Small, "1000", {150.f + 60 * i, 1700, 0}));
    ASSERT_EQ(bigOrSmall(), 4u);
    const int released = gen().next_stn;
    gen().GenTimer = -1;
    step(20);
    EXPECT_EQ(gen().next_stn, released) << "four on the field";
    gen().GenTimer = 1e9f;  // held while the field is rearranged
    world().destroy(*mine.back());
    stone(Heavy, "1000", {400, 1700, 0});
    stone(Heavy, "1000", {500, 1700, 0});
    ASSERT_EQ(bigOrSmall(), 3u);
    gen().GenTimer = -1;
    step();
    EXPECT_EQ(gen().next_stn, released + 1) << "three big or small and two authored-speed stones";
}

// No release while the level dialog shows, at once when it is closed.
TEST_F(GeneratorTest, NoReleaseWhileTheDialogShows) {
    playFree();
    ASSERT_TRUE(runUntilReleased(1));
    gen().leveComplateDialogActive = 1;
    gen().GenTimer = -1;
    step(60);
    EXPECT_EQ(gen().next_stn, 1);
    gen().leveComplateDialogActive = 0;
    step();
    EXPECT_EQ(gen().next_stn, 2);
}

// An empty field with the target not reached waits 0.1 s for the next stone, once per clearing.
TEST_F(GeneratorTest, AClearedFieldShortensTheWaitForTheNextStone) {
    playFree();
    ASSERT_TRUE(runUntilReleased(1));
    gen().level_target_completed = 0;
    clearStones();
    step(2);
    ASSERT_EQ(allStones(), 0u);
    EXPECT_GT(gen().GenTimer, 0.f);
    EXPECT_LE(gen().GenTimer, 0.1f);
    EXPECT_TRUE(runUntilReleased(2, 10));
}

}  // namespace
