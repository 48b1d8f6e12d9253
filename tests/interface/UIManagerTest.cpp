// The interface manager in the real scenes: cannon placement, coin display, texts, back key.
#include <gtest/gtest.h>

#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "engine/render/TextureLibrary.h"
#include "engine/ui/Animator.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "interface/SavedKeys.h"
#include "interface/SceneNames.h"
#include "interface/Tags.h"
#include "interface/UIManagerSript.h"
#include "play/EnimyGenScript.h"
#include "play/GunScript.h"
#include "tests/support/GameFixture.h"

namespace {

// These tests load the real scenes, usually with values put in the saved store beforehand, then
// step frames and read back what the interface manager wrote to the scene's texts, objects and
// store. Values stored after a load are picked up by the next frame.
class UIManagerTest : public GameFixture {
protected:
    // The name may be that of a parent, since the first text in its subtree is read. That subtree
    // must hold a text, because the result is dereferenced.
    std::string textOf(const std::string& name) { return px::Text::firstInSubtree(object(name))->text; }
    // The key press is handled in the stepped frame. A scene change it asks for needs one more
    // step, which callers make themselves.
    void back() {
        px::Input::of(engine)->backKey();
        step();
    }
};

// Nothing is stored here, so both the 10 coins and cannon 0 are defaults.
TEST_F(UIManagerTest, FreshInstallShowsTenCoinsAndTheFirstCannon) {
    load(scenes::HomeScene);
    step();
    EXPECT_EQ(textOf("totalCoins"), "10");
    px::SceneObject* cannon = world().findWithTag(tags::Player);
    ASSERT_NE(cannon, nullptr);
    EXPECT_EQ(cannon->name(), "Cannon_0");
}

TEST_F(UIManagerTest, CannonPlacedAtTheSpawnMarkerRaisedOnTheHomeScreen) {
    keys::set(store(), keys::Selected_cannon, 3);
    load(scenes::HomeScene);
    px::SceneObject& spawn = object("PlayerSpawnPos");
    px::SceneObject* cannon = world().findWithTag(tags::Player);
    ASSERT_NE(cannon, nullptr);
    EXPECT_EQ(cannon->name(), "Cannon_3");
    // The shared parent is what makes the local positions below comparable.
    EXPECT_EQ(cannon->parent(), spawn.parent());
    EXPECT_NEAR(cannon->transform().localPosition().x, spawn.transform().localPosition().x, 1e-3);
    // The home scene lifts the cannon 250 above the marker, while the play scene further down
    // expects no lift.
    EXPECT_NEAR(cannon->transform().localPosition().y, spawn.transform().localPosition().y + 250, 1e-3);
    load(scenes::PlayScene);
    px::SceneObject* played = world().findWithTag(tags::Player);
    ASSERT_NE(played, nullptr);
    // The marker is looked up again because the earlier reference belongs to the home scene.
    EXPECT_NEAR(played->transform().localPosition().y, object("PlayerSpawnPos").transform().localPosition().y,
                1e-3);
}

TEST_F(UIManagerTest, CoinTextTableAndTheNumberItStandsFor) {
    load(scenes::HomeScene);
    auto* ui = world().findObjectOfType<UIManagerSript>();
    // The third value is the number the shown text stands for, not the stored total: 1234 shows as
    // 1.23 K and so stands for 1230.
    struct Case {
        const char* stored;
        const char* shown;
        float standsFor;
    };
    // Shortening starts above 1000, not at it. 1125 is an exact tie at 1.125 and must round up to
    // 1.13, where rounding half to even would give 1.12. The suffix is chosen before rounding, so
    // 999999 stays in K as 1000.00 K instead of becoming 1.00 M. The last total does not fit in 32
    // bits.
    const Case cases[] = {{"999", "999", 999},
                          {"1000", "1000", 1000},
                          {"1001", "1.00 K", 1000},
                          {"1234", "1.23 K", 1230},
                          {"1125", "1.13 K", 1130},
                          {"999999", "1000.00 K", 1000000},
                          {"1000001", "1.00 M", 1000000},
                          {"2000000000", "2.00 B", 2e9},
                          {"5000000000", "5.00 B", 5e9}};
    for (const Case& c : cases) {
        keys::set(store(), keys::Total_Score, c.stored);
        // One frame is enough without a reload, because the display follows the stored total.
        step();
        EXPECT_EQ(textOf("totalCoins"), c.shown) << c.stored;
        EXPECT_FLOAT_EQ(ui->tempconvert_totscore, c.standsFor) << c.stored;
    }
}

TEST_F(UIManagerTest, UnreadableStoredNumbersFallBackToDefaultsWithOneErrorLine) {
    keys::set(store(), keys::Total_Score, "lots");
    keys::set(store(), keys::Current_Level, "x7");
    load(scenes::PlayScene);
    // Several frames run so that an error repeated on each read would push the count below past
    // one.
    step(3);
    EXPECT_EQ(textOf("totalCoins"), "10");
    EXPECT_EQ(textOf("LevelText"), "Level 1");
    std::size_t errors = 0;
    // Filtering on the key's name leaves out the error about the unreadable level.
    for (const auto& line : engine.log().lines())
        if (line.level == px::LogLevel::Error && line.text.find("Total_Score") != std::string::npos) ++errors;
    EXPECT_EQ(errors, 1u);
}

TEST_F(UIManagerTest, PlayTextsAndHighScore) {
    keys::set(store(), keys::Current_Level, "7");
    keys::set(store(), keys::HighScore_Pref, "120");
    load(scenes::PlayScene);
    step();
    EXPECT_EQ(textOf("LevelText"), "Level 7");
    EXPECT_EQ(textOf("proc_cur_level"), "7");
    EXPECT_EQ(textOf("proc_next_level"), "8");
    auto* ui = world().findObjectOfType<UIManagerSript>();
    EXPECT_EQ(ui->myScore, 0);
    EXPECT_EQ(keys::get(store(), keys::HighScore_Pref), "120") << "a score of 0 never writes";
    // 150 beats the stored 120, so the next frame must write it; the score of 0 before it must
    // not.
    ui->myScore = 150;
    step();
    EXPECT_EQ(textOf("myScore_text"), "150");
    EXPECT_EQ(keys::get(store(), keys::HighScore_Pref), "150");
}

// The texts are made again only when what they show changes, yet every frame they show it: a
// text changed by anything else is put back, and a new level, score or total shows at once.
TEST_F(UIManagerTest, PlayTextsFollowTheirValuesAndArePutBackWhenChanged) {
    keys::set(store(), keys::Current_Level, "7");
    keys::set(store(), keys::Total_Score, "1234");
    load(scenes::PlayScene);
    step();
    auto* ui = world().findObjectOfType<UIManagerSript>();
    // Writes straight to the text component, behind the manager's back.
    auto setText = [&](const char* name, const char* text) {
        px::Text::firstInSubtree(object(name))->text = text;
    };
    struct Expect {
        const char *level, *current, *next, *score, *coins;
    };
    auto check = [&](const Expect& e) {
        EXPECT_EQ(textOf("LevelText"), e.level);
        EXPECT_EQ(textOf("proc_cur_level"), e.current);
        EXPECT_EQ(textOf("proc_next_level"), e.next);
        EXPECT_EQ(textOf("myScore_text"), e.score);
        EXPECT_EQ(textOf("totalCoins"), e.coins);
    };
    check({"Level 7", "7", "8", "0", "1.23 K"});
    // None of the values involved shows as "?", so each text has to be rewritten to pass. The
    // values themselves stay the same, so comparing only them with the last frame would miss this.
    for (const char* name : {"LevelText", "proc_cur_level", "proc_next_level", "myScore_text", "totalCoins"})
        setText(name, "?");
    step();
    check({"Level 7", "7", "8", "0", "1.23 K"});
    // Level, total and score change together without a reload, and 999 also drops the K form.
    keys::set(store(), keys::Current_Level, "9");
    keys::set(store(), keys::Total_Score, "999");
    ui->myScore = 40;
    step();
    check({"Level 9", "9", "10", "40", "999"});
    EXPECT_FLOAT_EQ(ui->tempconvert_totscore, 999);
}

TEST_F(UIManagerTest, BackKeyInEachKindOfScene) {
    load(scenes::HomeScene);
    // Taken from the manager's own reference, because findByName gives null for hidden objects, as
    // the hand check below relies on.
    px::SceneObject* exitPanel = world().findObjectOfType<UIManagerSript>()->Exitgame_panel.get();
    ASSERT_NE(exitPanel, nullptr);
    back();
    EXPECT_TRUE(exitPanel->activeSelf());
    EXPECT_EQ(world().findByName("handeffectEnimation"), nullptr) << "the hand hides while the panel shows";
    EXPECT_FALSE(keys::get(store(), keys::exitTime_prefeb).empty());
    back();
    EXPECT_FALSE(exitPanel->activeSelf());
    EXPECT_NE(world().findByName("handeffectEnimation"), nullptr);

    // Set once the home scene is loaded, and carried through the cannon menu into the play scene.
    keys::set(store(), keys::extraLifePalayer, 1);
    load(scenes::CannonMenu);
    back();
    step();
    EXPECT_EQ(engine.scenes().activeName(), scenes::HomeScene);
    EXPECT_EQ(keys::get(store(), keys::extraLifePalayer), 1) << "a menu leaves the revival flag alone";

    load(scenes::PlayScene);
    // Stands in for a paused run; leaving must set the clock going again.
    engine.time().timeScale = 0;
    back();
    step();
    EXPECT_EQ(engine.scenes().activeName(), scenes::HomeScene);
    EXPECT_EQ(engine.time().timeScale, 1);
    EXPECT_EQ(keys::get(store(), keys::extraLifePalayer), 0);
    // Reading the key gives 0 for a missing entry too, so only a look through the entries proves
    // that it was deleted rather than set to 0.
    const auto entries = store().entries();
    EXPECT_TRUE(std::none_of(entries.begin(), entries.end(), [](const auto& e) {
        return e.key == "extraLifePalayer";
    })) << "the play scene's back key deletes the revival flag";
}

// A screen size with the camera position and orthographic size expected for it.
struct FitCase {
    px::Screen screen;
    float x, y, size;
};

class CameraFitTest : public ::testing::TestWithParam<FitCase> {};

TEST_P(CameraFitTest, FieldCameraStandsAtTheGridCentre) {
    const FitCase c = GetParam();
    // The harness is built inside the test because each case needs its own screen size.
    GameHarness f(c.screen);
    f.load(scenes::PlayScene);
    px::Camera* camera = px::Camera::forSpace(f.engine, px::Space::Field);
    ASSERT_NE(camera, nullptr);
    // The centre lies between the first and last pixel indices: (1080 - 1) / 2 = 539.5 and (1920 -
    // 1) / 2 = 959.5. In these cases the size is half the longer side, so the landscape screen
    // also gets 960, not 540.
    EXPECT_FLOAT_EQ(camera->position().x, c.x);
    EXPECT_FLOAT_EQ(camera->position().y, c.y);
    EXPECT_NEAR(camera->orthographicSize, c.size, 1e-3);
}

// The authored aspect ratio 0.5625 makes field pixels meet screen pixels one to one.
INSTANTIATE_TEST_SUITE_P(Screens, CameraFitTest,
                         ::testing::Values(FitCase{{1080, 1920}, 539.5f, 959.5f, 960},
                                           FitCase{{720, 1280}, 359.5f, 639.5f, 640},
                                           FitCase{{1920, 1080}, 959.5f, 539.5f, 960}));

}  // namespace

