// Behaviour lifecycle, cloning, destruction and look-ups on the engine core.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Engine.h"

using namespace px;

namespace {

// Drives a real engine frame by frame and checks which hooks ran and in what order. Recorder
// appends a line per hook to the vector behind this pointer; the LifecycleTest fixture points it
// at its own log before a test and clears it afterwards, so tests then search the log by position.
// Step counts matter throughout, because loads, starts and destructions take effect at set points
// of a frame, not at the call. Tests outside the fixture leave the pointer null, and Recorder then
// stays silent.
std::vector<std::string>* journal = nullptr;

// Records every hook it receives as "<object>.<hook>".
class Recorder : public BehaviourOf<Recorder> {
public:
    void awake() override { note("awake"); }
    void start() override { note("start"); }
    void update() override {
        note("update");
        // The flag is dropped before cloning, so one request gives one clone however many frames
        // follow.
        if (spawnOnUpdate && spawnTemplate) {
            spawnOnUpdate = false;
            world().clone(*spawnTemplate, {0, 0, 0});
        }
    }
    void onDestroyed() override { note("destroyed"); }
    bool spawnOnUpdate = false;
    const SceneObject* spawnTemplate = nullptr;

private:
    void note(const char* hook) {
        if (journal) journal->push_back(object().name() + "." + hook);
    }
};

// Holds a value that clones carry along, so a test can tell which state of a template was copied.
struct Counter : BehaviourOf<Counter> {
    int value = 0;
};

// Asks for its target's destruction in its first update.
struct Destroyer : BehaviourOf<Destroyer> {
    ObjectHandle target;
    void update() override {
        // The handle gives null once its object is gone, so a target that vanished earlier is
        // skipped.
        if (SceneObject* t = target.get()) world().destroy(*t);
        // Clearing the target makes the request one-off; later updates find an empty handle and do
        // nothing.
        target = {};
    }
};

class LifecycleTest : public ::testing::Test {
protected:
    void SetUp() override { journal = &log; }
    // Cleared before the members go: log is declared after engine and so is destroyed first, and a
    // hook running while the engine is torn down would otherwise write to a dead vector.
    void TearDown() override { journal = nullptr; }
    // Gives the position of the first match, or log.size() when the hook never ran. Comparing with
    // log.size() therefore tests presence, and a missing entry on the left of a "less than" check
    // fails it.
    std::size_t indexOf(const std::string& entry) const {
        for (std::size_t i = 0; i < log.size(); ++i)
            if (log[i] == entry) return i;
        return log.size();
    }
    void step(int frames = 1) {
        // Each frame is a sixtieth of a second; step(0) runs none, which leaves deferred work
        // pending.
        for (int i = 0; i < frames; ++i) engine.frame(1 / 60.f);
    }
    Engine engine;
    std::vector<std::string> log;
};

TEST_F(LifecycleTest, SceneBuildAwakesEveryObjectBeforeAnyStart) {
    engine.scenes().add(0, "HomeScene", [](Engine& e) {
        e.world().create("a").addComponent<Recorder>();
        e.world().create("b").addComponent<Recorder>();
    });
    engine.scenes().load(0);
    EXPECT_TRUE(log.empty()) << "a load waits for the next frame";
    step();
    ASSERT_GE(log.size(), 4u);
    // b is created last and a first, so this one pair shows that the whole scene was awake before
    // the first start.
    EXPECT_LT(indexOf("b.awake"), indexOf("a.start"));
    EXPECT_LT(indexOf("a.start"), indexOf("a.update"));
    // The same crossing for the next phase: the later object has started before the earlier one
    // updates.
    EXPECT_LT(indexOf("b.start"), indexOf("a.update"));
}

TEST_F(LifecycleTest, ObjectClonedDuringUpdateStartsBeforeItsFirstUpdate) {
    // The template's name passes to its clones, so the clone's hooks are logged under "child".
    SceneObject& tmpl = engine.world().createTemplate("child");
    tmpl.addComponent<Recorder>();
    auto& spawner = engine.world().create("spawner").addComponent<Recorder>();
    spawner.spawnTemplate = &tmpl;
    spawner.spawnOnUpdate = true;
    step();
    EXPECT_NE(indexOf("child.awake"), log.size()) << "awake runs right at cloning";
    EXPECT_EQ(indexOf("child.update"), log.size()) << "no update in the frame of cloning";
    step();
    ASSERT_NE(indexOf("child.update"), log.size());
    EXPECT_LT(indexOf("child.start"), indexOf("child.update"));
    EXPECT_EQ(indexOf("tmpl.awake"), log.size()) << "a template never awakes";
}

TEST_F(LifecycleTest, InactiveObjectAwakesWhenFirstShown) {
    SceneObject& obj = engine.world().create("hidden");
    // Switched off before the component is added, so that adding it does not wake it.
    obj.setActive(false);
    obj.addComponent<Recorder>();
    step(2);
    EXPECT_TRUE(log.empty());
    obj.setActive(true);
    // Awake runs inside setActive itself, without a frame; start and update wait for the next
    // step.
    EXPECT_EQ(log, std::vector<std::string>{"hidden.awake"});
    step();
    EXPECT_EQ(log, (std::vector<std::string>{"hidden.awake", "hidden.start", "hidden.update"}));
}

TEST_F(LifecycleTest, DestroyIsDeferredToTheEndOfTheFrameAndHandlesReadAsGone) {
    SceneObject& obj = engine.world().create("victim");
    SceneObject& child = engine.world().create("kid", obj);
    child.addComponent<Recorder>();
    obj.addComponent<Recorder>();
    // Handles are taken while both objects live, because the references must not be used after the
    // destroying frame.
    ObjectHandle h = obj.handle(), hc = child.handle();
    step();
    engine.world().destroy(obj);
    EXPECT_TRUE(h) << "still there until the end of the frame";
    EXPECT_TRUE(obj.isDestroying());
    // Destruction marks the whole subtree at once, although only the parent was named.
    EXPECT_TRUE(child.isDestroying());
    step();
    EXPECT_FALSE(h);
    EXPECT_FALSE(hc);
    EXPECT_EQ(h.get(), nullptr);
    EXPECT_NE(indexOf("victim.destroyed"), log.size());
    EXPECT_NE(indexOf("kid.destroyed"), log.size());
    EXPECT_EQ(engine.world().findByName("victim"), nullptr);
    // A new object may reuse the slot; the old handle must not see it.
    SceneObject& fresh = engine.world().create("fresh");
    // The old handle must stay empty even if the new object sits in the same slot.
    EXPECT_FALSE(h);
    EXPECT_TRUE(fresh.handle());
}

// From the moment destroy() is asked (between frames or by a behaviour updated earlier in the
// same frame) the object and everything below it get no update, round after round of objects
// coming and going.
TEST_F(LifecycleTest, ObjectsAskedToGoAndTheirChildrenGetNoMoreUpdates) {
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        // The round number goes into each name, so a hook logged for one round cannot be taken for
        // another's.
        const std::string n = std::to_string(round);
        World& world = engine.world();
        world.create("keep" + n).addComponent<Recorder>();
        SceneObject& between = world.create("between" + n);
        between.addComponent<Recorder>();
        world.create("below" + n, between).addComponent<Recorder>();
        // Must be created before "during": its update has to come first for the request to arrive
        // in time to stop the update below it.
        Destroyer& destroyer = world.create("destroyer" + n).addComponent<Destroyer>();
        SceneObject& during = world.create("during" + n);  // updated after the destroyer
        world.create("under" + n, during).addComponent<Recorder>();
        step();
        // Drops the hooks of the normal frame above, in which these objects did update.
        log.clear();
        world.destroy(between);
        destroyer.target = during.handle();
        step();
        EXPECT_NE(indexOf("keep" + n + ".update"), log.size());
        // "during" has no Recorder of its own, so its fate is read from its child "under".
        for (const char* gone : {"between", "below", "under"})
            EXPECT_EQ(indexOf(gone + n + ".update"), log.size()) << gone;
        EXPECT_NE(indexOf("under" + n + ".destroyed"), log.size());
        log.clear();
        step();
        EXPECT_NE(indexOf("keep" + n + ".update"), log.size()) << "the rest update on";
    }
}

