// The ad manager with the scripted SDK: first start, rebuild, the banner cycle, interstitials and
// the rewarded video's events.
#include <gtest/gtest.h>

#include <algorithm>

#include "tests/services/AdFixture.h"
#include "tools/ConfigServer.h"

namespace {

const char* goodReply =
    R"({"message":[{"admob_banner":"ban-1/1","admob_inter":"int-1/1","admob_inter1":"int-2/2",
    "admob_reward":"rew-1/1","admob_appid":"app~1","web_link":"2.0"}]})";

using VideoEvent = px::ScriptedAdSdk::VideoEvent;

class ADManagerTest : public AdFixture {};

// No saved ids: nothing is made until the reply; the rebuild then makes the interstitial and the
// rewarded video, and the next banner cycle the banner.
TEST_F(ADManagerTest, FirstStartMakesNothingUntilTheReplyThenRebuilds) {
    // The reply waits a little, so a busy machine's slow scene load cannot let it in early; the
    // client waits long enough for it.
    tools::ConfigServer server({.body = goodReply, .delaySeconds = 0.5});
    px::HttpSettings patient;
    patient.connectTimeoutMs = 2000;
    patient.totalTimeoutMs = 4000;
    http = std::make_unique<px::HttpClient>(engine, patient);
    settings.configBaseUrl = server.baseUrl();
    load("HomeScene");
    EXPECT_TRUE(ads().calls.empty());
    ASSERT_TRUE(runUntil([&] { return exchangeOver(); }));
    EXPECT_EQ(server.lastQuery(), "pkg=com.pellarix.game");
    EXPECT_EQ(store().getText("BanneradUnitId"), "ban-1/1");
    EXPECT_EQ(store().getText("Update_avilable"), "2.0");
    EXPECT_EQ(manager().new_UpdateDate, "2.0");
    const std::vector<std::string> rebuilt = {"initialize app~1", "interstitial.new int-1/1",
                                              "interstitial.load int-1/1", "video.load rew-1/1"};
    EXPECT_EQ(ads().calls, rebuilt);
    EXPECT_EQ(manager().rewardBasedVideo, &ads().rewardBasedVideo());
    // The first renewal fell in the first frame, before the reply: its banner comes 10 s later.
    run(10.1);
    EXPECT_EQ(ads().count("banner.new ban-1/1"), 1);
    EXPECT_EQ(ads().count("banner.load ban-1/1"), 1);
}

// With no configuration address no ad is ever made, and one line says why.
TEST_F(ADManagerTest, WithoutAConfigurationAddressNoAdIsEverMade) {
    load("HomeScene");
    run(60);
    EXPECT_TRUE(ads().calls.empty());
    EXPECT_EQ(engine.log().count(px::LogLevel::Info,
                                 "No configuration server set: advertisements keep the saved unit ids"),
              1u);
}

// Renewals every 25 s of game time, the banner 10 s after each; the cycle stands still while paused.
TEST_F(ADManagerTest, BannerCycleFollowsGameTimeAndStandsStillWhilePaused) {
    saveIds("ban", "", "", "", "");
    load("HomeScene");
    run(9.9);
    EXPECT_EQ(ads().count("banner.new ban"), 0);
    run(0.2);
    EXPECT_EQ(ads().count("banner.new ban"), 1);
    run(14.8);  // 24.9 s
    EXPECT_EQ(ads().count("banner.destroy ban"), 0);
    run(0.2);
    EXPECT_EQ(ads().count("banner.destroy ban"), 1);
    engine.time().timeScale = 0;
    run(60);
    EXPECT_EQ(ads().count("banner.new ban"), 1) << "paused: no game time passes";
    engine.time().timeScale = 1;
    run(10);
    EXPECT_EQ(ads().count("banner.new ban"), 2);
}

// Offline when a renewal falls due: the banner stays and the cycle looks again 10 s later.
TEST_F(ADManagerTest, OfflineAtARenewalKeepsTheBannerAndRetriesIn10Seconds) {
    saveIds("ban", "", "", "", "");
    load("HomeScene");
    run(10.1);
    ASSERT_EQ(ads().count("banner.new ban"), 1);
    device().reachable = false;
    run(15);  // the renewal at 25 s finds no network
    EXPECT_EQ(ads().count("banner.destroy ban"), 0);
    device().reachable = true;
    run(9.8);
    EXPECT_EQ(ads().count("banner.destroy ban"), 0);
    run(0.4);
    EXPECT_EQ(ads().count("banner.destroy ban"), 1);
}

