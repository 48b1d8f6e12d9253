// What the engine reuses from frame to frame must never leak one use into the next: remembered
// component casts, the clone map shared by every clone, the lists of nested walks, the
// destruction queue and the recycled memory blocks.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/BlockPool.h"
#include "engine/core/Engine.h"

using namespace px;

namespace {

// A small component family: two shapes under one abstract base, and unrelated behaviours.
struct Shape : Component {
    virtual int corners() const = 0;
};
struct Round : ComponentOf<Round, Shape> {
    int corners() const override { return 0; }
};
struct Square : ComponentOf<Square, Shape> {
    int corners() const override { return 4; }
};
struct Counter : BehaviourOf<Counter> {
    int value = 0;
};

// Points at a Counter, which clones must re-point into the copied tree.
struct Pointer : BehaviourOf<Pointer> {
    ComponentRef<Counter> target;
    void remapReferences(const CloneMap& map) override { map.remap(target); }
};

// Clones a template from its awake, as a spawner does while the clone that made it is shown.
struct Spawner : BehaviourOf<Spawner> {
    const SceneObject* spawn = nullptr;
    void awake() override {
        if (spawn) world().clone(*spawn, {0, 0, 0});
    }
};

struct Started : BehaviourOf<Started> {
    void start() override { ++starts; }
    static inline int starts = 0;
};

// Destroys another object and makes a clone when it goes, as a stone splits.
struct Splitter : BehaviourOf<Splitter> {
    ObjectHandle partner;
    const SceneObject* piece = nullptr;
    void onDestroyed() override {
        if (SceneObject* p = partner.get()) world().destroy(*p);
        if (piece) world().clone(*piece, {0, 0, 0});
    }
};

// Actions with names too long for a string's inline buffer, registered early or late.
struct Caller : BehaviourOf<Caller> {
    int early = 0, late = 0;
    void awake() override {
        registerAction("aRatherLongActionName", [this] { ++early; });
    }
};

class ReuseTest : public ::testing::Test {
protected:
    void step(int frames = 1) {
        for (int i = 0; i < frames; ++i) engine.frame(1 / 60.f);
    }
    Engine engine;
    World& world = engine.world();
};

TEST_F(ReuseTest, RememberedCastsAnswerEveryTypeAndQueryAsDynamicCastDoes) {
    SceneObject& o = world.create("holder");
    Counter& counter = o.addComponent<Counter>();
    std::unique_ptr<Component> copied = counter.clone();  // marked by the copy's constructor too
    Component* parts[] = {&o.addComponent<Round>(), &o.addComponent<Square>(), &counter,
                          &o.addComponent<Started>(), copied.get()};
    struct Row {
        int part;
        bool shape, round, square, behaviour, counter;
    };
    const Row rows[] = {
        {0, true, true, false, false, false}, {1, true, false, true, false, false},
        {2, false, false, false, true, true}, {3, false, false, false, true, false},
        {4, false, false, false, true, true},
    };
    for (int pass = 0; pass < 2; ++pass)  // the first pass works each answer out, the second remembers it
        for (const Row& r : rows) {
            Component* c = parts[r.part];
            SCOPED_TRACE("part " + std::to_string(r.part) + " pass " + std::to_string(pass));
            EXPECT_EQ(componentCast<Shape>(c) != nullptr, r.shape);
            EXPECT_EQ(componentCast<Round>(c) != nullptr, r.round);
            EXPECT_EQ(componentCast<Square>(c) != nullptr, r.square);
            EXPECT_EQ(componentCast<Behaviour>(c) != nullptr, r.behaviour);
            EXPECT_EQ(componentCast<Counter>(c) != nullptr, r.counter);
            EXPECT_EQ(componentCast<Component>(c), c);
            if (r.shape) {
                EXPECT_EQ(componentCast<Shape>(c), dynamic_cast<Shape*>(c));
            }
            EXPECT_EQ(componentCast<Behaviour>(c), dynamic_cast<Behaviour*>(c));
        }
    EXPECT_EQ(componentCast<Shape>(static_cast<Component*>(nullptr)), nullptr);
    EXPECT_EQ(o.getComponent<Shape>()->corners(), 0) << "the first shape, in order";
    EXPECT_EQ(o.getComponents<Shape>().size(), 2u);
    EXPECT_EQ(o.getComponent<Behaviour>(), parts[2]);
    EXPECT_EQ(o.getComponents<Behaviour>().size(), 2u);
}

TEST_F(ReuseTest, EveryCloneOfALargeTreeRepointsIntoItsOwnCopy) {
    // More parts than the clone map scans in a line, so its sorted look-up is used.
    SceneObject& tmpl = world.createTemplate("chain");
    SceneObject& outside = world.create("outside");
    Counter& far = outside.addComponent<Counter>();
    constexpr int links = 24;
    std::vector<SceneObject*> parts;
    for (int i = 0; i < links; ++i) parts.push_back(&world.create("link" + std::to_string(i), tmpl));
    for (SceneObject* part : parts) part->addComponent<Counter>();
    for (int i = 0; i < links; ++i)  // each link points at the next one, the last one out of the tree
        parts[i]->addComponent<Pointer>().target =
            i + 1 < links ? parts[i + 1]->getComponent<Counter>() : &far;
    SceneObject& first = world.clone(tmpl, {0, 0, 0});
    SceneObject& second = world.clone(tmpl, {0, 0, 0});
    for (SceneObject* copy : {&first, &second}) {
        ASSERT_EQ(copy->childCount(), static_cast<std::size_t>(links));
        for (int i = 0; i < links; ++i) {
            Counter* target = copy->child(i).getComponent<Pointer>()->target.get();
            Counter* expected = i + 1 < links ? copy->child(i + 1).getComponent<Counter>() : &far;
            EXPECT_EQ(target, expected) << "link " << i;
        }
    }
}

TEST_F(ReuseTest, ObjectsClonedWhileAnotherCloneIsShownAllAwakeAndStart) {
    // Each spawner awakes during the walk that shows its own clone, and its clone is walked
    // (and awoken) inside that walk: neither walk may lose its place.
    Started::starts = 0;
    SceneObject& leaf = world.createTemplate("leaf");
    for (int i = 0; i < 3; ++i) world.create("leafPart", leaf).addComponent<Started>();
    SceneObject& tree = world.createTemplate("tree");
    for (int i = 0; i < 4; ++i) {
        SceneObject& branch = world.create("branch", tree);
        branch.addComponent<Spawner>().spawn = &leaf;
        branch.addComponent<Started>();
    }
    world.clone(tree, {0, 0, 0});
    step();
    EXPECT_EQ(Started::starts, 4 + 4 * 3);
    EXPECT_EQ(world.countWithTag("Untagged"), 1u + 4 + 4 * (1 + 3));
}

TEST_F(ReuseTest, DestructionAskedForWhileFlushingHappensInTheSameFrame) {
    SceneObject& piece = world.createTemplate("piece");
    piece.addComponent<Counter>();
    for (int round = 0; round < 3; ++round) {  // the queue and the batch trade places each time
        SceneObject& partner = world.create("partner");
        SceneObject& stone = world.create("stone");
        auto& split = stone.addComponent<Splitter>();
        split.partner = partner.handle();
        split.piece = &piece;
        ObjectHandle p = partner.handle(), s = stone.handle();
        world.destroy(stone);
        step();
        EXPECT_FALSE(s) << round;
        EXPECT_FALSE(p) << "destroyed from onDestroyed, in the same frame; round " << round;
        EXPECT_EQ(world.findObjectsOfType<Counter>().size(), static_cast<std::size_t>(round + 1));
    }
}

TEST_F(ReuseTest, DelayedCallsFindTheirActionsWhetherRegisteredBeforeOrAfterTheCall) {
    auto& caller = world.create("caller").addComponent<Caller>();
    caller.invokeRepeating("aRatherLongActionName", 0, 1 / 60.0);
    caller.invoke("registeredOnlyAfterTheCall", 0.05);
    caller.registerAction("registeredOnlyAfterTheCall", [&caller] { ++caller.late; });
    EXPECT_TRUE(caller.isInvoking("aRatherLongActionName"));
    step(6);
    EXPECT_GE(caller.early, 5);
    EXPECT_EQ(caller.late, 1);
    EXPECT_FALSE(caller.isInvoking("registeredOnlyAfterTheCall"));
    caller.cancelInvoke("aRatherLongActionName");
    int seen = caller.early;
    step(3);
    EXPECT_EQ(caller.early, seen);

    // The calls of a behaviour that is gone never answer for the one made after it.
    caller.invokeRepeating("aRatherLongActionName", 0, 1 / 60.0);
    world.destroy(caller.object());
    step();
    auto& next = world.create("next").addComponent<Caller>();
    EXPECT_FALSE(next.isInvoking("aRatherLongActionName"));
    next.cancelInvoke("aRatherLongActionName");
    step(2);
    EXPECT_EQ(next.early, 0);
}

TEST(BlockPoolTest, ABlockGivenBackServesTheNextRequestOfItsSizeOnly) {
    if (!BlockPool::recycles()) GTEST_SKIP() << "blocks go straight to the heap in this build";
    void* small = BlockPool::allocate(40);
    void* large = BlockPool::allocate(700);
    BlockPool::release(small, 40);
    BlockPool::release(large, 700);
    EXPECT_EQ(BlockPool::allocate(690), large) << "the same 64-byte step";
    EXPECT_EQ(BlockPool::allocate(64), small);
    void* fresh = BlockPool::allocate(40);
    EXPECT_NE(fresh, small) << "a block is handed out once";
    for (void* b : {small, fresh}) BlockPool::release(b, 40);
    BlockPool::release(large, 700);
    void* huge = BlockPool::allocate(1 << 20);  // beyond the pooled sizes: the heap's own
    BlockPool::release(huge, 1 << 20);
}

// Sizes share a block when they fall in one class: 64-byte steps up to 1 KiB, then powers of
// two up to 64 KiB (the sizes growing lists ask for).
TEST(BlockPoolTest, SizesShareABlockOnlyWithinTheirClass) {
    if (!BlockPool::recycles()) GTEST_SKIP() << "blocks go straight to the heap in this build";
    struct Case {
        std::size_t given, asked;
        bool same;
    };
    const Case cases[] = {
        {40, 64, true},       {65, 128, true},      {1000, 1024, true},  {1024, 1025, false},
        {1500, 2048, true},   {3000, 4096, true},   {3000, 4097, false}, {2048, 2049, false},
        {40000, 65536, true}, {16384, 8192, false},
    };
    for (const Case& c : cases) {
        void* block = BlockPool::allocate(c.given);
        std::memset(block, 0x5a, c.given);  // the whole size is usable
        BlockPool::release(block, c.given);
        void* again = BlockPool::allocate(c.asked);
        std::memset(again, 0xa5, c.asked);
        EXPECT_EQ(again == block, c.same) << c.given << " then " << c.asked;
        BlockPool::release(again, c.asked);
    }
}

}  // namespace
