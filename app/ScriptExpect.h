#pragma once
// Expectations of scripted runs: `expect` lines compare a value of the running game with the
// value the script wants, so a flow checks itself. A mismatch is reported with both values as
// JSON and ends the run with its own exit code.

#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "app/ScriptCommand.h"

namespace px {
class Engine;
class SavedStore;
}  // namespace px

namespace app {

// Exit code of a scripted run whose expectation was not met.
inline constexpr int scriptExpectExit = 4;

// An expectation that was not met: what was looked at, wanted and found.
struct ExpectMismatch {
    std::string what;  // e.g. object "LevelText" text
    nlohmann::json expected;
    nlohmann::json actual;
};

// Checks one Expect command against the game; the mismatch when it is not met. Numbers compare
// after the dumps' rounding (6 significant digits).
std::optional<ExpectMismatch> checkExpectation(const ScriptCommand& c, px::Engine& engine,
                                               const px::SavedStore* store);

}  // namespace app
