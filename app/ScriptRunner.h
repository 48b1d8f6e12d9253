#pragma once
// Scripted runs: `pellarix --headless --script FILE` drives the game from a text file and prints
// state as JSON lines on one stream, so any flow replays exactly with --seed. The whole script is
// parsed before the first frame runs; errors are printed as {"error":...,"line":N} lines and end
// the run with exit code 3. The README's "Scripted runs" section describes every command.

#include <filesystem>
#include <iosfwd>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/ScriptCommand.h"

namespace px {
class Engine;
class Input;
class SavedStore;
}  // namespace px

namespace app {

class Game;

// Exit code of a script that is malformed or asks for something that cannot be done.
inline constexpr int scriptErrorExit = 3;

// Runs the script in file on game, printing dumps to out. Returns 0, or 3 after printing an
// error line that names the offending script line (line 0 when the file cannot be read).
int runScript(Game& game, const std::filesystem::path& file, std::ostream& out);
// Runs a script given as text, as runScript does.
int runScriptText(Game& game, std::string_view text, std::ostream& out);

// Carries out parsed commands on a game, one frame at a fixed 1/60 s at a time.
class ScriptRunner {
public:
    // Runs on game's engine, input and saved store; prints to out, which must outlive it.
    ScriptRunner(Game& game, std::ostream& out);
    // Carries out commands in order. Returns 0 when all ran or the game asked to quit (a
    // {"event":"quit","line":N} line is printed then and the rest is skipped), 3 after the error
    // line of the first command that failed, or 4 after the line of the first expectation that
    // was not met ({"error":...,"line":N,"expected":...,"actual":...}).
    int run(const std::vector<ScriptCommand>& commands);
    // Prints {"error":message,"line":line}; returns 3.
    int fail(int line, const std::string& message);

private:
    // Carries out one command; the reason when it cannot be done.
    std::optional<std::string> execute(const ScriptCommand& c);
    std::optional<std::string> executeStore(const ScriptCommand& c);
    void dump(const ScriptCommand& c);
    // Runs up to n frames, fewer when the game asks to quit.
    void frames(long n);
    std::optional<std::string> press(const std::string& name);
    void print(const nlohmann::ordered_json& line);

    px::Engine& engine_;
    px::Input& input_;
    px::SavedStore* store_;
    std::ostream& out_;
    px::Vec2 finger_{};  // where the script's finger is, screen pixels
};

}  // namespace app
