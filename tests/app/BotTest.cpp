// The bot: a seeded run replays exactly, it really plays, and it shops between runs.
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <sstream>
#include <vector>

#include "app/Bot.h"
#include "app/Game.h"
#include "app/Options.h"
#include "app/WorldHash.h"
#include "engine/core/DateTime.h"
#include "engine/store/SavedStore.h"
#include "interface/SavedKeys.h"

namespace {

struct Played {
    app::BotReport report;
    std::uint64_t world = 0;  // hash of every object's name, tag, place and velocity at the end
    // The saved coins and upgrade values at the end.
    std::int64_t coins = 0;
    int firePower = 0, earnCoin = 0, offline = 0;
    float fireSpeed = 0;
};

// A seeded bot run in a fresh data folder; `before` may fill the save first.
Played play(std::uint64_t seed, long frames, void (*before)(px::SavedStore&) = nullptr) {
    std::string pattern = (std::filesystem::temp_directory_path() / "pellarix-bot-XXXXXX").string();
    if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
    if (before) {
        px::Log log;
        before(*px::SavedStore::open(std::filesystem::path(pattern) / "save.db", log));
    }
    app::Options o;
    o.headless = true;
    o.seed = seed;
    o.dataDir = pattern;
    Played r;
    {
        app::Game game(o);
        r.report = app::runBot(game, frames);
        r.world = app::worldHash(game.engine().world());
        const px::SavedStore& store = *game.engine().find<px::SavedStore>();
        r.coins = keys::tryWhole64(store, keys::Total_Score).value_or(-1);
        r.fireSpeed = keys::get(store, keys::Fire_Speed);
        r.firePower = keys::get(store, keys::Fire_Power);
        r.earnCoin = keys::get(store, keys::Earn_Coin);
        r.offline = keys::get(store, keys::Offline_Earning_UIManager);
    }
    std::filesystem::remove_all(pattern);
    return r;
}

TEST(BotTest, ASeededRunReplaysExactlyAndPlaysTheGame) {
    const long frames = 60 * 60;
    Played first = play(7, frames), again = play(7, frames), other = play(8, frames);
    const app::BotReport& a = first.report;
    EXPECT_EQ(a.frames, frames);
    EXPECT_EQ(first.world, again.world)
        << "the whole world replays: every object, where it is and how it moves";
    EXPECT_NE(first.world, other.world) << "another seed plays another game";
    EXPECT_EQ(a.stonesDestroyed, again.report.stonesDestroyed);
    EXPECT_EQ(a.stonesByTenMinutes, (std::vector<long>{a.stonesDestroyed}));
    EXPECT_GT(a.stonesDestroyed, 5) << "a minute of play breaks stones";
    EXPECT_GT(a.coinsCollected, 0);
    EXPECT_GT(a.upgradesBought, 0) << "the first ten coins buy an upgrade";
    EXPECT_EQ(a.upgradesBought, again.report.upgradesBought);
    std::ostringstream line;
    app::printReport(a, line);
    nlohmann::json j = nlohmann::json::parse(line.str());
    for (const char* key :
         {"levelsCompleted", "stonesDestroyed", "coinsCollected", "gameOvers", "upgradesBought",
          "levelReached", "frames", "meanFrameMicros", "medianFrameMicros", "p99FrameMicros",
          "stonesByTenMinutes", "worstFrameMicros", "allocationsPerFrame"})
        EXPECT_TRUE(j.contains(key)) << key;
    EXPECT_LE(a.medianFrameMicros, a.p99FrameMicros);
    EXPECT_LE(a.p99FrameMicros, a.worstFrameMicros);
    EXPECT_GE(a.allocationsPerFrame, 0) << "a minute of frames has 50 s after the first 10";
}

// On the home screen the bot buys the cheapest useful upgrade while its coins allow, never
// offline earnings, and then starts the run.
TEST(BotTest, BuysTheCheapestUsefulUpgradesBeforeARun) {
    Played run = play(3, 20, [](px::SavedStore& s) {
        keys::set(s, keys::Total_Score, "60");
        keys::set(s, keys::Fire_Speed_Prise, 50.f);
        keys::set(s, keys::Fire_Power_Prise, 20.f);
        keys::set(s, keys::Earn_Coin_Prise, 30.f);
        keys::set(s, keys::OfflineEarn_Coin_Prise, 5.f);
    });
    // Fire power at 20, then at 24; the next, 29, is more than the 16 coins left.
    EXPECT_EQ(run.report.upgradesBought, 2);
    EXPECT_EQ(run.firePower, 120);
    EXPECT_EQ(run.coins, 16);
    EXPECT_EQ(run.fireSpeed, 3.f);
    EXPECT_EQ(run.earnCoin, 100);
    EXPECT_EQ(run.offline, 100);
}

TEST(BotTest, CollectsOfflineEarningsAndThenPlays) {
    app::BotReport r =
        play(7, 60 * 20, [](px::SavedStore& s) {
            keys::set(s, keys::exitTime_prefeb, px::formatLocalDateTime(std::time(nullptr) - 3 * 3600));
        }).report;
    EXPECT_GT(r.stonesDestroyed, 0) << "the earned-coins panel did not keep the bot at home";
}

}  // namespace
