#pragma once
// Scripted runs: `pellarix --headless --script FILE` drives the game from a text file and prints
// state as JSON lines, so any flow replays exactly with --seed.

#include <filesystem>
#include <iosfwd>

namespace app {

class Game;

// Runs the script in file on game, printing dumps to out. Returns 0, or 3 after printing an
// error line that names the offending script line.
int runScript(Game& game, const std::filesystem::path& file, std::ostream& out);

}  // namespace app