// Every object answers its root's space, which it keeps: the answer must follow each way a
// tree is made, copied, moved or given a new space.
TEST_F(LifecycleTest, EveryObjectHasItsRootsSpaceHoweverTheTreeChanges) {
    World& world = engine.world();
    SceneObject& field = world.create("field", Space::Field);
    SceneObject& screen = world.create("screen", Space::Screen);
    SceneObject& tmpl = world.createTemplate("tmpl", Space::World);
    world.create("tmplKid", tmpl);
    SceneObject& kid = world.create("kid", field);
    SceneObject& grandKid = world.create("grandKid", kid);
    // Lists the object's own space followed by those of its direct children; each tree here has
    // one child per level, so two entries are expected.
    auto spaces = [](const SceneObject& top) {
        std::vector<Space> all{top.space()};
        for (std::size_t i = 0; i < top.childCount(); ++i) all.push_back(top.child(i).space());
        return all;
    };
    using V = std::vector<Space>;
    EXPECT_EQ(spaces(kid), (V{Space::Field, Space::Field}));
    EXPECT_EQ(spaces(tmpl), (V{Space::World, Space::World}));
    SceneObject& asRoot = world.clone(tmpl, {0, 0, 0});
    EXPECT_EQ(spaces(asRoot), (V{Space::World, Space::World}));
    // The last argument is the parent: placed under screen, the copy drops the template's World
    // for Screen, and so does its child.
    SceneObject& under = world.clone(tmpl, {0, 0, 0}, 0, &screen);
    EXPECT_EQ(spaces(under), (V{Space::Screen, Space::Screen}));
    SceneObject& underField = world.cloneUnder(tmpl, field);
    EXPECT_EQ(spaces(underField), (V{Space::Field, Space::Field}));
    kid.transform().setParent(&screen);
    EXPECT_EQ(spaces(kid), (V{Space::Screen, Space::Screen}));
    // Moving kid must also refresh what lies below it, not just the moved object.
    EXPECT_EQ(grandKid.space(), Space::Screen);
    kid.transform().setParent(nullptr);  // a root now: its own space, never set (World)
    EXPECT_EQ(spaces(kid), (V{Space::World, Space::World}));
    kid.setSpace(Space::Field);
    EXPECT_EQ(spaces(kid), (V{Space::Field, Space::Field}));
    grandKid.setSpace(Space::Screen);  // not a root: follows its root still
    EXPECT_EQ(grandKid.space(), Space::Field);
    // kid's own Field, set while it was a root, does not travel with the copy once that has a
    // parent.
    SceneObject& copyOfKid = world.clone(kid, {0, 0, 0}, 0, &screen);
    EXPECT_EQ(spaces(copyOfKid), (V{Space::Screen, Space::Screen}));
}