namespace {

class ButtonsTest : public GameFixture {
protected:
    // Calls the button's click directly, with no touch and no frame, so a scene change shows only
    // after a step.
    void press(const std::string& name) { object(name).getComponent<px::Button>()->click(); }
};

TEST_F(ButtonsTest, EveryButtonStampsTheTimeAndTheMenuAndExitButtonsAct) {
    load(scenes::HomeScene);
    // Removed first, so that the stamp found below can only come from this press.
    keys::remove(store(), keys::exitTime_prefeb);
    press("btnSetting");
    EXPECT_FALSE(keys::get(store(), keys::exitTime_prefeb).empty());
    EXPECT_EQ(engine.scenes().activeName(), scenes::HomeScene);
    press("Cannon");
    step();
    EXPECT_EQ(engine.scenes().activeName(), scenes::CannonMenu);
    load(scenes::HomeScene);
    press("Skin");
    step();
    EXPECT_EQ(engine.scenes().activeName(), scenes::BackgroundMenu);
    load(scenes::HomeScene);
    EXPECT_FALSE(engine.quitRequested());
    // The handler picks its action by name, so it can be called without going through a button
    // object.
    world().findObjectOfType<UIManagerSript>()->buttonClicks("Exit");
    EXPECT_TRUE(engine.quitRequested());
}

}  // namespace

