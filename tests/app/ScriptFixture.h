#pragma once
// A real headless game on a fresh save folder, and a helper that runs a script on it and reads
// back its JSON lines.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "app/Game.h"
#include "app/Options.h"
#include "app/ScriptRunner.h"
#include "engine/core/Engine.h"

namespace scripttest {

// What a script printed, line by line, with its exit code.
struct ScriptOutput {
    int code = -1;
    std::vector<std::string> raw;       // each printed line as written
    std::vector<nlohmann::json> lines;  // the same lines parsed
};

class ScriptFixture : public ::testing::Test {
protected:
    ScriptFixture() {
        std::string pattern = (std::filesystem::temp_directory_path() / "pellarix-script-XXXXXX").string();
        if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
        dataDir = pattern;
        game = makeGame();
    }
    ~ScriptFixture() override {
        game.reset();
        std::error_code ec;
        std::filesystem::remove_all(dataDir, ec);
    }

    // A game saving in `folder` under this test's save folder, with a fixed seed.
    std::unique_ptr<app::Game> makeGame(const std::string& folder = "save", std::uint64_t seed = 7) const {
        app::Options o;
        o.headless = true;
        o.dataDir = dataDir / folder;
        o.seed = seed;
        return std::make_unique<app::Game>(o);
    }
    // Runs script on g; every printed line must be JSON.
    static ScriptOutput runOn(app::Game& g, std::string_view script) {
        std::ostringstream out;
        ScriptOutput result;
        result.code = app::runScriptText(g, script, out);
        std::istringstream in(out.str());
        for (std::string line; std::getline(in, line);) {
            result.raw.push_back(line);
            result.lines.push_back(nlohmann::json::parse(line));
        }
        return result;
    }
    // Runs script on this test's game.
    ScriptOutput run(std::string_view script) { return runOn(*game, script); }
    // Replaces this test's game by a fresh one on a fresh save folder.
    void restart() {
        game.reset();
        game = makeGame("save" + std::to_string(++restarts));
    }
    px::Engine& engine() { return game->engine(); }
    std::uint64_t frameCount() { return engine().time().frameCount; }

    std::filesystem::path dataDir;
    std::unique_ptr<app::Game> game;
    int restarts = 0;
};

}  // namespace scripttest
