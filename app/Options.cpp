#include "app/Options.h"

#include <CLI/CLI.hpp>

#include <cstdio>
#include <cstdlib>
#include <regex>

namespace app {

namespace {

bool parseScreen(const std::string& text, Options& o) {
    static const std::regex form(R"(([1-9][0-9]{1,4})x([1-9][0-9]{1,4}))");
    std::smatch m;
    if (!std::regex_match(text, m, form)) return false;
    o.screenWidth = std::stoi(m[1]);
    o.screenHeight = std::stoi(m[2]);
    return o.screenWidth >= 64 && o.screenHeight >= 64 && o.screenWidth <= 8192 && o.screenHeight <= 8192;
}

}  // namespace

ParseResult parseOptions(int argc, char** argv) {
    Options o;
    CLI::App cli{"Pellarix: drag the cannon, break the numbered stones."};
    cli.set_version_flag("--version", std::string("pellarix ") + PELLARIX_VERSION);
    long frames = 0;
    double seconds = 0;
    std::uint64_t seed = 0;
    std::string screen, dataDir, shot, script;
    cli.add_flag("--headless", o.headless, "Run without a window or sound, at a fixed 1/60 s frame");
    auto* fOpt = cli.add_option("--frames", frames, "Stop after N frames");
    auto* sOpt = cli.add_option("--seconds", seconds, "Stop after S seconds of play");
    auto* seedOpt = cli.add_option("--seed", seed, "Seed of the random draws");
    cli.add_option("--data-dir", dataDir, "Folder of the save file, the log and the window state");
    cli.add_option("--screenshot", shot, "Write the last frame to FILE as PNG");
    cli.add_option("--script", script, "Drive a headless run from FILE and print JSON lines")->check(CLI::ExistingFile);
    cli.add_flag("--bot", o.bot, "Let the game play itself (with --headless: print a summary line)");
    cli.add_option("--screen", screen, "Logical screen size WxH (default 1080x1920)");
    cli.add_option("--config-url", o.configUrl, "Base URL of the remote configuration server");
    cli.add_flag("--offline", o.offline, "Act as if the device had no internet connection");
    cli.add_flag("--verbose", o.verbose, "Echo every log line to stderr");
    cli.footer(
        "Keys: Escape goes back; F11 or Alt+Enter toggles full screen.\n\n"
        "Files, in the data folder ($XDG_DATA_HOME/pellarix, usually ~/.local/share/pellarix, or --data-dir):\n"
        "  save.db             saved progress (a damaged one is moved aside as save.db.corrupt-*)\n"
        "  pellarix.log        this run's log; the previous run's is pellarix.log.1 (each at most 1 MB)\n"
        "  pellarix-crash.txt  written when a fatal signal stops the game; mentioned once at the next start\n"
        "  window.txt          the window's size, place and full-screen state\n\n"
        "Environment:\n"
        "  XDG_DATA_HOME       base of the data folder (default ~/.local/share)\n"
        "  XDG_CACHE_HOME      base of the cache folder, pellarix/ beneath it (default ~/.cache)\n"
        "  PELLARIX_CONFIG_URL configuration server when --config-url is not given\n"
        "  PELLARIX_FONT_DIR   a folder searched first for the DejaVu fonts\n"
        "  SDL_VIDEODRIVER, SDL_AUDIODRIVER  SDL's drivers (offscreen and dummy run without display or sound)\n"
        "  SDL_FRAMEBUFFER_ACCELERATION      0 keeps software-rendered pictures off the graphics card");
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
    if ((*fOpt && frames <= 0) || (*sOpt && !(seconds > 0 && seconds < 1e7))) {
        std::fprintf(stderr, "pellarix: --frames and --seconds want a positive number\n");
        return {std::nullopt, 2};
    }
    if (*fOpt) o.frames = frames;
    if (*sOpt) o.seconds = seconds;
    if (*seedOpt) o.seed = seed;
    o.dataDir = dataDir;
    o.screenshot = shot;
    o.script = script;
    if (!o.script.empty()) o.headless = true;
    if (!o.configUrl.empty() && o.configUrl.rfind("http://", 0) != 0 && o.configUrl.rfind("https://", 0) != 0) {
        std::fprintf(stderr, "pellarix: --config-url wants an http:// or https:// address, got \"%s\"\n",
                     o.configUrl.c_str());
        return {std::nullopt, 2};
    }
    if (o.configUrl.empty())
        if (const char* env = std::getenv("PELLARIX_CONFIG_URL")) o.configUrl = env;
    if (o.bot && !o.headless) {
        std::fprintf(stderr, "pellarix: --bot plays headless only; add --headless\n");
        return {std::nullopt, 2};
    }
    return {o, 0};
}

std::filesystem::path resolveDataDir(const Options& o) {
    if (!o.dataDir.empty()) return o.dataDir;
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) return std::filesystem::path(xdg) / "pellarix";
    if (const char* home = std::getenv("HOME"); home && *home)
        return std::filesystem::path(home) / ".local" / "share" / "pellarix";
    return std::filesystem::current_path() / "pellarix-data";
}

}  // namespace app
