// The interface buttons besides the upgrade panel: names that only stamp the time, the sound
// toggle, leaving a paused run and closing the game-over panel.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/ads/ScriptedAdSdk.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Log.h"
#include "engine/device/Device.h"
#include "engine/physics/ContactEvent.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "interface/SavedKeys.h"
#include "interface/UIManagerSript.h"
#include "services/ADManager.h"
#include "services/AudioManagerScript.h"
#include "tests/play/PlayField.h"

namespace {

class InterfaceButtonsTest : public PlayField {
protected:
    UIManagerSript& ui() { return *world().findObjectOfType<UIManagerSript>(); }
    void click(const std::string& name) { object(name).getComponent<px::Button>()->click(); }
    bool stored(std::string_view key) {
        for (const auto& e : store().entries())
            if (e.key == key) return true;
        return false;
    }
    void hitTheCannon() {
        px::Contact c;
        c.other = &stone(Small, "30", {150, 1500, 0});
        gun().onCollision(c);
    }
};

// "btnSetting" and any name the handler does not know change nothing but the activity stamp.
TEST_F(InterfaceButtonsTest, UnlistedNamesOnlyStampTheTime) {
    keys::set(store(), keys::Total_Score, "500");
    load("HomeScene");
    step();
    for (const char* name : {"btnSetting", "fireSpeed", "Upgrade", ""}) {
        SCOPED_TRACE(name);
        keys::remove(store(), keys::exitTime_prefeb);
        auto before = store().entries();
        ui().buttonClicks(name);
        auto after = store().entries();
        ASSERT_EQ(after.size(), before.size() + 1);
        std::erase_if(after, [](const auto& e) { return e.key == "exitTime_prefeb"; });
        for (std::size_t i = 0; i < before.size(); ++i)
            EXPECT_EQ(after[i].value, before[i].value) << before[i].key;
        EXPECT_EQ(ui().UpgradeFlag, "FireSpeed");
        step();
        EXPECT_EQ(engine.scenes().activeName(), "HomeScene");
    }
}

// Sound off stores 0, shows picture 0 and stops the music; on again stores 1, shows picture 1
// and starts it.
TEST_F(InterfaceButtonsTest, TheSoundButtonTogglesTheSetting) {
    load("HomeScene");
    step();
    Sounds* music = nullptr;
    for (Sounds& s : world().findObjectOfType<AudioManagerScript>()->sound)
        if (s.name == "BackgroundMusic") music = &s;
    ASSERT_NE(music, nullptr);
    ASSERT_TRUE(music->audioSource->isPlaying());
    ui().ToggleMenu();
    step(20);
    px::Image& icon = *object("btnSoundOff").findChild("icon")->getComponent<px::Image>();
    struct Case {
        int stored;
        std::size_t picture;
        bool music;
    };
    for (const Case& c : {Case{0, 0, false}, Case{1, 1, true}}) {
        click("btnSoundOff");
        EXPECT_EQ(keys::get(store(), keys::SoundOff_pref), c.stored);
        EXPECT_EQ(ui().soundOff, 1 - c.stored) << "the setting read before the change";
        EXPECT_EQ(icon.texture, ui().soundBtn[c.picture]);
        EXPECT_EQ(music->audioSource->isPlaying(), c.music);
    }
}

// The exit button shows only while paused; it clears the run's score, the revival flag and the
// level's points before the home scene loads, and unpauses the game clock.
TEST_F(InterfaceButtonsTest, PouseExitLeavesThePausedRun) {
    play();
    EXPECT_EQ(world().findByName("PouseExit"), nullptr) << "hidden while playing";
    keys::set(store(), keys::Current_Score, "340");
    keys::set(store(), keys::extraLifePalayer, 1);
    gen().level_target_completed = 25;
    touchUp();
    step();
    ASSERT_EQ(engine.time().timeScale, 0);
    ASSERT_NE(world().findByName("pauseOverlay"), nullptr);
    engine.log().clear();
    click("PouseExit");
    EXPECT_EQ(engine.log().count(px::LogLevel::Info, "PouseExit"), 1u);
    EXPECT_EQ(engine.scenes().activeName(), "PlayScene");
    EXPECT_EQ(gen().level_target_completed, 0);
    EXPECT_FALSE(stored("Current_Score"));
    EXPECT_FALSE(stored("extraLifePalayer"));
    EXPECT_EQ(engine.time().timeScale, 1);
    step();
    EXPECT_EQ(engine.scenes().activeName(), "HomeScene");
}

// The exit button shows with the pause overlay and hides when play resumes; a tap on it where
// it is drawn goes home.
TEST_F(InterfaceButtonsTest, ThePauseExitButtonFollowsThePause) {
    play();
    touchUp();
    step();
    EXPECT_NE(world().findByName("PouseExit"), nullptr);
    touchDown(300, 600);
    touchMove(320, 600);
    EXPECT_EQ(engine.time().timeScale, 1);
    EXPECT_EQ(world().findByName("PouseExit"), nullptr) << "resuming hides it";
    touchUp();
    step();
    px::Vec3 at = object("PouseExit").transform().position();
    touchDown(at.x, at.y);
    touchUp();
    EXPECT_EQ(engine.scenes().activeName(), "HomeScene");
    EXPECT_EQ(engine.time().timeScale, 1);
}

// Both close buttons of the game-over panel hide it, clear the revival flag and go home.
TEST_F(InterfaceButtonsTest, TheGameOverCloseButtonsGoHome) {
    for (const char* name : {"btnClose_gameoverPanel", "btnClose_gameoverPanel_noAD"}) {
        SCOPED_TRACE(name);
        play();
        hitTheCannon();
        px::SceneObject& content = world().findByName("gameOver_panel")->child(0);
        ASSERT_TRUE(content.activeSelf());
        keys::set(store(), keys::extraLifePalayer, 1);
        click(name);
        EXPECT_FALSE(content.activeSelf());
        EXPECT_FALSE(stored("extraLifePalayer"));
        step();
        EXPECT_EQ(engine.scenes().activeName(), "HomeScene");
    }
}

// With advertisements: leaving a run takes the banner down first, and the game-over close
// button shows an interstitial when the device is online.
class AdButtonsTest : public InterfaceButtonsTest {
protected:
    void SetUp() override {
        sdk = std::make_unique<px::ScriptedAdSdk>(engine);
        sdk->interstitialsLoaded = true;
        px::Device::of(engine)->reachable = true;
        keys::set(store(), keys::BanneradUnitId, "ban");
        keys::set(store(), keys::InterstitialadUnitId, "int");
        load("HomeScene");  // the ad manager comes with the first scene and stays
    }
    void TearDown() override {
        world().destroyAll();
        sdk.reset();
    }
    // A run with a banner up.
    void playWithBanner() {
        play();
        world().findObjectOfType<ADManager>()->RequestBanner();
        sdk->clearCalls();
    }
    std::unique_ptr<px::ScriptedAdSdk> sdk;
};

TEST_F(AdButtonsTest, PouseExitTakesTheBannerDown) {
    playWithBanner();
    touchUp();
    step();
    click("PouseExit");
    EXPECT_EQ(sdk->count("banner.destroy ban"), 1);
}

TEST_F(AdButtonsTest, TheGameOverCloseButtonShowsAnInterstitialWhenOnline) {
    for (bool online : {true, false}) {
        SCOPED_TRACE(online);
        playWithBanner();
        hitTheCannon();
        px::Device::of(engine)->reachable = online;
        click("btnClose_gameoverPanel");
        EXPECT_EQ(sdk->count("banner.destroy ban"), 1);
        EXPECT_EQ(sdk->count("interstitial.show int"), online ? 1 : 0);
        step();
        EXPECT_EQ(engine.scenes().activeName(), "HomeScene");
        px::Device::of(engine)->reachable = true;
    }
}

}  // namespace
