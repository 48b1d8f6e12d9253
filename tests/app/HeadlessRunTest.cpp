// A whole headless run: it stops by itself and leaves a sound save file behind.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "app/Game.h"
#include "app/Options.h"
#include "interface/SceneNames.h"

namespace {

// Plays a short seeded game in a temporary folder, then opens the save it left with SQLite
// directly, apart from the game's own store code. The helper returns SQLite's integrity verdict,
// "ok" for a sound file, and sets rows to the number of schema entries.
std::string integrity(const std::filesystem::path& file, int* rows) {
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) return "cannot open";
    std::string result;
    sqlite3_exec(
        db, "PRAGMA integrity_check",
        [](void* out, int, char** values, char**) {
            *static_cast<std::string*>(out) = values[0] ? values[0] : "";
            return 0;
        },
        &result, nullptr);
    // sqlite_master has a row for each index, view and trigger as well as each table, so the test
    // asks only for at least one.
    sqlite3_exec(
        db, "SELECT count(*) FROM sqlite_master",
        [](void* out, int, char** values, char**) {
            *static_cast<int*>(out) = values[0] ? std::atoi(values[0]) : 0;
            return 0;
        },
        rows, nullptr);
    sqlite3_close(db);
    return result;
}

TEST(HeadlessRunTest, StopsAfterItsFramesAndLeavesASoundSaveFile) {
    std::string pattern = (std::filesystem::temp_directory_path() / "pellarix-run-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    const std::filesystem::path dir = pattern;
    app::Options o;
    o.headless = true;
    o.frames = 120;
    o.seed = 1;
    o.dataDir = dir;
    {
        // The inner block destroys the game before the save is opened, so the check sees what
        // remains after shutdown.
        app::Game game(o);
        EXPECT_EQ(game.run(), 0);
        EXPECT_EQ(game.engine().time().frameCount, 120u);
        EXPECT_EQ(game.engine().scenes().activeName(), scenes::HomeScene);
    }
    int tables = 0;
    EXPECT_EQ(integrity(dir / "save.db", &tables), "ok");
    EXPECT_GE(tables, 1);
    std::filesystem::remove_all(dir);
}

}  // namespace
