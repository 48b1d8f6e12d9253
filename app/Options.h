#pragma once
// Options: the pellarix command line.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

namespace app {

struct Options {
    bool headless = false;
    std::optional<long> frames;         // stop after this many frames
    std::optional<double> seconds;      // stop after this much game-loop time
    std::optional<std::uint64_t> seed;  // seed of the random draws
    std::filesystem::path dataDir;      // where the save file lives
    std::filesystem::path screenshot;   // write the last frame here as PNG
    std::filesystem::path script;       // scripted run (headless)
    bool bot = false;                   // the game plays itself
    int screenWidth = 1080, screenHeight = 1920;
    std::string configUrl;  // base URL of the remote configuration ("" = none)
    bool offline = false;   // the device reports no internet
    bool verbose = false;
};

// The ranges of the numeric flags: --frames 1 to maxFrames, --seconds above 0 up to maxSeconds
// (the same span of 1/60 s frames), --seed any 64-bit unsigned number, --screen 64 to 8192 a side.
inline constexpr long maxFrames = 600'000'000;
inline constexpr double maxSeconds = 10'000'000;

// Outcome of parsing: options to run with, or an exit code (0 after --help/--version).
struct ParseResult {
    std::optional<Options> options;
    int exitCode = 0;
};

// Parses argv. Bad input prints one clear line on stderr and gives exit code 2.
ParseResult parseOptions(int argc, char** argv);

// The save folder: --data-dir, else $XDG_DATA_HOME/pellarix, else ~/.local/share/pellarix.
std::filesystem::path resolveDataDir(const Options& o);

}  // namespace app