TEST_F(LifecycleTest, TimedDestroyWaitsForGameTime) {
    SceneObject& obj = engine.world().create("timed");
    ObjectHandle h = obj.handle();
    engine.world().destroy(obj, 0.5);
    // 29 frames come to about 0.483 s, just short of the 0.5 s delay.
    step(29);
    EXPECT_TRUE(h);
    engine.time().timeScale = 0;
    // Two seconds of real frames at time scale 0 add nothing to the object's age.
    step(120);
    EXPECT_TRUE(h) << "paused game time does not age it";
    engine.time().timeScale = 1;
    // Two more frames bring game time to 31/60, about 0.517 s, past the delay.
    step(2);
    EXPECT_FALSE(h);
}

TEST_F(LifecycleTest, TemplateChangedAtRunTimeIsClonedAsChanged) {
    SceneObject& tmpl = engine.world().createTemplate("coinEffect");
    tmpl.addComponent<Counter>().value = 1;
    SceneObject& first = engine.world().clone(tmpl, {1, 2, 0});
    // Changed between the two clones: the first keeps 1, the second gets 7.
    tmpl.getComponent<Counter>()->value = 7;
    SceneObject& second = engine.world().clone(tmpl, {3, 4, 0});
    EXPECT_EQ(first.getComponent<Counter>()->value, 1);
    EXPECT_EQ(second.getComponent<Counter>()->value, 7);
    EXPECT_TRUE(second.activeInHierarchy());
    EXPECT_EQ(second.transform().position(), (Vec3{3, 4, 0}));
    // The template has a Counter too and is older, yet the look-up passes over it and finds the
    // first clone.
    EXPECT_EQ(engine.world().findObjectOfType<Counter>(), first.getComponent<Counter>());
}

TEST_F(LifecycleTest, FindByNameSeesOnlyActiveObjectsAndTagsComeInHierarchyOrder) {
    World& w = engine.world();
    SceneObject& root = w.create("root");
    SceneObject& b = w.create("b", root);
    SceneObject& a = w.create("a", root);
    SceneObject& late = w.create("late");
    // Tagged in an order unlike the hierarchy's, so the sorted result cannot come from the order
    // of tagging.
    for (SceneObject* o : {&late, &a, &b}) o->setTag("Enimy1");
    // Reparenting changes hierarchy order: late moves before a.
    late.transform().setParent(&b);
    std::vector<SceneObject*> found = w.findAllWithTag("Enimy1");
    // Depth first: b, then its new child late, then b's sibling a.
    EXPECT_EQ(found, (std::vector<SceneObject*>{&b, &late, &a}));
    a.setActive(false);
    EXPECT_EQ(w.countWithTag("Enimy1"), 2u);
    EXPECT_EQ(w.findByName("a"), nullptr);
    // b and late are still active themselves, but an inactive ancestor hides them from both
    // look-ups.
    root.setActive(false);
    EXPECT_EQ(w.findByName("b"), nullptr);
    EXPECT_EQ(w.findWithTag("Enimy1"), nullptr);
}