// Readiness as the game-over panel reads it: object, network and SDK all needed.
TEST_F(ADManagerTest, ShowRewardAdReportsReadiness) {
    struct Case {
        const char* rewardId;
        bool online, loaded, expected;
    } cases[] = {{"", true, true, false},
                 {"rew", false, true, false},
                 {"rew", true, false, false},
                 {"rew", true, true, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.rewardId << c.online << c.loaded);
        world().destroyAll();
        saveIds("", "", "", c.rewardId, "");
        load("HomeScene");
        device().reachable = c.online;
        ads().videoLoaded = c.loaded;
        manager().Show_rewardAD();
        EXPECT_EQ(manager().rewarded_VideoLoaded, c.expected);
        device().reachable = true;
    }
}

// Interstitials under both ids; one shows only online and loaded.
TEST_F(ADManagerTest, InterstitialsLoadUnderBothIdsAndShowWhenReady) {
    saveIds("", "int1", "int2", "", "");
    load("HomeScene");
    EXPECT_EQ(manager().interstitial->unitId(), "int1");
    manager().LoadInterstitialad2();
    EXPECT_EQ(manager().interstitial->unitId(), "int2");
    manager().Show_interstitial();
    EXPECT_EQ(ads().count("interstitial.show int2"), 0) << "not loaded yet";
    ads().interstitialsLoaded = true;
    device().reachable = false;
    manager().Show_interstitial();
    EXPECT_EQ(ads().count("interstitial.show int2"), 0) << "offline";
    device().reachable = true;
    manager().Show_interstitial();
    EXPECT_EQ(ads().count("interstitial.show int2"), 1);
}

// Every video closed before its reward takes the player home and deletes "extraLifePalayer";
// one closed after its reward leaves the revival running. Each close asks for the next video.
TEST_F(ADManagerTest, VideoClosedBeforeItsRewardGoesHomeEveryTime) {
    saveIds("", "", "", "rew", "");
    load("HomeScene");
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        load("PlayScene");
        keys::set(store(), keys::extraLifePalayer, 1);
        engine.time().timeScale = 0;
        const int loads = ads().count("video.load rew");
        ads().raise(VideoEvent::Opening);
        ads().raise(VideoEvent::Closed);
        step(2);
        EXPECT_EQ(engine.scenes().activeName(), "HomeScene");
        EXPECT_EQ(store().getInt("extraLifePalayer", -1), -1) << "deleted";
        EXPECT_EQ(engine.time().timeScale, 1.f);
        EXPECT_EQ(ads().count("video.load rew"), loads + 1);
    }
    load("PlayScene");
    keys::set(store(), keys::extraLifePalayer, 1);
    ads().raise(VideoEvent::Opening);
    ads().raise(VideoEvent::Rewarded, "", {"coins", 2.5});
    ads().raise(VideoEvent::Closed);
    step(2);
    EXPECT_EQ(engine.scenes().activeName(), "PlayScene");
    EXPECT_EQ(store().getInt("extraLifePalayer", -1), 1);
    EXPECT_TRUE(engine.log().contains(px::LogLevel::Info,
                                      "HandleRewardBasedVideoRewarded event received for 2.5 coins"));
}

// Start-up and the rebuild both connect the handlers: each event is still handled once.
TEST_F(ADManagerTest, HandlersAreConnectedOnceAfterARebuild) {
    saveIds("", "", "", "rew-1/1", "");
    tools::ConfigServer server({goodReply});
    settings.configBaseUrl = server.baseUrl();
    load("HomeScene");
    ASSERT_TRUE(runUntil([&] { return exchangeOver(); }));
    ASSERT_EQ(ads().count("video.load rew-1/1"), 2) << "start-up and rebuild";
    EXPECT_EQ(ads().rewardBasedVideo().failedToLoad.handlerCount(), 1u);
    engine.log().clear();
    ads().raise(VideoEvent::FailedToLoad, "no fill");
    step();
    EXPECT_EQ(ads().count("video.load rew-1/1"), 3) << "re-requested once";
    EXPECT_EQ(engine.log().count(px::LogLevel::Info,
                                 "HandleRewardBasedVideoFailedToLoad event received with message: no fill"),
              1u);
}

// The manager is one for the run: it survives scene loads and a later home scene makes no second one.
TEST_F(ADManagerTest, OneManagerLivesAcrossScenes) {
    load("HomeScene");
    ADManager* first = &manager();
    load("PlayScene");
    load("HomeScene");
    load("CannonMenu");
    load("HomeScene");
    EXPECT_EQ(world().findObjectsOfType<ADManager>().size(), 1u);
    EXPECT_EQ(&manager(), first);
}

}  // namespace
