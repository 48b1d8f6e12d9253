// What belongs to one engine stays with it: objects and handles, per-engine state, the services
// a behaviour requires; and handles count objects by identity where memory blocks are reused.
#include <gtest/gtest.h>

#include <string>
#include <unordered_set>

#include "engine/core/Behaviour.h"
#include "engine/core/BlockPool.h"
#include "engine/core/Engine.h"

using namespace px;

namespace {

struct Tally {
    int value = 0;
};

// A stand-in for a service a behaviour cannot do without.
struct Ledger {
    int entries = 0;
};

// Needs the Ledger in each hook; counts how far each hook got.
struct Bookkeeper : BehaviourOf<Bookkeeper> {
    int started = 0, updated = 0;
    void start() override {
        engine().require<Ledger>("Bookkeeper").entries += 1;
        ++started;
    }
    void update() override {
        engine().require<Ledger>("Bookkeeper").entries += 1;
        ++updated;
    }
};

TEST(EngineStateTest, TwoEnginesInOneProcessNeverSeeEachOthersObjectsOrState) {
    Engine a, b;
    SceneObject& inA = a.world().create("same");
    SceneObject& inB = b.world().create("same");
    ObjectHandle ha = inA.handle(), hb = inB.handle();
    // Both are the first object of their world: the same slot, told apart by their world.
    EXPECT_NE(ha, hb);
    EXPECT_NE(std::hash<ObjectHandle>{}(ha), std::hash<ObjectHandle>{}(hb));
    EXPECT_EQ(ha.world(), &a.world());
    EXPECT_EQ(hb.world(), &b.world());
    EXPECT_EQ(ha.get(), &inA);
    EXPECT_EQ(hb.get(), &inB);
    EXPECT_EQ(b.world().findByName("same"), &inB);

    a.state<Tally>().value = 5;
    EXPECT_EQ(b.state<Tally>().value, 0) << "state is made per engine";
    b.state<Tally>().value = 7;
    EXPECT_EQ(a.state<Tally>().value, 5);

    a.world().destroy(inA);
    a.frame(1.f / 60);
    EXPECT_EQ(ha.get(), nullptr);
    EXPECT_EQ(hb.get(), &inB) << "destroying in one engine leaves the other's object alone";
    {
        // A third engine that comes and goes takes nothing of the others with it.
        Engine c;
        c.world().create("same");
        EXPECT_EQ(c.state<Tally>().value, 0);
    }
    EXPECT_EQ(hb.get(), &inB);
    EXPECT_EQ(b.state<Tally>().value, 7);
}

// Objects made and destroyed every frame reuse each other's memory blocks; their handles still
// tell them apart, so a set of handles counts every object once.
TEST(EngineStateTest, HandlesCountObjectsWhereMemoryIsReused) {
    Engine e;
    std::unordered_set<ObjectHandle> seen;
    std::unordered_set<const SceneObject*> addresses;
    constexpr int made = 200;
    for (int i = 0; i < made; ++i) {
        SceneObject& o = e.world().create("bullet");
        seen.insert(o.handle());
        seen.insert(o.handle());  // the same object twice counts once
        addresses.insert(&o);
        e.world().destroy(o);
        e.frame(1.f / 60);
    }
    EXPECT_EQ(seen.size(), static_cast<std::size_t>(made));
    if (BlockPool::recycles()) {
        EXPECT_LT(addresses.size(), seen.size()) << "blocks are reused";
    }
    for (const ObjectHandle& h : seen) EXPECT_EQ(h.get(), nullptr);
}

// A missing service logs one clear error and stops the hook that needed it, every time it is
// needed, instead of crashing; once the service is there, the hooks run through.
TEST(EngineStateTest, ARequiredServiceThatIsMissingFailsTheHookWithAClearError) {
    Engine e;
    e.log().setQuiet(true);
    auto& keeper = e.world().create("keeper").addComponent<Bookkeeper>();
    e.frame(1.f / 60);
    e.frame(1.f / 60);
    EXPECT_EQ(keeper.started, 0);
    EXPECT_EQ(keeper.updated, 0);
    const std::string error = "missing service (anonymous namespace)::Ledger (needed by Bookkeeper)";
    EXPECT_EQ(e.log().count(LogLevel::Error, error), 3u) << "the start and two updates";
    EXPECT_EQ(e.log().lines().size(), 3u) << "no second line from the hook's guard";

    Ledger ledger;
    e.provide(&ledger);
    e.frame(1.f / 60);
    EXPECT_EQ(keeper.updated, 1);
    EXPECT_EQ(ledger.entries, 1);
    EXPECT_EQ(&e.require<Ledger>(), &ledger);
}

// Look-ups by type are remembered: a replaced or withdrawn service, and the first component of a
// type placed after a look-up that found none, are still seen at once.
TEST(EngineStateTest, LookUpsByTypeFollowEveryChange) {
    Engine e;
    e.log().setQuiet(true);  // the keeper's start finds no Ledger
    Ledger first, second;
    EXPECT_EQ(e.find<Ledger>(), nullptr);
    e.provide(&first);
    EXPECT_EQ(e.find<Ledger>(), &first);
    e.provide(&second);
    EXPECT_EQ(e.find<Ledger>(), &second);
    e.provide<Ledger>(nullptr);
    EXPECT_EQ(e.find<Ledger>(), nullptr);
    EXPECT_EQ(&e.state<Tally>(), &e.state<Tally>());

    EXPECT_EQ(e.world().findObjectOfType<Bookkeeper>(), nullptr);
    SceneObject& o = e.world().create("keeper");
    auto& keeper = o.addComponent<Bookkeeper>();
    EXPECT_EQ(e.world().findObjectOfType<Bookkeeper>(), &keeper);
    EXPECT_EQ(e.world().findObjectsOfType<Bookkeeper>().size(), 1u);
    e.world().destroy(o);
    e.frame(1.f / 60);
    EXPECT_EQ(e.world().findObjectOfType<Bookkeeper>(), nullptr);
}

}  // namespace
