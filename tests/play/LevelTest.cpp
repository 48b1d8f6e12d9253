// Levels in the play scene: points per level, level-ups, completion and the level dialog.
#include <gtest/gtest.h>

#include <set>

#include "engine/core/Log.h"
#include "engine/ui/Button.h"
#include "interface/SavedKeys.h"
#include "play/LevelPanelRoles.h"
#include "play/ProcessBarScript.h"
#include "tests/play/PlayField.h"

namespace {

class LevelTest : public PlayField {
protected:
    px::Button& dialogButton(const char* name) { return *object(name).getComponent<px::Button>(); }
};

struct PointsCase {
    const char* level;
    const char* base;  // saved "thisLevel_Point"; nullptr: absent
    int points;
};

TEST_F(LevelTest, LevelPointsFromTheSavedLevelAndBase) {
    const PointsCase cases[] = {{"1", nullptr, 50},   {"0", "900", 50},     {"2", "50", 70},
                                {"3", "50", 98},      {"15", "50", 5490},   {"16", "5600", 5880},
                                {"16", "5400", 5827}, {"17", "5600", 6174}, {"2", "junk", 0}};
    play();
    for (const PointsCase& c : cases) {
        SCOPED_TRACE(std::string("level ") + c.level + " base " + (c.base ? c.base : "absent"));
        keys::set(store(), keys::Current_Level, c.level);
        if (c.base)
            keys::set(store(), keys::thisLevel_Point, c.base);
        else
            keys::remove(store(), keys::thisLevel_Point);
        gen().Temp_target = 0;
        gen().targetPointCaculation();
        EXPECT_EQ(gen().level_point, c.points);
        EXPECT_EQ(gen().genrated_point, 0);
        if (std::string(c.level) == "1" || std::string(c.level) == "0") {
            EXPECT_EQ(keys::get(store(), keys::thisLevel_Point), "50") << "level 1 writes its base";
        }
    }
}

// Levels 86 to 110 add 1000 times one of the nine multipliers; above 110 the floor 583000 plus
// 10000 times 3 to 10. Over many draws every choice appears and nothing else does.
TEST_F(LevelTest, TheHighLevelRangesDrawFromTheirValueSets) {
    struct Case {
        const char* level;
        const char* base;
        int fixed;
        int unit;
        std::set<int> draws;
    } cases[] = {
        {"86", "0", 177450, 1000, {10, 15, 20, 25, 30, 35, 40, 45, 50}},
        {"87", "168999", 186322, 1000, {10, 15, 20, 25, 30, 35, 40, 45, 50}},
        {"111", "0", 583000, 10000, {3, 4, 5, 6, 7, 8, 9, 10}},
        {"140", "600000", 600000, 10000, {3, 4, 5, 6, 7, 8, 9, 10}},
    };
    play();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.level);
        keys::set(store(), keys::Current_Level, c.level);
        keys::set(store(), keys::thisLevel_Point, c.base);
        std::set<int> seen;
        for (int i = 0; i < 200; ++i) {
            gen().Temp_target = 0;
            gen().targetPointCaculation();
            int extra = gen().level_point - c.fixed;
            ASSERT_EQ(extra % c.unit, 0) << gen().level_point;
            seen.insert(extra / c.unit);
        }
        EXPECT_EQ(seen, c.draws);
    }
}

struct LevelUpCase {
    const char* level;
    std::int64_t scored;
    const char* baseAfter;  // saved "thisLevel_Point" after the level-up
    int nextFixed;          // the next level's points without their random part
    int unit;               // 0: no random part
    int lo, hi;             // the random part is unit times a whole number in [lo, hi]
};

// A real level-up on an empty field: levels 15, 85 and from 110 on save the points scored as
// the base of the next levels; the next frame computes the next level from it.
TEST_F(LevelTest, LevelUpSavesTheBaseAtTheRangeEndsAndComputesTheNextLevel) {
    const LevelUpCase cases[] = {
        {"15", 5600, "5600", 5880, 0, 0, 0},
        {"15", 5400, "5400", 5827, 0, 0, 0},
        {"3", 200, "50", 137, 0, 0, 0},
        {"85", 100, "100", 177450, 1000, 10, 50},
        {"110", 700000, "700000", 700000, 10000, 3, 10},
        {"120", 5, "5", 583000, 10000, 3, 10},
    };
    for (const LevelUpCase& c : cases) {
        SCOPED_TRACE(c.level);
        keys::set(store(), keys::Current_Level, c.level);
        keys::set(store(), keys::thisLevel_Point, "50");
        play();
        ASSERT_EQ(bigOrSmall(), 0u);
        completeLevel(c.scored);
        const int next = std::stoi(c.level) + 1;
        EXPECT_EQ(gen().getlevel, next);
        EXPECT_EQ(keys::get(store(), keys::Current_Level), std::to_string(next));
        EXPECT_EQ(keys::get(store(), keys::thisLevel_Point), c.baseAfter);
        const int extra = gen().level_point - c.nextFixed;
        if (c.unit == 0) {
            EXPECT_EQ(extra, 0);
        } else {
            EXPECT_EQ(extra % c.unit, 0);
            EXPECT_GE(extra, c.lo * c.unit);
            EXPECT_LE(extra, c.hi * c.unit);
        }
        EXPECT_EQ(gen().level_target_completed, 0);
        EXPECT_EQ(ProcessBarScript::CurrentXp(engine), 0);
    }
}

// A level completes only once the field holds no big or small stone, even with the target
// passed long before; an authored-speed stone does not hold it back.
TEST_F(LevelTest, ALevelCompletesOnlyOnAFieldWithoutBigOrSmallStones) {
    play();
    px::SceneObject& big = stone(Big, "1000", {150, 1700, 0});
    gen().level_target_completed = gen().Temp_target + 100;
    step(10);
    EXPECT_EQ(gen().getlevel, 1);
    world().destroy(big);
    stone(Heavy, "1000", {300, 1700, 0});
    step(2);
    EXPECT_EQ(gen().getlevel, 2);
    EXPECT_EQ(keys::get(store(), keys::Current_Level), "2");
}

