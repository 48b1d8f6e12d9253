// The background shop and theme application: child roles, the fresh-install menu, locked and
// reached themes, taps against drags, rebuilding the chosen theme and its height in every scene.
#include <gtest/gtest.h>

#include <string>

#include "content/Catalog.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/TextureLibrary.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "interface/SavedKeys.h"
#include "interface/SceneNames.h"
#include "interface/Tags.h"
#include "shop/BackgroundMenuRoles.h"
#include "tests/support/GameFixture.h"

namespace {

using content::catalog::themeCount;

// Slides and Selected_Theam count from 0 while the ownership keys count from 1, so slide 1 belongs
// to ISBuyBackground_(2). Most tests open the menu at a chosen level, click a slide, and then
// compare the stored keys, the marks on the slides and the background actually drawn.
class BackgroundMenuTest : public GameFixture {
protected:
    // Opens the menu at the given level.
    void open(int level) {
        // The level is stored as text, and before the load, because the menu sets up its locks
        // from it when it opens.
        keys::set(store(), keys::Current_Level, std::to_string(level));
        load(std::string(scenes::BackgroundMenu));
    }
    px::SceneObject& slide(int i) { return object("BackgroundSlide_" + std::to_string(i)); }
    // The role's enum value is the child's index, so reordering a slide's children breaks the
    // marks; the role test below pins that order by name.
    px::SceneObject& mark(int i, BackgroundSlideChild role) {
        return slide(i).child(static_cast<std::size_t>(role));
    }
    bool chosenMark(int i) { return mark(i, BackgroundSlideChild::ChoiceMark).activeSelf(); }
    bool lockMark(int i) { return mark(i, BackgroundSlideChild::LockMark).activeSelf(); }
    // A click on slide i, then the frame that shows what it did.
    void click(int i) {
        // Calls the button directly, without touch input; real taps and drags have their own test.
        slide(i).getComponent<px::Button>()->click();
        step();
    }
    // Looked up anew on each call because choosing a theme replaces the background object.
    px::SceneObject* background() { return world().findWithTag(tags::Background); }
    px::SceneObject* dialog() { return world().findByName("PurchaseDialog"); }
    // Dereferences the dialog without a check, so a test must first assert that it is open.
    px::SceneObject& dialogChild(BackgroundDialogChild role) {
        return dialog()->child(static_cast<std::size_t>(role));
    }
    // The texture the shown background draws.
    std::string shownPicture() {
        // Goes from the drawn sprite back to its texture's name, so the check covers what is on
        // screen and not merely what was saved.
        auto* sprite = background()->getComponent<px::SpriteRenderer>();
        return engine.find<px::TextureLibrary>()->name(sprite->sprite.texture);
    }
    std::string picture(int theme) {
        return std::string(content::catalog::themes[std::size_t(theme)].textureStem);
    }
    // Screen point of slide i's centre.
    px::Vec2 centreOf(int i) { return slide(i).transform().position().xy(); }
};

TEST_F(BackgroundMenuTest, SlidesAndDialogKeepTheirChildRoles) {
    open(1);
    for (int i = 0; i < themeCount; ++i) {
        SCOPED_TRACE(i);
        ASSERT_NE(slide(i).getComponent<px::Button>(), nullptr);
        EXPECT_EQ(mark(i, BackgroundSlideChild::ChoiceMark).name(), "selectMark");
        EXPECT_EQ(mark(i, BackgroundSlideChild::Spare).name(), "spare");
        EXPECT_EQ(mark(i, BackgroundSlideChild::LockMark).name(), "lockMark");
        EXPECT_FALSE(mark(i, BackgroundSlideChild::Spare).activeSelf());
    }
    EXPECT_EQ(dialog(), nullptr) << "the dialog opens only for a locked theme";
    // At level 1 the second theme is locked, so this click opens the dialog whose children are
    // checked next.
    click(1);
    ASSERT_NE(dialog(), nullptr);
    EXPECT_EQ(dialogChild(BackgroundDialogChild::Close).name(), "btnDialogClose");
    EXPECT_NE(dialogChild(BackgroundDialogChild::Message).getComponent<px::Text>(), nullptr);
}

TEST_F(BackgroundMenuTest, FreshInstallOwnsChoosesAndMarksTheFirstThemeOnly) {
    open(1);
    // Ownership of the first theme is written by opening the menu; nothing but the level was
    // stored beforehand.
    EXPECT_EQ(keys::get(store(), keys::ISBuyBackground_(1)), 1);
    EXPECT_EQ(keys::get(store(), keys::Selected_Theam), 0);
    EXPECT_TRUE(chosenMark(0));
    EXPECT_FALSE(lockMark(0));
    for (int i = 1; i < themeCount; ++i) {
        SCOPED_TRACE(i);
        EXPECT_FALSE(chosenMark(i));
        EXPECT_TRUE(lockMark(i));
    }
    EXPECT_EQ(shownPicture(), picture(0));
}

TEST_F(BackgroundMenuTest, LockedThemeExplainsAndChangesNothing) {
    open(10);
    // Counted after the menu has opened, so the keys it writes on opening are not blamed on the
    // click. The count reveals only added or removed keys, which is why ownership and choice are
    // also read by value.
    const std::size_t keysBefore = store().entries().size();
    click(1);
    ASSERT_NE(dialog(), nullptr);
    EXPECT_EQ(dialogChild(BackgroundDialogChild::Message).getComponent<px::Text>()->text,
              "Reach level 11 \n to unlock this Background");
    EXPECT_EQ(store().entries().size(), keysBefore) << "nothing written";
    EXPECT_EQ(keys::get(store(), keys::ISBuyBackground_(2)), 0);
    EXPECT_EQ(keys::get(store(), keys::Selected_Theam), 0);
    EXPECT_TRUE(chosenMark(0));
    EXPECT_EQ(shownPicture(), picture(0));
    dialogChild(BackgroundDialogChild::Close).getComponent<px::Button>()->click();
    step();
    EXPECT_EQ(dialog(), nullptr);
}

TEST_F(BackgroundMenuTest, ReachedThemeIsFreeAndChosenAtOnce) {
    keys::set(store(), keys::Total_Score, "500");
    // Level 11 is exactly what the second theme asks for, as the dialog text at level 10 says,
    // while the third still needs more.
    open(11);
    EXPECT_FALSE(lockMark(1)) << "reached, so no lock even before it is owned";
    EXPECT_TRUE(lockMark(2));
    click(1);
    // One click does both steps, owning and choosing, with no confirmation in between.
    EXPECT_EQ(keys::get(store(), keys::ISBuyBackground_(2)), 1);
    EXPECT_EQ(keys::get(store(), keys::Selected_Theam), 1);
    EXPECT_EQ(keys::get(store(), keys::Total_Score), "500") << "themes cost no coins";
    EXPECT_EQ(dialog(), nullptr);
    EXPECT_FALSE(chosenMark(0));
    EXPECT_TRUE(chosenMark(1));
    // The old background must be gone by the frame after the click, or two would carry the tag.
    EXPECT_EQ(world().countWithTag(tags::Background), 1u);
    EXPECT_EQ(shownPicture(), picture(1));
}

TEST_F(BackgroundMenuTest, TappingTheChosenThemeRebuildsIt) {
    open(1);
    // A handle turns false once its object is destroyed, where a plain pointer would dangle after
    // the rebuild.
    const px::ObjectHandle first = background()->handle();
    // Clouds become children of the background as they appear, so after two seconds the old clone
    // can be told from a fresh one, which has none.
    run(2);
    ASSERT_GT(background()->childCount(), 0u) << "a cloud should have drifted in by now";
    click(0);
    ASSERT_NE(background(), nullptr);
    EXPECT_FALSE(first) << "the old clone is removed";
    EXPECT_EQ(background()->childCount(), 0u) << "a fresh clone starts without decorations";
    EXPECT_EQ(shownPicture(), picture(0));
}

TEST_F(BackgroundMenuTest, ARealTapChoosesAndADragScrollsWithoutChoosing) {
    // A high level keeps the lock out of the way, so only the gesture decides whether slide 2 gets
    // chosen.
    open(100);
    const px::Vec2 third = centreOf(2);
    // A drag that starts on slide 2 scrolls the row and chooses nothing.
    touchDown(third.x, third.y);
    // The two moves add up to 400 to the left, and the row must follow the finger by the same
    // amount.
    touchMove(third.x - 200, third.y);
    touchMove(third.x - 400, third.y);
    touchUp();
    step();
    EXPECT_EQ(keys::get(store(), keys::Selected_Theam), 0);
    EXPECT_NEAR(centreOf(2).x, third.x - 400, 1.f);
    // A tap (down and up in place) chooses the slide under the finger.
    const px::Vec2 now = centreOf(2);
    // The centre was read again after the scroll, since the slide no longer lies where the drag
    // began.
    touchDown(now.x, now.y);
    touchUp();
    step();
    EXPECT_EQ(keys::get(store(), keys::Selected_Theam), 2);
    EXPECT_EQ(shownPicture(), picture(2));
}

TEST_F(BackgroundMenuTest, HomeButtonGoesHome) {
    open(1);
    object("btnHome").getComponent<px::Button>()->click();
    step();
    EXPECT_EQ(engine.scenes().activeName(), scenes::HomeScene);
}

// A plain test without the fixture, so that each scene gets a game of its own and no background or
// saved key carries over from the case before.
TEST(BackgroundPlacement, HomeStandsHigherEveryOtherSceneCentred) {
    struct Case {
        std::string_view scene;
        float height;
    };
    for (const Case& c : {Case{scenes::HomeScene, 0.77f}, Case{scenes::PlayScene, 0.f},
                          Case{scenes::CannonMenu, 0.f}, Case{scenes::BackgroundMenu, 0.f}}) {
        SCOPED_TRACE(std::string(c.scene));
        GameHarness game;
        // Stored before the load, because the scene builds its background from the saved choice
        // while loading.
        keys::set(game.store(), keys::Selected_Theam, 4);
        game.load(std::string(c.scene));
        // Checked first so that the lookup below is sure to find an object, and the only one.
        ASSERT_EQ(game.world().countWithTag(tags::Background), 1u);
        const px::Vec3 p = game.world().findWithTag(tags::Background)->transform().position();
        EXPECT_FLOAT_EQ(p.x, 0.f);
        EXPECT_FLOAT_EQ(p.y, c.height);
        EXPECT_FLOAT_EQ(p.z, -10.f);
    }
}

}  // namespace
