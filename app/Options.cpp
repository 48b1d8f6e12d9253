/*
 * Turns the command line into an Options value or an exit code, and works out the save folder from
 * such a value. CLI11 splits argv and handles help and version, while the numeric flags and the
 * screen size arrive as text and go through the small parsers here. Those parsers report a refusal
 * as an empty optional or false, and parseOptions turns it into one stderr line and exit code 2.
 * Checks that span several flags run last, once each value is in place.
 */
#include "app/Options.h"

#include <CLI/CLI.hpp>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <optional>
#include <regex>

namespace app {

namespace {

// Writes the size into o before the range check, so after a false return o may hold a refused
// size; parseOptions drops o in that case.
bool parseScreen(const std::string& text, Options& o) {
    // Two to five digits a side without a leading zero, so std::stoi cannot overflow; "99999x100"
    // passes here and fails the 8192 limit below.
    static const std::regex form(R"(([1-9][0-9]{1,4})x([1-9][0-9]{1,4}))");
    std::smatch m;
    if (!std::regex_match(text, m, form)) return false;
    o.screenWidth = std::stoi(m[1]);
    o.screenHeight = std::stoi(m[2]);
    return o.screenWidth >= 64 && o.screenHeight >= 64 && o.screenWidth <= 8192 && o.screenHeight <= 8192;
}

// Decimal digits only (no sign, blanks, exponent or base prefix), at most `most`.
std::optional<std::uint64_t> wholeInRange(const std::string& text, std::uint64_t least, std::uint64_t most) {
    // The largest 64-bit value has 20 digits, so longer text is refused outright, even if it is
    // only padded with leading zeros.
    if (text.empty() || text.size() > 20) return std::nullopt;
    std::uint64_t v = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return std::nullopt;
        const auto digit = static_cast<std::uint64_t>(c - '0');
        // Tests before multiplying, because unsigned arithmetic would wrap silently. With v at
        // 1844674407370955161, a next digit of 5 gives exactly the maximum and passes, while 6 is
        // refused.
        if (v > (std::numeric_limits<std::uint64_t>::max() - digit) / 10) return std::nullopt;
        v = v * 10 + digit;
    }
    if (v < least || v > most) return std::nullopt;
    return v;
}

// Digits with an optional fraction ("2", "0.5", "90.25"), above 0 and at most `most`.
std::optional<double> secondsInRange(const std::string& text, double most) {
    // Digits are required on both sides of the point, so ".5", "2.", "1e3" and "-1" are refused;
    // the nine-digit caps keep std::stod within range.
    static const std::regex form(R"([0-9]{1,9}(\.[0-9]{1,9})?)");
    if (!std::regex_match(text, form)) return std::nullopt;
    const double v = std::stod(text);
    // Zero has a valid form, as in "0.0", and is turned away only here.
    if (!(v > 0) || v > most) return std::nullopt;
    return v;
}

// Returns the exit code so that a caller can report and build its ParseResult in one expression;
// at most 200 bytes of the refused text are echoed.
int badNumber(const char* flag, const std::string& text, const char* range) {
    std::fprintf(stderr, "pellarix: %s wants %s, got \"%.200s\"\n", flag, range, text.c_str());
    return 2;
}

}  // namespace

