// The living backgrounds: first spawns, spawn limits with their "Error" line, sides, mirroring,
// speeds and removal of movers, a long frame, chimney smoke, and every theme alive in its scene.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <typeindex>

#include "content/Catalog.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/ui/ParticleEffect.h"
#include "interface/SavedKeys.h"
#include "interface/SceneNames.h"
#include "interface/Tags.h"
#include "shop/BackgroundManager.h"
#include "shop/ThemeGenerators.h"
#include "shop/ThemeMovers.h"
#include "tests/support/GameFixture.h"

namespace {

// Drives the background generators and the movers they spawn in stepped game time, then reads back
// positions, tags, public countdown fields and counts of logged errors. Fixture cases put a
// generator on its own object, hand it a template from decoration() before time moves, and look
// for spawned copies among that object's children. Crossing objects are recognised by the tags
// Inst_Left and Inst_Right, which are looked up across the world, so leftovers from one round can
// hold back a later spawn. The ThemeScenes cases load real scenes instead and store the theme
// number before loading.
class ThemeLifeTest : public GameFixture {
protected:
    // A decoration template with its mover.
    template <class Mover>
    const px::SceneObject* decoration(const char* name) {
        // Spawned copies are later looked up by name, so the name given here has to match the one
        // passed to childrenNamed().
        px::SceneObject& t = world().createTemplate(name, px::Space::World);
        t.addComponent<px::SpriteRenderer>().size = {1, 1};
        t.addComponent<Mover>();
        return &t;
    }
    // A generator on its own object, as a theme carries it.
    template <class Generator>
    Generator& generator() {
        return world().create("theme", px::Space::World).addComponent<Generator>();
    }
    // Children of o named `name`.
    static std::vector<px::SceneObject*> childrenNamed(const px::SceneObject& o, const std::string& name) {
        std::vector<px::SceneObject*> out;
        // Looks at direct children only. A destroyed object can stay in the child list until a
        // later step, so those already on their way out are not counted.
        for (std::size_t i = 0; i < o.childCount(); ++i)
            if (o.child(i).name() == name && !o.child(i).isDestroying()) out.push_back(&o.child(i));
        return out;
    }
    // Objects standing in for trains or boats already crossing.
    void crossing(int left, int right) {
        // The first `left` objects get the left tag and the rest the right one. They carry no
        // mover, so they stay and keep counting until a test destroys them.
        for (int i = 0; i < left + right; ++i)
            world()
                .create("crossing", px::Space::World)
                .setTag(std::string(i < left ? tags::Inst_Left : tags::Inst_Right));
    }
    std::size_t errors() { return engine.log().count(px::LogLevel::Error, "Error"); }
};

TEST_F(ThemeLifeTest, FirstDecorationAboutOneSecondAfterTheThemeShows) {
    auto& nature = generator<BgNatureScript>();
    nature.Cloude = decoration<CloudeScript>("Cloude");
    step(57);  // 0.95 s
    EXPECT_TRUE(childrenNamed(nature.object(), "Cloude").empty());
    step(7);  // 1.07 s
    const auto clouds = childrenNamed(nature.object(), "Cloude");
    ASSERT_EQ(clouds.size(), 1u);
    const px::Vec3 p = clouds[0]->transform().position();
    // The cloud has had a few frames to drift since it entered, so x gets a margin while its depth
    // is compared exactly.
    EXPECT_NEAR(p.x, -3.5f, 0.05f);
    EXPECT_GE(p.y, 0.f);
    EXPECT_LE(p.y, 4.1f);
    EXPECT_FLOAT_EQ(p.z, 0.f);
    // GenTime is the running countdown. It was redrawn from 4 to 8 s at the spawn and has lost up
    // to about 0.07 s since, hence the slack at the low end; the high end needs none because it
    // only falls.
    EXPECT_GE(nature.GenTime, 4.f - 0.1f);
    EXPECT_LE(nature.GenTime, 8.f);
}

TEST_F(ThemeLifeTest, DueTrainIsSkippedWhileOneCrossesAndTriedAgainLater) {
    auto& railway = generator<TrainBackgroundScript>();
    railway.Cloude = decoration<CloudeScript>("Cloude");
    railway.train = decoration<TrainScript>("train");
    crossing(1, 0);
    run(1.45);
    EXPECT_EQ(errors(), 0u);
    run(0.1);  // past 1.5 s: the first attempt
    EXPECT_EQ(errors(), 1u);
    EXPECT_TRUE(childrenNamed(railway.object(), "train").empty());
    // The skipped attempt also restarts the countdown. Drawn from 5 to 6 s at 1.5 s, it has run
    // for about 0.05 s here, so 4.95 is the lowest value to expect.
    EXPECT_GE(railway.trainGentime, 4.9f);
    EXPECT_LE(railway.trainGentime, 6.f);
    // The crossing one leaves; the next attempt, 5-6 s later, sends a train.
    world().destroy(*world().findWithTag(tags::Inst_Left));
    // The clock stands at 1.55 s, so this reaches 6.35 s, short of the earliest retry at 1.5 + 5 =
    // 6.5 s. The next run ends at 7.75 s, past the latest retry at 7.5 s but well before a third
    // attempt could fall due.
    run(4.8);
    EXPECT_TRUE(childrenNamed(railway.object(), "train").empty());
    run(1.4);
    EXPECT_EQ(childrenNamed(railway.object(), "train").size(), 1u);
    EXPECT_EQ(errors(), 1u);
}

TEST_F(ThemeLifeTest, SixCrossingObjectsBlockTheSeventhBoat) {
    struct Case {
        int left, right;
        bool spawns;
    };
    // Both sides count towards one limit: 6 + 0 and 3 + 3 reach six and block the boat, while 5 +
    // 0 and 2 + 3 leave room for it.
    for (const Case c : {Case{6, 0, false}, Case{3, 3, false}, Case{5, 0, true}, Case{2, 3, true}}) {
        SCOPED_TRACE(std::to_string(c.left) + " + " + std::to_string(c.right));
        // A new game for each case keeps earlier crossing objects and Error lines out of the
        // counts. The template is built by hand below because decoration() works on the fixture's
        // own world.
        GameHarness game;
        auto& river = game.world().create("theme", px::Space::World).addComponent<BGRiverScript>();
        px::SceneObject& boat = game.world().createTemplate("Boat", px::Space::World);
        boat.addComponent<px::SpriteRenderer>();
        boat.addComponent<BoatScript>();
        river.Boat = &boat;
        for (int i = 0; i < c.left + c.right; ++i)
            game.world()
                .create("crossing", px::Space::World)
                .setTag(std::string(i < c.left ? tags::Inst_Left : tags::Inst_Right));
        game.run(1.55);
        // A blocked attempt leaves exactly one Error line and no boat; a successful one leaves a
        // boat and no line.
        EXPECT_EQ(childrenNamed(river.object(), "Boat").size(), c.spawns ? 1u : 0u);
        EXPECT_EQ(game.engine.log().count(px::LogLevel::Error, "Error"), c.spawns ? 0u : 1u);
    }
}

TEST_F(ThemeLifeTest, TrainsAndBoatsEnterAtEitherEdgeMirroredAsTheirKindSays) {
    auto& railway = generator<TrainBackgroundScript>();
    railway.train = decoration<TrainScript>("train");
    auto& river = generator<BGRiverScript>();
    river.Boat = decoration<BoatScript>("Boat");
    int sides[2][2] = {};  // [train, boat][left, right]
    for (int round = 0; round < 400; ++round) {
        // Zeroing both countdowns makes a train and a boat due in the next frame, so 400 rounds
        // need no waiting.
        railway.trainGentime = river.BoatGentime = 0;
        step();
        int kind = 0;
        for (px::SceneObject* o : {&railway.object(), &river.object()}) {
            const auto spawned = childrenNamed(*o, kind == 0 ? "train" : "Boat");
            ASSERT_EQ(spawned.size(), 1u);
            px::SceneObject& s = *spawned[0];
            const bool left = s.tag() == tags::Inst_Left;
            ASSERT_TRUE(left || s.tag() == tags::Inst_Right) << s.tag();
            // The exact comparison holds only if a new object still stands at its entry edge when
            // the frame that spawned it ends.
            EXPECT_FLOAT_EQ(s.transform().position().x, left ? -5.f : 5.f);
            const float y = s.transform().position().y;
            if (kind == 0) {
                EXPECT_FLOAT_EQ(y, -2.f);
            } else {
                EXPECT_GE(y, -2.75f);
                EXPECT_LE(y, -2.4f);
            }
            // Trains are drawn heading left, so the left-entering one is mirrored; boats the other way.
            EXPECT_EQ(s.getComponent<px::SpriteRenderer>()->flipX, kind == 0 ? left : !left);
            ++sides[kind][left ? 0 : 1];
            // A tagged object left in the world would hold back the next train, so both must be
            // gone before the countdowns are zeroed again.
            world().destroy(s);
            ++kind;
        }
        step();  // let them go before the next round
    }
    // The side is a fair coin: chi-square with one degree of freedom below its 0.1 % bound.
    for (auto& kind : sides) {
        // The expected 200 is half of the 400 rounds, so the two numbers change together. A split
        // of 232 to 168 gives 2 * 32 * 32 / 200 = 10.24 and passes; 233 to 167 gives 10.89 and
        // fails.
        const double expected = 200, chi = (kind[0] - expected) * (kind[0] - expected) / expected +
                                           (kind[1] - expected) * (kind[1] - expected) / expected;
        EXPECT_LT(chi, 10.83) << kind[0] << " left, " << kind[1] << " right";
    }
}

TEST_F(ThemeLifeTest, MoversDriftAtTheirSpeedAndLeaveAtTheFarEdge) {
    struct Case {
        const char* what;
        std::string_view tag;
        float startX;
        bool removed;
    };
    // Starting at 4.99 or -4.99 puts a mover just short of an edge. Even the slowest, at 0.1 units
    // per second, covers 0.05 in the half second below and gets past 5, while one heading inward
    // from the same place must survive.
    const Case cases[] = {
        {"cloud at the right edge", tags::Untagged, 4.99f, true},
        {"cloud at the left edge", tags::Untagged, -4.99f, false},
        {"boat from the left reaching the right", tags::Inst_Left, 4.99f, true},
        {"boat from the right reaching the left", tags::Inst_Right, -4.99f, true},
        {"boat from the right at the right edge", tags::Inst_Right, 4.99f, false},
        {"boat from the left at the left edge", tags::Inst_Left, -4.99f, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        px::SceneObject& o = world().create("mover", px::Space::World);
        // The tag decides which way a boat travels, so it is in place before the script is added.
        // The depth of 3 set next is deliberately wrong, to show that the mover brings it to 0.
        o.setTag(std::string(c.tag));
        o.transform().setPosition({c.startX, 1.f, 3.f});
        // An untagged case means a cloud, a tagged one a boat. The pointer reaches into the
        // component, so it is read before the longer run that may destroy the object.
        float* speed = c.tag == tags::Untagged ? &o.addComponent<CloudeScript>().speed
                                               : &o.addComponent<BoatScript>().speed;
        // The handle turns false once the object is gone; after the longer run it is the way to
        // ask, since `o` may then refer to nothing.
        const px::ObjectHandle h = o.handle();
        step();
        ASSERT_TRUE(h) << "one frame moves at most 0.017 units";
        // Movers from the right have negative speeds. Multiplying by the sign lets one range check
        // serve both ways: -0.3 * -1 gives 0.3.
        const float sign = c.tag == tags::Inst_Right ? -1.f : 1.f;
        const float low = 0.1f, high = c.tag == tags::Untagged ? 1.f : 0.5f;
        EXPECT_GE(*speed * sign, low);
        EXPECT_LE(*speed * sign, high);
        EXPECT_FLOAT_EQ(o.transform().position().z, 0.f) << "movers stand at depth 0";
        EXPECT_FLOAT_EQ(o.transform().position().y, 1.f);
        run(0.5);
        EXPECT_EQ(!h, c.removed);
        if (h) world().destroy(*h.get());
        step();
    }
}

TEST_F(ThemeLifeTest, ALongFrameSpawnsOneObjectAndRestartsTheCountdown) {
    auto& balloons = generator<BgThreeScript>();
    balloons.Baloon = decoration<BaloonScript>("Baloon");
    // An ordinary step first, so that the long frame is not the generator's first.
    step();
    // Nine seconds exceed the longest countdown of 5 s and could hold several short ones, yet one
    // balloon is expected: the time left over is dropped, not paid back in spawns.
    engine.frame(9.f);
    EXPECT_EQ(childrenNamed(balloons.object(), "Baloon").size(), 1u);
    EXPECT_GE(balloons.GenTime, 1.f);
    EXPECT_LE(balloons.GenTime, 5.f);
}

TEST_F(ThemeLifeTest, AeroplanesAreTiltedButFlyLevel) {
    auto& sky = generator<BGFourScript>();
    sky.aerrowPlane = decoration<AerrowPlaneScript>("aerrowPlane");
    run(1.1);
    const auto planes = childrenNamed(sky.object(), "aerrowPlane");
    ASSERT_EQ(planes.size(), 1u);
    // The tilt must not steer the plane. If it moved along its own rotated axis, y would change
    // during the next second; instead y stays equal while x grows.
    EXPECT_FLOAT_EQ(planes[0]->transform().rotation(), -17.f);
    const float y = planes[0]->transform().position().y;
    run(1);
    EXPECT_FLOAT_EQ(planes[0]->transform().position().y, y);
    EXPECT_GT(planes[0]->transform().position().x, -3.5f);
}

// Every theme in the scenes: its generator runs, decorations appear under its background, the
// factory's chimneys smoke, and switching themes takes every drifting object with the old one.
TEST(ThemeScenes, EveryThemeIsAliveAndTheSixGeneratorsAllAppear) {
    // Collected across all themes, since themes may share a generator. With six types accepted
    // below, a size of six means that each appeared at least once.
    std::set<std::type_index> generators;
    for (int theme = 0; theme < content::catalog::themeCount; ++theme) {
        SCOPED_TRACE(theme);
        GameHarness game;
        keys::set(game.store(), keys::Selected_Theam, theme);
        // The home screen: play starts paused, and the generators count game time.
        game.load(std::string(scenes::HomeScene));
        px::SceneObject* bg = game.world().findWithTag(tags::Background);
        ASSERT_NE(bg, nullptr);
        for (const auto& c : bg->components()) {
            // Dereferencing the component makes typeid report its actual class rather than the
            // base class.
            const std::type_index t(typeid(*c));
            if (t == typeid(BgNatureScript) || t == typeid(BgThreeScript) || t == typeid(BGFourScript) ||
                t == typeid(BGIndustryScript) || t == typeid(TrainBackgroundScript) ||
                t == typeid(BGRiverScript))
                generators.insert(t);
        }
        // The scene already holds children under the background, so growth is measured against
        // this count. The run of 1.2 s is just enough for a first decoration at about one second.
        const std::size_t authored = bg->childCount();
        game.run(1.2);
        EXPECT_GT(bg->childCount(), authored) << "something drifted in after a second";
    }
    EXPECT_EQ(generators.size(), 6u);
}

TEST(ThemeScenes, FactoryChimneysSmoke) {
    GameHarness game;
    keys::set(game.store(), keys::Selected_Theam, 3);
    game.load(std::string(scenes::HomeScene));
    game.run(1);
    for (const char* name : {"chimny1", "chimny2"}) {
        SCOPED_TRACE(name);
        px::SceneObject& chimney = game.object(name);
        // Being a child of the background ties the chimney to its theme.
        EXPECT_EQ(chimney.parent(), game.world().findWithTag(tags::Background));
        auto* smoke = chimney.getComponent<px::ParticleEffect>();
        ASSERT_NE(smoke, nullptr);
        EXPECT_TRUE(smoke->isPlaying());
        EXPECT_GT(smoke->particleCount(), 0u);
    }
}

TEST(ThemeScenes, SwitchingThemesClearsEveryDriftingObject) {
    GameHarness game;
    keys::set(game.store(), keys::Selected_Theam, 4);
    game.load(std::string(scenes::BackgroundMenu));
    game.run(1.6);
    // Asserted before the switch, because clearing would prove nothing if no train and no cloud
    // had appeared. The 1.6 s above cover the first train attempt at 1.5 s.
    ASSERT_EQ(game.world().countWithTag(tags::Inst_Left) + game.world().countWithTag(tags::Inst_Right), 1u);
    ASSERT_NE(game.world().findByName("Cloude"), nullptr);
    keys::set(game.store(), keys::Selected_Theam, 2);
    game.world().findObjectOfType<BackgroundManager>()->setTheam();
    // Checked before any step, so objects marked for removal must already be left out of tag
    // counts and name searches in the same frame.
    EXPECT_EQ(game.world().countWithTag(tags::Inst_Left) + game.world().countWithTag(tags::Inst_Right), 0u)
        << "gone at once";
    EXPECT_EQ(game.world().findByName("Cloude"), nullptr);
    game.step();
    EXPECT_EQ(game.world().findByName("train"), nullptr);
}

}  // namespace