TEST_F(LifecycleTest, SceneLoadTakesEffectNextFrameAndKeepsPersistentObjects) {
    engine.scenes().add(0, "HomeScene", [](Engine& e) {
        auto& keeper = e.world().create("keeper");
        keeper.addComponent<Recorder>();
        keeper.setKeepAcrossLoads(true);
        e.world().create("homeOnly").addComponent<Recorder>();
    });
    engine.scenes().add(1, "PlayScene", [](Engine& e) { e.world().create("playOnly"); });
    engine.scenes().load("HomeScene");
    step();
    ObjectHandle keeper = engine.world().findByName("keeper")->handle();
    EXPECT_TRUE(engine.scenes().load("PlayScene"));
    // An unknown name is refused and leaves the pending PlayScene load in place, as the later step
    // shows.
    EXPECT_FALSE(engine.scenes().load("NoSuchScene"));
    // No frame runs, so HomeScene and its objects must still be there.
    step(0);
    EXPECT_EQ(engine.scenes().activeName(), "HomeScene");
    EXPECT_NE(engine.world().findByName("homeOnly"), nullptr);
    step();
    EXPECT_EQ(engine.scenes().activeName(), "PlayScene");
    EXPECT_EQ(engine.scenes().activeIndex(), 1);
    EXPECT_EQ(engine.world().findByName("homeOnly"), nullptr);
    EXPECT_NE(engine.world().findByName("playOnly"), nullptr);
    EXPECT_TRUE(keeper);
    EXPECT_NE(indexOf("homeOnly.destroyed"), log.size());
    EXPECT_EQ(indexOf("keeper.destroyed"), log.size());
}

TEST(TransformTest, WorldAndLocalConversionsRoundTrip) {
    Engine engine;
    SceneObject& parent = engine.world().create("parent");
    parent.transform().setLocalPosition({100, 50, 0});
    parent.transform().setLocalRotation(90);
    parent.transform().setLocalScale({2, 2});
    SceneObject& child = engine.world().create("child", parent);
    child.transform().setLocalPosition({10, 0, 1});
    // Scale, then rotation, then offset: (10, 0) doubles to (20, 0), turns by 90 degrees to (0,
    // 20) and moves by (100, 50) to (100, 70).
    Vec3 w = child.transform().position();
    EXPECT_NEAR(w.x, 100, 1e-4);
    EXPECT_NEAR(w.y, 70, 1e-4);
    EXPECT_NEAR(w.z, 1, 1e-6);
    EXPECT_NEAR(child.transform().rotation(), 90, 1e-6);
    // Sets a world position under a turned and scaled parent, so it must be converted to local and
    // back to read as zero.
    child.transform().setPosition({0, 0, 0});
    Vec3 back = child.transform().position();
    EXPECT_NEAR(back.x, 0, 1e-3);
    EXPECT_NEAR(back.y, 0, 1e-3);
    // Reparenting keeping the world position.
    SceneObject& other = engine.world().create("other");
    other.transform().setLocalPosition({-5, -5, 0});
    child.transform().setPosition({7, 8, 0});
    // With true the world position stays and the local one is recomputed: 7 - (-5) = 12.
    child.transform().setParent(&other, true);
    EXPECT_NEAR(child.transform().position().x, 7, 1e-3);
    EXPECT_NEAR(child.transform().localPosition().x, 12, 1e-3);
    child.transform().setParent(&parent, false);
    EXPECT_NEAR(child.transform().localPosition().x, 12, 1e-3) << "local kept without keepWorld";
}

}  // namespace

namespace {

// A clone made during an update has started before the next frame's physics steps see it.
TEST(FrameOrderTest, ObjectsMadeLastFrameStartBeforeThePhysicsSteps) {
    // Notes whether the watched component had started at the first fixed step after it was set;
    // later steps do not overwrite the answer.
    struct Probe : px::System {
        const Recorder* watched = nullptr;
        bool startedAtFirstStep = false;
        bool stepped = false;
        void fixedStep(float) override {
            if (watched && !stepped) {
                stepped = true;
                startedAtFirstStep = watched->started();
            }
        }
    } probe;
    px::Engine engine;
    engine.addSystem(&probe);
    px::SceneObject& tmpl = engine.world().createTemplate("late");
    tmpl.addComponent<Recorder>();
    auto& spawner = engine.world().create("spawner").addComponent<Recorder>();
    spawner.spawnTemplate = &tmpl;
    spawner.spawnOnUpdate = true;
    engine.frame(1 / 60.f);  // the clone is made during this frame's update
    auto* late = engine.world().findByName("late");
    ASSERT_NE(late, nullptr);
    // Set only after the first frame, so any steps before the clone existed are ignored.
    probe.watched = late->getComponent<Recorder>();
    engine.frame(1 / 30.f);  // long enough for a physics step
    ASSERT_TRUE(probe.stepped);
    EXPECT_TRUE(probe.startedAtFirstStep);
    // The engine holds a pointer to probe, so it is taken out again before either goes out of
    // scope.
    engine.removeSystem(&probe);
}

}  // namespace
