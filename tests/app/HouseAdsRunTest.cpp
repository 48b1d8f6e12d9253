// The whole game against the configuration server: the reply is saved and the home screen shows
// a house-ad banner within the first banner cycle; without a configuration URL no ad appears.
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <thread>

#include "engine/store/SavedStore.h"
#include "tests/app/ScriptFixture.h"
#include "tools/ConfigServer.h"

namespace {

using scripttest::ScriptFixture;

class HouseAdsRunTest : public ScriptFixture {
protected:
    std::unique_ptr<app::Game> gameWithConfig(const std::string& url) {
        app::Options o;
        o.headless = true;
        o.dataDir = dataDir / "ads";
        o.seed = 7;
        o.configUrl = url;
        return std::make_unique<app::Game>(o);
    }
};

std::string exampleConfig() {
    // The example shipped beside the server, found from the test data folder's place in the tree.
    std::ifstream in(std::filesystem::path(PELLARIX_TEST_DATA).parent_path().parent_path() / "tools" /
                     "example-config.json");
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST_F(HouseAdsRunTest, TheReplyIsSavedAndTheBannerShowsWithinTheFirstCycle) {
    const std::string body = exampleConfig();
    ASSERT_FALSE(body.empty());
    tools::ConfigServer server({body});
    game.reset();
    game = gameWithConfig(server.baseUrl());
    px::SavedStore& store = *engine().find<px::SavedStore>();
    // The reply arrives in real time while frames run as fast as they can: give it up to 3 s.
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(3);
    while (store.getText("BanneradUnitId").empty() && std::chrono::steady_clock::now() < end) {
        runOn(*game, "frames 1");
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    EXPECT_EQ(store.getText("BanneradUnitId"), "house-banner-0000000000000/0000000001");
    EXPECT_EQ(store.getText("rewardBasedVideoUnitId"), "house-reward-0000000000000/0000000004");
    EXPECT_EQ(store.getText("Update_avilable"), "0.1.0");
    ASSERT_LT(engine().time().time, 9.0) << "the reply came after the first renewal's banner request";

    scripttest::ScriptOutput out = run("dump object AdBanner\nwait 11\ndump object AdBanner\n");
    ASSERT_EQ(out.lines.size(), 2u);
    EXPECT_EQ(out.lines[0]["found"], false);
    EXPECT_EQ(out.lines[1]["found"], true);
    EXPECT_EQ(out.lines[1]["y"], 75);
}

TEST_F(HouseAdsRunTest, WithoutAConfigurationUrlNoAdAppears) {
    scripttest::ScriptOutput out =
        run("wait 40\ndump object AdBanner\nscene PlayScene\nwait 5\ndump object AdBanner\n");
    ASSERT_EQ(out.lines.size(), 2u);
    EXPECT_EQ(out.lines[0]["found"], false);
    EXPECT_EQ(out.lines[1]["found"], false);
}

}  // namespace