namespace {

class HomeControlsTest : public GameFixture {
protected:
    // The icon drawn on the sound button, which shows the sound state.
    px::TextureId soundIcon(UIManagerSript& ui) {
        // The icon is a child object with its own image, separate from the button's background
        // image.
        return ui.soundButton->object().findChild("icon")->getComponent<px::Image>()->texture;
    }
};

// The slide-out menu flips "isHidden"; the sound button's icon shows the setting the home scene
// found, over the button's own round background.
TEST_F(HomeControlsTest, MenuToggleAndSoundPicture) {
    // Despite the key's name, 0 means the sound is off and 1 means it is on.
    keys::set(store(), keys::SoundOff_pref, 0);
    load(scenes::HomeScene);
    auto* ui = world().findObjectOfType<UIManagerSript>();
    ASSERT_TRUE(ui->contentPanel);
    EXPECT_TRUE(ui->contentPanel->getBool("isHidden"));
    ui->ToggleMenu();
    EXPECT_FALSE(ui->contentPanel->getBool("isHidden"));
    // Gives the slide-out animation time to bring up the buttons, which findByName does not find
    // while hidden.
    step(20);
    EXPECT_NE(world().findByName("btnSoundOff"), nullptr) << "the menu's buttons show";
    ui->ToggleMenu();
    EXPECT_TRUE(ui->contentPanel->getBool("isHidden"));
    EXPECT_EQ(soundIcon(*ui), ui->soundBtn[0]) << "sound off shows picture 0";
    const px::TextureId round = engine.find<px::TextureLibrary>()->id("button_round");
    EXPECT_EQ(ui->soundButton->image()->texture, round);
    keys::set(store(), keys::SoundOff_pref, 1);
    load(scenes::HomeScene);
    // The reload builds the scene anew, so the manager has to be fetched again.
    ui = world().findObjectOfType<UIManagerSript>();
    EXPECT_EQ(soundIcon(*ui), ui->soundBtn[1]);
    EXPECT_EQ(ui->soundButton->image()->texture, round);
    // If both pictures were the same texture, the two icon checks above would prove nothing.
    EXPECT_NE(ui->soundBtn[0], ui->soundBtn[1]);
}

// A leftover extra-life flag is cleared when the home scene starts.
TEST_F(HomeControlsTest, HomeSceneClearsAUsedExtraLife) {
    // Stored before the load, and checked without a step, so the clearing has to happen while the
    // scene loads.
    keys::set(store(), keys::getExtralife_Used, 1);
    load(scenes::HomeScene);
    EXPECT_EQ(keys::get(store(), keys::getExtralife_Used), 0);
}

}  // namespace