ParseResult parseOptions(int argc, char** argv) {
    Options o;
    CLI::App cli{"Pellarix: drag the cannon, break the numbered stones."};
    cli.set_version_flag("--version", std::string("pellarix ") + PELLARIX_VERSION);
    // Bound as strings, so CLI11 does no number conversion and the checks after parsing decide
    // what is accepted.
    std::string frames, seconds, seed;
    std::string screen, dataDir, shot, script;
    cli.add_flag("--headless", o.headless, "Run without a window or sound, at a fixed 1/60 s frame");
    auto* fOpt = cli.add_option("--frames", frames, "Stop after N frames");
    auto* sOpt = cli.add_option("--seconds", seconds, "Stop after S seconds of play");
    auto* seedOpt = cli.add_option("--seed", seed, "Seed of the random draws");
    cli.add_option("--data-dir", dataDir, "Folder of the save file, the log and the window state");
    cli.add_option("--screenshot", shot, "Write the last frame to FILE as PNG");
    // A missing script file makes cli.parse throw, so it ends with exit code 2 before any run
    // starts.
    cli.add_option("--script", script, "Drive a headless run from FILE and print JSON lines")
        ->check(CLI::ExistingFile);
    cli.add_flag("--bot", o.bot, "Let the game play itself (with --headless: print a summary line)");
    cli.add_option("--screen", screen, "Logical screen size WxH (default 1080x1920)");
    cli.add_option("--config-url", o.configUrl, "Base URL of the remote configuration server");
    cli.add_flag("--offline", o.offline, "Act as if the device had no internet connection");
    cli.add_flag("--verbose", o.verbose, "Echo every log line to stderr");
    cli.footer(
        "Keys: Escape goes back; F11 or Alt+Enter toggles full screen.\n\n"
        "Files, in the data folder ($XDG_DATA_HOME/pellarix, usually ~/.local/share/pellarix, or "
        "--data-dir):\n"
        "  save.db             saved progress (a damaged one is moved aside as save.db.corrupt-*)\n"
        "  pellarix.log        this run's log; the previous run's is pellarix.log.1 (each at most 1 MB)\n"
        "  pellarix-crash.txt  written when a fatal signal stops the game; mentioned once at the next start\n"
        "  window.txt          the window's size, place and full-screen state\n\n"
        "Files in the cache folder ($XDG_CACHE_HOME/pellarix, usually ~/.cache/pellarix), made again when\n"
        "missing or damaged: art.bin and themes-*.bin (painted art), scaled-*.bin (pictures at the window's\n"
        "size) with opening.txt (those the first frame draws), texts.bin (the opening screen's texts).\n\n"
        "Environment:\n"
        "  XDG_DATA_HOME       base of the data folder (default ~/.local/share)\n"
        "  XDG_CACHE_HOME      base of the cache folder, pellarix/ beneath it (default ~/.cache)\n"
        "  PELLARIX_CONFIG_URL configuration server when --config-url is not given\n"
        "  PELLARIX_FONT_DIR   a folder searched first for the DejaVu fonts\n"
        "  PELLARIX_CANVAS_THREADS  threads drawing a frame without a GPU, 1-64 (default: cores, at most 4)\n"
        "  SDL_VIDEODRIVER, SDL_AUDIODRIVER  SDL's drivers (offscreen and dummy run without display or "
        "sound)\n"
        "  SDL_FRAMEBUFFER_ACCELERATION      0 keeps software-rendered pictures off the graphics card");
    // The help and version exceptions derive from CLI::ParseError, so their handlers must come
    // first; otherwise --help would end as an error with code 2.
    try {
        cli.parse(argc, argv);
    } catch (const CLI::CallForHelp& e) {
        std::fputs(cli.help().c_str(), stdout);
        return {std::nullopt, 0};
    } catch (const CLI::CallForVersion& e) {
        std::puts((std::string("pellarix ") + PELLARIX_VERSION).c_str());
        return {std::nullopt, 0};
    } catch (const CLI::ParseError& e) {
        std::fprintf(stderr, "pellarix: %s (try --help)\n", e.what());
        return {std::nullopt, 2};
    }
    if (!screen.empty() && !parseScreen(screen, o)) {
        std::fprintf(stderr, "pellarix: --screen wants WxH such as 720x1280, got \"%s\"\n", screen.c_str());
        return {std::nullopt, 2};
    }
    // Asks whether the flag was given, not whether its text is empty, so an empty value is refused
    // instead of passing for an absent flag.
    if (*fOpt) {
        auto v = wholeInRange(frames, 1, maxFrames);
        if (!v) return {std::nullopt, badNumber("--frames", frames, "a whole number from 1 to 600000000")};
        o.frames = static_cast<long>(*v);
    }
    if (*sOpt) {
        auto v = secondsInRange(seconds, maxSeconds);
        if (!v)
            return {std::nullopt, badNumber("--seconds", seconds, "a number above 0 and at most 10000000")};
        o.seconds = *v;
    }
    if (*seedOpt) {
        // The range spans the whole type, so only malformed or overflowing text fails; "-1" is
        // refused rather than wrapped to a huge seed.
        auto v = wholeInRange(seed, 0, std::numeric_limits<std::uint64_t>::max());
        if (!v)
            return {std::nullopt, badNumber("--seed", seed, "a whole number from 0 to 18446744073709551615")};
        o.seed = *v;
    }
    o.dataDir = dataDir;
    o.screenshot = shot;
    o.script = script;
    // Must precede the --bot check below, which then accepts --script with --bot without an
    // explicit --headless.
    if (!o.script.empty()) o.headless = true;
    if (!o.configUrl.empty() && o.configUrl.rfind("http://", 0) != 0 &&
        o.configUrl.rfind("https://", 0) != 0) {
        std::fprintf(stderr, "pellarix: --config-url wants an http:// or https:// address, got \"%s\"\n",
                     o.configUrl.c_str());
        return {std::nullopt, 2};
    }
    // The flag wins over the environment; with neither, configUrl stays empty, which means no
    // remote configuration.
    if (o.configUrl.empty())
        if (const char* env = std::getenv("PELLARIX_CONFIG_URL")) o.configUrl = env;
    if (o.bot && !o.headless) {
        std::fprintf(stderr, "pellarix: --bot plays headless only; add --headless\n");
        return {std::nullopt, 2};
    }
    return {o, 0};
}

// Only composes the path and creates nothing. A --data-dir value is used as it stands, with no
// "pellarix" folder added beneath it.
std::filesystem::path resolveDataDir(const Options& o) {
    if (!o.dataDir.empty()) return o.dataDir;
    // A variable set to empty text counts as unset; otherwise the result would be a relative
    // "pellarix" path.
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg)
        return std::filesystem::path(xdg) / "pellarix";
    if (const char* home = std::getenv("HOME"); home && *home)
        return std::filesystem::path(home) / ".local" / "share" / "pellarix";
    // Last resort when neither variable is usable: a folder under the working directory, so the
    // result then depends on where the game was started.
    return std::filesystem::current_path() / "pellarix-data";
}

}  // namespace app
