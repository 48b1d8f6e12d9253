#pragma once
// Script parsing: turns the text of a scripted run into commands, all at once, so a malformed
// line anywhere stops the run before its first frame. One command a line; blank lines and lines
// whose first non-blank character is '#' are skipped. The finger's state is followed while
// parsing, so `touch move`, `touch hold` and `touch up` without a finger down, and `touch down`
// with one already down, are errors too.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/ScriptCommand.h"

namespace app {

// Why a script stops, and at which 1-based line (0: not tied to a line).
struct ScriptError {
    int line = 0;
    std::string message;
};

// The commands of a script in order, or the first error found.
struct ParsedScript {
    std::vector<ScriptCommand> commands;
    std::optional<ScriptError> error;
};

// Most frames a single `frames` or `wait` command may run: a day at 60 frames a second.
inline constexpr long maxScriptFrames = 60L * 60 * 60 * 24;

// Parses a whole script; lines may end in "\n" or "\r\n".
ParsedScript parseScript(std::string_view text);

// Frames that cover `seconds` at the fixed 1/60 s delta: ceil(seconds * 60 - 1e-9).
long framesForSeconds(double seconds);

}  // namespace app
