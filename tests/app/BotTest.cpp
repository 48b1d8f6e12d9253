// The bot: a seeded run replays exactly, and it really plays.
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <sstream>

#include <nlohmann/json.hpp>

#include "app/Bot.h"
#include "app/Game.h"
#include "app/Options.h"
#include "engine/core/DateTime.h"
#include "engine/store/SavedStore.h"
#include "interface/SavedKeys.h"

namespace {

// A seeded bot run in a fresh data folder; `before` may fill the save first.
app::BotReport play(std::uint64_t seed, long frames, void (*before)(px::SavedStore&) = nullptr) {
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
    app::BotReport r;
    {
        app::Game game(o);
        r = app::runBot(game, frames);
    }
    std::filesystem::remove_all(pattern);
    return r;
}

TEST(BotTest, ASeededRunReplaysExactlyAndPlaysTheGame) {
    const long frames = 60 * 60;
    app::BotReport a = play(7, frames), b = play(7, frames);
    EXPECT_EQ(a.frames, frames);
    EXPECT_EQ(a.stonesDestroyed, b.stonesDestroyed);
    EXPECT_EQ(a.coinsCollected, b.coinsCollected);
    EXPECT_EQ(a.gameOvers, b.gameOvers);
    EXPECT_EQ(a.levelsCompleted, b.levelsCompleted);
    EXPECT_GT(a.stonesDestroyed, 5) << "a minute of play breaks stones";
    EXPECT_GT(a.coinsCollected, 0);
    std::ostringstream line;
    app::printReport(a, line);
    nlohmann::json j = nlohmann::json::parse(line.str());
    for (const char* key : {"levelsCompleted", "stonesDestroyed", "coinsCollected", "gameOvers", "frames",
                            "meanFrameMicros", "medianFrameMicros", "p99FrameMicros", "worstFrameMicros",
                            "allocationsPerFrame"})
        EXPECT_TRUE(j.contains(key)) << key;
    EXPECT_LE(a.medianFrameMicros, a.p99FrameMicros);
    EXPECT_LE(a.p99FrameMicros, a.worstFrameMicros);
    EXPECT_GE(a.allocationsPerFrame, 0) << "a minute of frames has 50 s after the first 10";
}

TEST(BotTest, CollectsOfflineEarningsAndThenPlays) {
    app::BotReport r = play(7, 60 * 20, [](px::SavedStore& s) {
        keys::set(s, keys::exitTime_prefeb, px::formatLocalDateTime(std::time(nullptr) - 3 * 3600));
    });
    EXPECT_GT(r.stonesDestroyed, 0) << "the earned-coins panel did not keep the bot at home";
}

}  // namespace
