// Start-up and peak memory of the game against a bare SDL program (bench_BareWindow) that opens
// the same window and presents once. Each program is started several times, alternately, with
// PELLARIX_STARTUP_MARK set; start-up is the time from the spawn to the line "presented" that
// each writes to stderr when its first frame is shown, peak memory the child's largest resident
// set. The game runs windowed (on SDL's offscreen driver unless SDL_VIDEODRIVER says otherwise)
// for a number of frames, the bare program waits as many, with the painted-art cache of a
// folder of the bench's own (filled by one run first, then measured warm; one cold run too).
// With SDL_FRAMEBUFFER_ACCELERATION=0 (the default here) the game draws on its own canvas
// without opening a GPU renderer; the bare program opens one all the same.
//
//   bench_StartupBench build/bench/pellarix build/bench/bench/bench_BareWindow [RUNS [FRAMES]]
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

extern char** environ;

namespace {

struct Run {
    double startMs = -1;  // spawn to "presented"
    double peakMb = 0;    // largest resident set
    bool ok = false;
};

Run runOnce(const std::vector<std::string>& command) {
    using Clock = std::chrono::steady_clock;
    int out[2];
    if (pipe(out) != 0) return {};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], 2);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    std::vector<char*> argv;
    for (const std::string& a : command) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    const auto t0 = Clock::now();
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    close(out[1]);
    Run run;
    if (spawned != 0) {
        close(out[0]);
        return run;
    }
    std::string seen;
    char buffer[4096];
    for (ssize_t n; (n = read(out[0], buffer, sizeof buffer)) > 0;) {
        seen.append(buffer, static_cast<std::size_t>(n));
        if (run.startMs < 0 && seen.find("presented\n") != std::string::npos)
            run.startMs = std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
    }
    close(out[0]);
    int status = 0;
    rusage usage{};
    wait4(pid, &status, 0, &usage);
    run.peakMb = static_cast<double>(usage.ru_maxrss) / 1024.0;
    run.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0 && run.startMs >= 0;
    if (!run.ok) std::fprintf(stderr, "%s failed: %s\n", command[0].c_str(), seen.c_str());
    return run;
}

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s PELLARIX BARE_WINDOW [RUNS [FRAMES]]\n", argv[0]);
        return 2;
    }
    const int runs = argc > 3 ? std::max(1, std::atoi(argv[3])) : 5;
    const std::string frames = argc > 4 ? argv[4] : "120";
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    setenv("SDL_FRAMEBUFFER_ACCELERATION", "0", 0);
    setenv("PELLARIX_STARTUP_MARK", "1", 1);
    const std::filesystem::path work =
        std::filesystem::temp_directory_path() / ("pellarix-startup-" + std::to_string(getpid()));
    std::filesystem::create_directories(work / "cache");
    setenv("XDG_CACHE_HOME", (work / "cache").c_str(), 1);
    const std::vector<std::string> game = {argv[1], "--frames", frames, "--data-dir",
                                           (work / "data").string()};
    const std::vector<std::string> bare = {argv[2], frames};

    const Run cold = runOnce(game);  // paints the art and fills the cache
    std::vector<double> gameMs, bareMs, gameMb, bareMb;
    for (int i = 0; i < runs; ++i) {
        Run g = runOnce(game), b = runOnce(bare);
        if (!g.ok || !b.ok) return 1;
        gameMs.push_back(g.startMs);
        gameMb.push_back(g.peakMb);
        bareMs.push_back(b.startMs);
        bareMb.push_back(b.peakMb);
    }
    std::filesystem::remove_all(work);
    const double g = median(gameMs), b = median(bareMs);
    const double gm = *std::max_element(gameMb.begin(), gameMb.end()),
                 bm = *std::max_element(bareMb.begin(), bareMb.end());
    std::printf(
        "start-up to the first presented frame (median of %d, %s frames each, wall clock;\n"
        "SDL_VIDEODRIVER=%s, SDL_FRAMEBUFFER_ACCELERATION=%s):\n",
        runs, frames.c_str(), std::getenv("SDL_VIDEODRIVER"), std::getenv("SDL_FRAMEBUFFER_ACCELERATION"));
    std::printf("  game (art cache warm) : %8.1f ms   (cold, painting the art: %.1f ms)\n", g, cold.startMs);
    std::printf("  bare SDL window       : %8.1f ms\n", b);
    std::printf("  ratio                 : %8.2f  (goal <= 2: %s)\n", g / b, g / b <= 2 ? "meets" : "misses");
    std::printf("peak memory (largest resident set):\n");
    std::printf("  game %.1f MB, bare SDL window %.1f MB: %+.1f MB  (goal <= +40 MB: %s)\n", gm, bm, gm - bm,
                gm - bm <= 40 ? "meets" : "misses");
    return 0;
}
