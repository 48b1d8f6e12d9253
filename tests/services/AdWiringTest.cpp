// Where the game calls its ad manager: play start, "Continue", leaving play and the menus, the
// cannon hit's extra-life offer, and the "Rate_Us" button.
#include <gtest/gtest.h>

#include "engine/input/Input.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "interface/UIManagerSript.h"
#include "play/EnimyGenScript.h"
#include "play/GunScript.h"
#include "tests/services/AdFixture.h"

namespace {

class AdWiringTest : public AdFixture {
protected:
    GunScript& gun() { return *world().findWithTag("Player")->getComponent<GunScript>(); }
    // A stone touching the cannon.
    void hitCannon() {
        px::SceneObject& stone = world().create("30");
        stone.setTag("Enimy2");
        px::Contact c;
        c.other = &stone;
        gun().onCollision(c);
    }
    std::string offer() {
        px::SceneObject& content = world().findByName("gameOver_panel")->child(0);
        return px::Text::inSubtree(content.child(0), true).at(0)->text;
    }
    void back() {
        px::Input::of(engine)->backKey();
        step(2);
    }
};

// A cannon hit with a loaded rewarded video offers "Extra Life"; without one, "Retry".
TEST_F(AdWiringTest, ACannonHitWithALoadedVideoOffersAnExtraLife) {
    for (bool loaded : {true, false}) {
        SCOPED_TRACE(loaded);
        saveIds("", "", "", "rew", "");
        load("HomeScene");
        ads().videoLoaded = loaded;
        load("PlayScene");
        hitCannon();
        EXPECT_EQ(manager().rewarded_VideoLoaded, loaded);
        EXPECT_EQ(offer(), loaded ? "Extra Life" : "Retry");
        world().destroyAll();
    }
}

// Play start loads the second interstitial; "Continue" shows it when loaded.
TEST_F(AdWiringTest, PlayStartLoadsTheSecondInterstitialAndContinueShowsIt) {
    saveIds("", "int1", "int2", "", "");
    load("HomeScene");
    EXPECT_EQ(ads().count("interstitial.new int2"), 0);
    load("PlayScene");
    EXPECT_EQ(ads().count("interstitial.new int2"), 1);
    ads().interstitialsLoaded = true;
    world().findObjectOfType<EnimyGenScript>()->levelComplateDialog_Buttons("Continue");
    EXPECT_EQ(ads().count("interstitial.show int2"), 1);
}

// The banner goes before every scene change the game makes: home to play by drag, the back key
// out of play, and the way home from a menu (which also shows the interstitial).
TEST_F(AdWiringTest, TheBannerIsDestroyedBeforeSceneChanges) {
    saveIds("ban", "int1", "", "", "");
    load("HomeScene");
    run(10.1);
    ASSERT_EQ(ads().count("banner.new ban"), 1);
    const px::Vec3 cannon = world().findWithTag("Player")->transform().position();
    touchDown(cannon.x, cannon.y + 300);
    touchMove(cannon.x + 20, cannon.y + 300);
    touchUp();
    step();
    EXPECT_EQ(engine.scenes().activeName(), "PlayScene");
    EXPECT_EQ(ads().count("banner.destroy ban"), 1);

    manager().RequestBanner();
    back();
    EXPECT_EQ(engine.scenes().activeName(), "HomeScene");
    EXPECT_EQ(ads().count("banner.destroy ban"), 2);

    load("CannonMenu");
    manager().RequestBanner();
    ads().interstitialsLoaded = true;
    world().findByName("btnBack")->getComponent<px::Button>()->click();
    step();
    EXPECT_EQ(engine.scenes().activeName(), "HomeScene");
    EXPECT_EQ(ads().count("banner.destroy ban"), 3);
    EXPECT_EQ(ads().count("interstitial.show int1"), 1);
}

// "Rate_Us" opens the game's store page.
TEST_F(AdWiringTest, RateUsOpensTheStorePage) {
    load("HomeScene");
    world().findObjectOfType<UIManagerSript>()->buttonClicks("Rate_Us");
    EXPECT_EQ(device().lastUrl(), "https://play.google.com/store/apps/details?id=com.pellarix.game");
    EXPECT_TRUE(engine.log().contains(
        px::LogLevel::Info, "open https://play.google.com/store/apps/details?id=com.pellarix.game"));
}

}  // namespace
