// The desktop house ads: loading, the banner strip, the interstitial's late close button and the
// rewarded video's countdown and events, as scene objects a script can see and press.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/ads/DesktopAdSdk.h"
#include "engine/device/Device.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "tests/support/GameFixture.h"

namespace {

class DesktopAdSdkTest : public GameFixture {
protected:
    DesktopAdSdkTest() : sdk(engine, px::HouseAdArt{"cannon_0_body", "theme_0", "panel"}) {
        px::Device::of(engine)->reachable = true;
    }
    ~DesktopAdSdkTest() override { world().destroyAll(); }
    px::SceneObject* find(const char* name) { return world().findByName(name); }
    void pressClose() {
        px::SceneObject* x = find("AdClose");
        ASSERT_NE(x, nullptr);
        x->getComponent<px::Button>()->click();
    }
    bool hasText(px::SceneObject& o, const std::string& t) {
        for (px::Text* text : px::Text::inSubtree(o))
            if (text->text == t) return true;
        return false;
    }
    // Records the shared video's events by name.
    void listen() {
        px::RewardBasedVideoAd& v = sdk.rewardBasedVideo();
        v.loaded.connect([this] { events.push_back("loaded"); });
        v.failedToLoad.connect([this](const std::string& m) { events.push_back("failed: " + m); });
        v.opening.connect([this] { events.push_back("opening"); });
        v.started.connect([this] { events.push_back("started"); });
        v.closed.connect([this] { events.push_back("closed"); });
        v.completed.connect([this] { events.push_back("completed"); });
        v.rewarded.connect([this](const px::Reward& r) { events.push_back("rewarded " + r.type); });
    }

    px::DesktopAdSdk sdk;
    std::vector<std::string> events;
};

// A banner shows 1 s after its load, across the bottom with an "Ad" badge, survives scene loads
// and leaves with destroy(); an empty id or no network never shows one.
TEST_F(DesktopAdSdkTest, BannerShowsAfterItsLoadAndLeavesWhenDestroyed) {
    auto banner = sdk.newBanner("ban", px::AdSize::Smart, px::AdPosition::Bottom);
    banner->loadAd({});
    run(0.9);
    EXPECT_EQ(find("AdBanner"), nullptr);
    run(0.2);
    px::SceneObject* shown = find("AdBanner");
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->space(), px::Space::Screen);
    EXPECT_FLOAT_EQ(shown->transform().position().y, px::DesktopAdSdk::bannerHeight / 2);
    EXPECT_TRUE(hasText(*shown, "Ad"));
    load("PlayScene");
    EXPECT_NE(find("AdBanner"), nullptr);
    banner->destroy();
    banner->destroy();
    step();
    EXPECT_EQ(find("AdBanner"), nullptr);

    auto unnamed = sdk.newBanner("", px::AdSize::Smart, px::AdPosition::Bottom);
    unnamed->loadAd({});
    px::Device::of(engine)->reachable = false;
    auto offline = sdk.newBanner("ban", px::AdSize::Smart, px::AdPosition::Bottom);
    offline->loadAd({});
    run(2);
    EXPECT_EQ(find("AdBanner"), nullptr);
}

// An interstitial is ready 1 s after its load; shown, its close button appears after 2 s and
// closing raises the closed event in the next frame. It shows once.
TEST_F(DesktopAdSdkTest, InterstitialClosesAfterTwoSeconds) {
    auto ad = sdk.newInterstitial("int");
    int closed = 0;
    ad->closed.connect([&] { ++closed; });
    ad->loadAd({});
    ad->show();
    EXPECT_EQ(find("AdInterstitial"), nullptr) << "not loaded yet";
    run(1.1);
    ASSERT_TRUE(ad->isLoaded());
    ad->show();
    EXPECT_FALSE(ad->isLoaded());
    ASSERT_NE(find("AdInterstitial"), nullptr);
    step();
    EXPECT_EQ(find("AdClose"), nullptr) << "hidden for 2 s";
    run(2.1);
    pressClose();
    EXPECT_EQ(closed, 0) << "events wait for the next frame";
    step();
    EXPECT_EQ(closed, 1);
    EXPECT_EQ(find("AdInterstitial"), nullptr);
}

// The rewarded video: failed loads carry a message; a video closed early pays nothing; one
// watched to the end of its 5 s countdown raises rewarded and completed.
TEST_F(DesktopAdSdkTest, RewardedVideoPaysOnlyAtTheEndOfItsCountdown) {
    listen();
    px::RewardBasedVideoAd& video = sdk.rewardBasedVideo();
    EXPECT_EQ(&video, &sdk.rewardBasedVideo());
    video.loadAd({}, "");
    run(1.1);
    EXPECT_EQ(events, std::vector<std::string>{"failed: No ad unit id"});
    events.clear();
    px::Device::of(engine)->reachable = false;
    video.loadAd({}, "rew");
    run(1.1);
    EXPECT_EQ(events, std::vector<std::string>{"failed: Network error: no internet connection"});
    events.clear();
    px::Device::of(engine)->reachable = true;

    video.loadAd({}, "rew");
    run(1.1);
    ASSERT_TRUE(video.isLoaded());
    video.show();
    ASSERT_NE(find("AdRewardedVideo"), nullptr);
    EXPECT_TRUE(hasText(*find("AdRewardedVideo"), "Reward in 5 s"));
    run(2);
    pressClose();
    step();
    EXPECT_EQ(events, (std::vector<std::string>{"loaded", "opening", "started", "closed"}));
    events.clear();

    video.loadAd({}, "rew");
    run(1.1);
    video.show();
    run(5.1);
    EXPECT_TRUE(hasText(*find("AdRewardedVideo"), "Reward earned!"));
    pressClose();
    step();
    EXPECT_EQ(events, (std::vector<std::string>{"loaded", "opening", "started", "rewarded Extra Life",
                                                "completed", "closed"}));
}

}  // namespace
