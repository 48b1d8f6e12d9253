// Ignored collider pairs: both orders, pairs already in contact, and cleanup.
#include <random>
#include <set>
#include <string>
#include <vector>

#include "tests/physics/PhysicsFixture.h"

namespace physics_test {
namespace {

struct OrderCase {
    const char* name;
    friend void PrintTo(const OrderCase& c, std::ostream* os) { *os << c.name; }
    bool ballFirst;
};

class IgnoreOrderTest : public PhysicsTest, public ::testing::WithParamInterface<OrderCase> {};

TEST_P(IgnoreOrderTest, PairPassesThroughAndOtherPairsStillCollide) {
    auto& upper = floor("upper", 100);
    auto& lower = floor("lower", -200);
    auto& ballObj = ball("ball", {500, 160});
    Recorder& onBall = record(ballObj);
    px::Collider& a = collider(ballObj);
    px::Collider& b = collider(upper);
    for (int frame = 0; frame < 3; ++frame) {  // repeated every frame, as the game does
        if (GetParam().ballFirst)
            physics.ignoreCollision(a, b);
        else
            physics.ignoreCollision(b, a);
    }

    EXPECT_TRUE(physics.isIgnoring(a, b));
    EXPECT_TRUE(physics.isIgnoring(b, a));
    EXPECT_FALSE(physics.isIgnoring(a, collider(lower)));
    EXPECT_EQ(physics.ignoredPairCount(), 1u);
    steps(80);

    ASSERT_EQ(onBall.contacts.size(), 1u);
    EXPECT_EQ(onBall.contacts[0].other, &lower);
    EXPECT_NEAR(y(ballObj), -180, 1.5);
}

INSTANTIATE_TEST_SUITE_P(Orders, IgnoreOrderTest,
                         ::testing::Values(OrderCase{"BallFirst", true}, OrderCase{"FloorFirst", false}),
                         [](const auto& info) { return std::string(info.param.name); });

// Box2D filters only new pairs; a pair that already has a contact (touching or merely close
// enough for the broad phase) must stop colliding from the very next step.
struct TouchingCase {
    const char* name;
    friend void PrintTo(const TouchingCase& c, std::ostream* os) { *os << c.name; }
    float startHeight;    // ball centre above the floor top
    float settleGravity;  // gravity scale while settling
    int settleSteps;
    std::size_t landings;  // contacts the floor heard before the exclusion
};

class IgnoreTouchingTest : public PhysicsTest, public ::testing::WithParamInterface<TouchingCase> {};

TEST_P(IgnoreTouchingTest, NextStepFallsFreely) {
    const TouchingCase& c = GetParam();
    auto& floorObj = floor("floor", 100);
    auto& ballObj = ball("ball", {500, 100 + c.startHeight}, 20, {.gravityScale = c.settleGravity});
    Recorder& onFloor = record(floorObj);
    px::Body& ballBody = body(ballObj);
    steps(c.settleSteps);  // resting long enough to fall asleep, or hovering within Box2D's margin
    if (c.settleGravity != fallScale) ballBody.setGravityScale(fallScale);

    physics.ignoreCollision(collider(floorObj), collider(ballObj));
    steps(1);

    EXPECT_NEAR(ballBody.velocity().y, -physics.gravity() * fallScale * step, 0.01f);
    steps(30);
    EXPECT_LT(y(ballObj), 60);
    EXPECT_EQ(onFloor.contacts.size(), c.landings);
}

INSTANTIATE_TEST_SUITE_P(Contacts, IgnoreTouchingTest,
                         ::testing::Values(TouchingCase{"Resting", 20.5f, fallScale, 60, 1},
                                           TouchingCase{"Hovering", 24, 0, 1, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(PhysicsTest, CollidingAgainPushesAnOverlappingPairApart) {
    auto& floorObj = floor("floor", 100);
    auto& ballObj = ball("ball", {500, 121});
    steps(30);
    physics.ignoreCollision(collider(ballObj), collider(floorObj));
    steps(8);  // sinks into the floor
    ASSERT_LT(y(ballObj), 110);

    physics.ignoreCollision(collider(floorObj), collider(ballObj), false);
    EXPECT_FALSE(physics.isIgnoring(collider(ballObj), collider(floorObj)));
    EXPECT_EQ(physics.ignoredPairCount(), 0u);
    steps(60);
    EXPECT_NEAR(y(ballObj), 120, 1.5);
}

// However a collider stops being live, its pairs go with it.
struct CleanupCase {
    const char* name;
    friend void PrintTo(const CleanupCase& c, std::ostream* os) { *os << c.name; }
    void (*remove)(px::World&, px::SceneObject&);
};

class IgnoreCleanupTest : public PhysicsTest, public ::testing::WithParamInterface<CleanupCase> {};

TEST_P(IgnoreCleanupTest, PairsAreForgottenAndANewColliderIsNotIgnored) {
    auto& floorObj = floor("floor", 100);
    auto& other = floor("other", -500);
    auto& gone = ball("gone", {500, 400});
    physics.ignoreCollision(collider(gone), collider(floorObj));
    physics.ignoreCollision(collider(other), collider(gone));
    physics.ignoreCollision(collider(other), collider(floorObj));
    ASSERT_EQ(physics.ignoredPairCount(), 3u);

    GetParam().remove(world(), gone);
    frames(1);
    EXPECT_EQ(physics.ignoredPairCount(), 1u);
    EXPECT_TRUE(physics.isIgnoring(collider(floorObj), collider(other)));

    auto& fresh = ball("fresh", {500, 160});  // may well reuse the freed memory
    Recorder& onFresh = record(fresh);
    EXPECT_FALSE(physics.isIgnoring(collider(fresh), collider(floorObj)));
    steps(40);
    EXPECT_EQ(onFresh.contacts.size(), 1u);
    EXPECT_NEAR(y(fresh), 120, 1.5);

    world().destroy(floorObj);  // its partner list must hold nothing stale
    frames(1);
    EXPECT_EQ(physics.ignoredPairCount(), 0u);
}

INSTANTIATE_TEST_SUITE_P(
    Ways, IgnoreCleanupTest,
    ::testing::Values(CleanupCase{"Destroyed", [](px::World& w, px::SceneObject& o) { w.destroy(o); }},
                      CleanupCase{"Disabled",
                                  [](px::World&, px::SceneObject& o) {
                                      o.getComponent<px::Collider>()->setEnabled(false);
                                  }},
                      CleanupCase{"Deactivated", [](px::World&, px::SceneObject& o) { o.setActive(false); }}),
    [](const auto& info) { return std::string(info.param.name); });

// Many colliders, each in many pairs, pairs ignored and collided again in a shuffled order and
// colliders going away one by one: after every change the world ignores exactly the pairs a
// plain set of the live pairs holds (each side forgets the other without a stale entry left).
TEST_F(PhysicsTest, IgnoredPairsFollowEveryAdditionRemovalAndDepartureInAnyOrder) {
    constexpr int count = 12;
    std::vector<px::Collider*> cs;
    for (int i = 0; i < count; ++i) {
        const std::string name = "c" + std::to_string(i);
        cs.push_back(&collider(
            ball(name.c_str(),
                 {100.f + 150.f * static_cast<float>(i % 6), 2000.f + 150.f * static_cast<float>(i / 6)}, 20,
                 {.gravityScale = 0})));
    }
    std::vector<bool> live(count, true);
    std::set<std::pair<int, int>> model;
    auto check = [&](const char* after) {
        ASSERT_EQ(physics.ignoredPairCount(), model.size()) << after;
        for (int i = 0; i < count; ++i)
            for (int j = i + 1; j < count; ++j)
                if (live[i] && live[j]) {
                    ASSERT_EQ(physics.isIgnoring(*cs[i], *cs[j]), model.count({i, j}) == 1)
                        << after << ": " << i << "-" << j;
                }
    };
    std::mt19937 rng(11);
    auto pick = [&] { return static_cast<int>(rng() % count); };
    auto leave = [&](int gone) {
        cs[gone]->setEnabled(false);
        live[gone] = false;
        std::erase_if(model, [&](const auto& p) { return p.first == gone || p.second == gone; });
        check("a collider left");
    };
    for (int op = 0; op < 600; ++op) {
        const int i = pick(), j = pick();
        if (op % 50 == 49) {  // one leaves for good, another comes back with no pairs
            if (live[i]) leave(i);
            if (!live[j]) {
                cs[j]->setEnabled(true);
                live[j] = true;
            }
            continue;
        }
        if (i == j || !live[i] || !live[j]) continue;
        const bool ignore = rng() % 3 != 0;
        physics.ignoreCollision(*cs[i], *cs[j], ignore);
        if (ignore)
            model.insert({std::min(i, j), std::max(i, j)});
        else
            model.erase({std::min(i, j), std::max(i, j)});
        check("a pair changed");
    }
    for (int i = 0; i < count; ++i)
        if (live[i]) leave(i);
    EXPECT_EQ(physics.ignoredPairCount(), 0u);
}

TEST_F(PhysicsTest, CollidersOutsideTheWorldCannotBePaired) {
    auto& floorObj = floor("floor", 100);
    auto& proto = world().createTemplate("proto", px::Space::Field);
    auto& shape = proto.addComponent<px::CircleCollider>(10.f);
    physics.ignoreCollision(shape, collider(floorObj));
    physics.ignoreCollision(collider(floorObj), collider(floorObj));
    EXPECT_EQ(physics.ignoredPairCount(), 0u);
}

// Ignoring a list of colliders at once pairs exactly what ignoring them one by one does: itself,
// a collider outside the world and a pair already made are passed over.
TEST_F(PhysicsTest, IgnoringAListPairsAsIgnoringEachDoes) {
    auto& mine = ball("mine", {0, 0});
    auto& proto = world().createTemplate("proto", px::Space::Field);
    auto& outside = proto.addComponent<px::CircleCollider>(10.f);
    std::vector<px::SceneObject*> others;
    for (int i = 0; i < 4; ++i)
        others.push_back(&ball(("other" + std::to_string(i)).c_str(), {100.f * (i + 1), 0}));
    physics.ignoreCollision(collider(mine), collider(*others[1]));  // already paired
    using Joined = px::PhysicsWorld::JoinedCollider;
    const std::vector<Joined> list = {{1, &collider(*others[0])},
                                      {2, &collider(mine)},
                                      {3, &collider(*others[1])},
                                      {4, &outside},
                                      {5, &collider(*others[2])}};
    physics.ignoreCollisions(collider(mine), list.data(), list.data() + list.size());
    EXPECT_EQ(physics.ignoredPairCount(), 3u);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(physics.isIgnoring(collider(mine), collider(*others[i])), i < 3) << i;
    EXPECT_FALSE(physics.isIgnoring(collider(mine), outside));
    world().destroy(*others[0]);
    frames(1);
    EXPECT_EQ(physics.ignoredPairCount(), 2u) << "a pair made from the list is forgotten like any other";
}

}  // namespace
}  // namespace physics_test

namespace physics_test {

// The colliders that joined since a mark: each live collider once, in joining order; a
// collider that left is never passed, one that comes back joins anew, and marks stay good
// after many have come and gone.
TEST_F(PhysicsTest, CollidersJoinedSinceAMarkAreEachPassedOnce) {
    std::vector<px::Collider*> seen;
    auto since = [&](std::uint64_t mark) {
        seen.clear();
        return physics.forEachJoinedSince(mark, [&](px::Collider& c) { seen.push_back(&c); });
    };
    auto& a = ball("a", {100, 400});
    auto& b = ball("b", {200, 400});
    std::uint64_t mark = since(0);
    EXPECT_EQ(seen, (std::vector<px::Collider*>{&collider(a), &collider(b)}));
    mark = since(mark);
    EXPECT_TRUE(seen.empty()) << "nothing new";

    auto& c = ball("c", {300, 400});
    collider(a).setEnabled(false);
    mark = since(mark);
    EXPECT_EQ(seen, (std::vector<px::Collider*>{&collider(c)}));
    collider(a).setEnabled(true);
    b.setActive(false);
    b.setActive(true);
    const std::uint64_t beforeChurn = mark;
    mark = since(mark);
    EXPECT_EQ(seen, (std::vector<px::Collider*>{&collider(a), &collider(b)})) << "both came back";

    // Many come and go (the list is compacted on the way); an old mark still sees the survivors.
    for (int i = 0; i < 200; ++i) world().destroy(ball("bullet", {500, 900}));
    frames(1);
    auto& d = ball("d", {400, 400});
    since(beforeChurn);
    EXPECT_EQ(seen, (std::vector<px::Collider*>{&collider(a), &collider(b), &collider(d)}));
    since(mark);
    EXPECT_EQ(seen, (std::vector<px::Collider*>{&collider(d)}));
    since(0);
    EXPECT_EQ(seen.size(), 4u) << "every live collider once";
}

}  // namespace physics_test
