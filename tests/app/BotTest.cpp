// The bot: a seeded run replays exactly, and it really plays.
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <sstream>
#include <vector>

#include <nlohmann/json.hpp>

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
    }
    std::filesystem::remove_all(pattern);
    return r;
}

TEST(BotTest, ASeededRunReplaysExactlyAndPlaysTheGame) {
    const long frames = 60 * 60;
    Played first = play(7, frames), again = play(7, frames), other = play(8, frames);
    const app::BotReport& a = first.report;
    EXPECT_EQ(a.frames, frames);
    EXPECT_EQ(first.world, again.world) << "the whole world replays: every object, where it is and how it moves";
    EXPECT_NE(first.world, other.world) << "another seed plays another game";
    EXPECT_EQ(a.stonesDestroyed, again.report.stonesDestroyed);
    EXPECT_EQ(a.stonesByTenMinutes, (std::vector<long>{a.stonesDestroyed}));
    EXPECT_GT(a.stonesDestroyed, 5) << "a minute of play breaks stones";
    EXPECT_GT(a.coinsCollected, 0);
    std::ostringstream line;
    app::printReport(a, line);
    nlohmann::json j = nlohmann::json::parse(line.str());
    for (const char* key : {"levelsCompleted", "stonesDestroyed", "coinsCollected", "gameOvers", "frames",
                            "meanFrameMicros", "stonesByTenMinutes", "worstFrameMicros"})
        EXPECT_TRUE(j.contains(key)) << key;
}

TEST(BotTest, CollectsOfflineEarningsAndThenPlays) {
    app::BotReport r = play(7, 60 * 20, [](px::SavedStore& s) {
        keys::set(s, keys::exitTime_prefeb, px::formatLocalDateTime(std::time(nullptr) - 3 * 3600));
    }).report;
    EXPECT_GT(r.stonesDestroyed, 0) << "the earned-coins panel did not keep the bot at home";
}

}  // namespace