// The first level of a scene opens no dialog; the next one does, with the log line, the new
// level on the panel and the animation. "Continue" closes it and lets stones come again.
TEST_F(LevelTest, TheDialogOpensFromTheSecondLevelAndContinueClosesIt) {
    play();
    px::SceneObject* dialog = gen().leveComplateDialog.get();
    ASSERT_NE(dialog, nullptr);
    EXPECT_FALSE(dialog->activeSelf());
    EXPECT_EQ(gen().leveComplateDialogActive, 2);
    EXPECT_FALSE(engine.log().contains(px::LogLevel::Info, "Level Complate"));

    completeLevel(gen().Temp_target);
    EXPECT_TRUE(dialog->activeSelf());
    EXPECT_EQ(gen().leveComplateDialogActive, 1);
    EXPECT_EQ(engine.log().count(px::LogLevel::Info, "Level Complate"), 1u);
    EXPECT_EQ(gen().level_enim_txt->text, "Level 2");
    px::SceneObject& panel = object("LevelPanel");
    EXPECT_FALSE(panel.child(LevelPanelRole::LevelText).activeSelf())
        << "the level label hides while the animation plays";
    ASSERT_EQ(panel.childCount(), 2u);
    px::ObjectHandle anim = panel.child(1).handle();
    step(30);
    EXPECT_EQ(gen().next_stn, 0) << "no stone while the dialog shows";

    dialogButton("Continue").click();
    EXPECT_FALSE(dialog->activeSelf());
    EXPECT_EQ(gen().leveComplateDialogActive, 0);
    EXPECT_TRUE(runUntilReleased(1, 10));
    run(1.5);
    EXPECT_FALSE(anim);
    EXPECT_TRUE(panel.child(LevelPanelRole::LevelText).activeSelf());
}

// "Home" leaves for build index 0 and forgets the revival flag; the new level stays saved.
TEST_F(LevelTest, HomeLeavesForTheHomeSceneAndDeletesTheRevivalFlag) {
    play();
    completeLevel(gen().Temp_target);
    keys::set(store(), keys::extraLifePalayer, 1);
    dialogButton("Home").click();
    EXPECT_EQ(store().getInt("extraLifePalayer", -1), -1);
    step();
    EXPECT_EQ(engine.scenes().activeName(), engine.scenes().nameOf(0));
    EXPECT_EQ(keys::get(store(), keys::Current_Level), "2");
}

}  // namespace

// The generator releases only the stones it counts, the big and the small one; the
// authored-speed stone stays among the scene's templates with its tag, never released.
TEST_F(LevelTest, TheReleaseListHoldsTheBigAndTheSmallStoneOnly) {
    play();
    ASSERT_EQ(gen().stone.size(), 2u);
    EXPECT_EQ(gen().stone[Big]->tag(), tags::Enimy2);
    EXPECT_EQ(gen().stone[Small]->tag(), tags::Enimy1);
    EXPECT_EQ(stoneTemplate(world(), Heavy).tag(), tags::Enimy0);
    std::set<int> kinds;
    for (int i = 0; i < 200; ++i) {
        gen().level_point = 500;
        gen().RendomStone_life();
        for (std::size_t k = 0; k < gen().stone_life_ary.size(); ++k) kinds.insert(gen().stoneTo_gen[k]);
    }
    EXPECT_EQ(kinds, (std::set<int>{Big, Small}));
}

// Levels played out with real hits (each stone broken when it comes low, by a shot worth its
// life): since every released stone is counted, a level ends only on an empty field, the dialog
// never shows over a stone, and a stone follows the previous one within the shortest drawn
// interval (3 s) only when the field had been cleared.
TEST_F(LevelTest, LevelsEndOnAnEmptyFieldAndStonesComeQuicklyOnlyAfterAClearing) {
    play(false, true);
    int level = gen().getlevel, released = 0, dialogs = 0;
    double lastRelease = -1;
    for (int frame = 0; frame < 60 * 180 && gen().getlevel < 4; ++frame) {
        const std::size_t before = allStones();
        step();
        const double now = engine.time().time;
        if (gen().next_stn < released) released = 0;  // a new level starts its list again
        if (gen().next_stn > released) {
            if (lastRelease >= 0 && now - lastRelease < 3 - 1e-6) {
                EXPECT_EQ(before, 0u) << "a quick release at " << now << " s while stones were on the field";
            }
            lastRelease = now;
            released = gen().next_stn;
        }
        if (gen().getlevel != level) {
            EXPECT_EQ(allStones(), 0u) << "level " << level << " ended with stones on the field";
            level = gen().getlevel;
        }
        if (gen().leveComplateDialogActive == 1) {
            EXPECT_EQ(allStones(), 0u) << "the dialog shows over a stone";
            ++dialogs;
            dialogButton("Continue").click();
        }
        for (std::string_view tag : {tags::Enimy2, tags::Enimy1})
            for (px::SceneObject* s : tagged(tag)) {
                auto& ball = *s->getComponent<BallScript>();
                if (!ball.started() || s->transform().position().y > 900) continue;
                ball.fire_power = std::stof(lifeText(*s));
                px::SceneObject& b = world().clone(*gun().bltPrefeb[0], s->transform().position(), 0);
                hit(*s, b);
            }
    }
    EXPECT_EQ(gen().getlevel, 4) << "three levels played out";
    EXPECT_EQ(dialogs, 2) << "the first level of the scene opens no dialog";
}
