// The pellarix executable as a shell runs it: exit codes, standard error, stop signals and
// the screenshot of a run's last frame.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "app/Game.h"
#include "app/Options.h"
#include "engine/platform/EngineServices.h"
#include "engine/render/sdl/SdlRenderer.h"

// Runs the built executable as a child process and judges it by its exit code, its captured output
// and the files it leaves in a temporary folder. Each test gets a fresh folder from the fixture,
// which starts the child, waits for it and reads its output back. Output should be read only after
// the child has ended, and the next start replaces it. The screenshot test instead builds the game
// inside the test process, to reach its renderer and frame count. The child inherits the
// environment declared here.
extern char** environ;

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// A file that cannot be opened reads as an empty string, the same as an empty file.
std::string readAll(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class CommandLineTest : public ::testing::Test {
protected:
    CommandLineTest() {
        std::string pattern = (fs::temp_directory_path() / "pellarix-cli-XXXXXX").string();
        // mkdtemp replaces the six X's in place, so pattern must be writable and holds the real
        // folder name afterwards.
        if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
        dir = pattern;
    }
    ~CommandLineTest() override {
        // With an error code remove_all reports failure instead of throwing, which a destructor
        // must not do.
        std::error_code ec;
        fs::remove_all(dir, ec);
    }

    // Starts pellarix with args, its standard output and error going to files in dir.
    pid_t start(std::vector<std::string> args) {
        // The program's path becomes argv[0], which posix_spawn also takes as the file to run. The
        // pointers below point into these strings, so args must not change once argv is being
        // filled.
        args.insert(args.begin(), PELLARIX_EXE);
        std::vector<char*> argv;
        for (std::string& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        posix_spawn_file_actions_t io;
        posix_spawn_file_actions_init(&io);
        // O_TRUNC empties the file on each start, so a test that runs several children compares
        // only the latest one's output.
        posix_spawn_file_actions_addopen(&io, 1, (dir / "out").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        posix_spawn_file_actions_addopen(&io, 2, (dir / "err").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        pid_t pid = -1;
        if (posix_spawn(&pid, argv[0], &io, nullptr, argv.data(), environ) != 0) pid = -1;
        posix_spawn_file_actions_destroy(&io);
        return pid;
    }
    // Waits at most a minute for pid; its exit code, 128 + the signal that killed it, or -1.
    static int finish(pid_t pid) {
        for (int i = 0; i < 600; ++i) {
            int status = 0;
            if (waitpid(pid, &status, WNOHANG) == pid) {
                if (WIFEXITED(status)) return WEXITSTATUS(status);
                // A child killed by a signal gives 1000 + its number, apart from one that catches
                // it and exits by itself: dying of SIGTERM (15) gives 1015, while the clean stop
                // expected below gives 143.
                return WIFSIGNALED(status) ? 1000 + WTERMSIG(status) : -1;
            }
            std::this_thread::sleep_for(100ms);
        }
        // After 600 polls of 100 ms the child is killed; the blocking waitpid then reaps it so
        // that no zombie stays behind.
        kill(pid, SIGKILL);
        waitpid(pid, nullptr, 0);
        return -1;
    }
    int run(const std::vector<std::string>& args) { return finish(start(args)); }
    std::string out() const { return readAll(dir / "out"); }
    std::string err() const { return readAll(dir / "err"); }
    std::string data() const { return (dir / "save").string(); }

    fs::path dir;
};

TEST_F(CommandLineTest, NumbersOutsideTheirRangesEndWithOneLineAndExitCodeTwo) {
    // Several values sit just past a limit: 9223372036854775808 is 2^63 and 18446744073709551616
    // is 2^64, one more than the largest seed accepted below. Likewise 63 and 8193 are one outside
    // the 64x8192 screen that must pass.
    const std::vector<std::vector<std::string>> bad = {{"--frames", "9223372036854775808"},
                                                       {"--frames", "0"},
                                                       {"--frames", "-1"},
                                                       {"--frames", "1.5"},
                                                       {"--frames", "1e3"},
                                                       {"--frames", "600000001"},
                                                       {"--frames", " 5"},
                                                       {"--seed", "-1"},
                                                       {"--seed", "18446744073709551616"},
                                                       {"--seed", "0x10"},
                                                       {"--seconds", "0"},
                                                       {"--seconds", "-2"},
                                                       {"--seconds", "nan"},
                                                       {"--seconds", "1e3"},
                                                       {"--seconds", "10000000.5"},
                                                       {"--screen", "63x100"},
                                                       {"--screen", "100x8193"}};
    for (std::vector<std::string> args : bad) {
        SCOPED_TRACE(args[0] + " " + args[1]);
        args.insert(args.begin(), {"--headless", "--data-dir", data()});
        EXPECT_EQ(run(args), 2);
        EXPECT_EQ(out(), "");
        const std::string e = err();
        EXPECT_FALSE(e.empty());
        // The first newline must also be the last character, so the message is exactly one
        // complete line.
        EXPECT_EQ(e.find('\n'), e.size() - 1) << e;
    }
    for (std::vector<std::string> args :
         std::vector<std::vector<std::string>>{{"--frames", "1", "--seed", "18446744073709551615"},
                                               {"--seconds", "0.02", "--seed", "0", "--screen", "64x8192"}}) {
        args.insert(args.begin(), {"--headless", "--data-dir", data()});
        EXPECT_EQ(run(args), 0) << err();
    }
}

// A script that ends before any frame runs writes no picture and says nothing on stderr.
TEST_F(CommandLineTest, AScriptEndingBeforeItsFirstFrameWritesNoScreenshot) {
    struct Case {
        const char* script;
        int code;
    };
    // The third script must write no picture either, although its first line is valid: the bad
    // second line has to be noticed before any frame runs.
    for (const Case& c : {Case{"bogus\n", 3}, Case{"", 0}, Case{"frames 1\nfly away\n", 3}}) {
        SCOPED_TRACE(c.script);
        // The temporary stream closes at the end of this statement, so the script is fully on disk
        // before the child starts.
        std::ofstream(dir / "s.txt") << c.script;
        const fs::path shot = dir / "shot.png";
        EXPECT_EQ(
            run({"--script", (dir / "s.txt").string(), "--screenshot", shot.string(), "--data-dir", data()}),
            c.code);
        EXPECT_EQ(err(), "");
        EXPECT_FALSE(fs::exists(shot));
    }
}

std::string storedText(const fs::path& file, const std::string& key) {
    sqlite3* db = nullptr;
    std::string value = "<none>";
    if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        const std::string sql = "SELECT tval FROM kv WHERE key = '" + key + "'";
        sqlite3_exec(
            db, sql.c_str(),
            [](void* out, int, char** values, char**) {
                *static_cast<std::string*>(out) = values[0] ? values[0] : "";
                return 0;
            },
            &value, nullptr);
    }
    sqlite3_close(db);
    return value;
}

// SIGTERM, SIGINT and SIGHUP end every kind of run after its frame: the store commits (the
// quit stamps the activity time), the screenshot is written, the exit code is 128 + signal.
TEST_F(CommandLineTest, StopSignalsEndEveryRunCleanly) {
    std::ofstream(dir / "long.txt") << "frames 5184000\n";
    struct Case {
        int sig;
        std::vector<std::string> args;
        const char* says;  // what standard output holds afterwards
    };
    const std::vector<Case> cases = {
        {SIGTERM, {"--headless"}, ""},
        {SIGINT, {"--headless", "--bot", "--seconds", "100000"}, "\"stonesDestroyed\""},
        {SIGHUP, {"--script", (dir / "long.txt").string()}, "\"event\":\"quit\""},
        {SIGTERM, {"--script", (dir / "long.txt").string()}, "\"event\":\"quit\""}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args.back() + " " + std::to_string(c.sig));
        // The wait below looks for save.db, so one left by the previous case would end it before
        // this child has started its own.
        fs::remove_all(dir / "save");
        const fs::path shot = dir / "stopped.png";
        fs::remove(shot);
        std::vector<std::string> args = c.args;
        args.insert(args.end(), {"--screenshot", shot.string(), "--data-dir", data()});
        const pid_t pid = start(args);
        // A failed spawn gives -1, and kill with -1 signals every process the user may signal, so
        // the case must stop here.
        ASSERT_GT(pid, 0);
        // Running frames: the save file exists and a second has passed.
        for (int i = 0; i < 300 && !fs::exists(dir / "save" / "save.db"); ++i)
            std::this_thread::sleep_for(50ms);
        // The loop above waits at most 300 x 50 ms = 15 s and does not fail by itself; the checks
        // after the stop show whether a save was made.
        std::this_thread::sleep_for(1500ms);
        kill(pid, c.sig);
        EXPECT_EQ(finish(pid), 128 + c.sig) << err();
        EXPECT_TRUE(fs::exists(shot));
        EXPECT_NE(out().find(c.says), std::string::npos) << out();
        EXPECT_EQ(storedText(dir / "save" / "save.db", "exitTime_prefeb").size(), 19u);
    }
}

// A headless run with a screenshot draws its last frame only.
TEST_F(CommandLineTest, AHeadlessScreenshotDrawsOnlyTheLastFrame) {
    app::Options o;
    o.headless = true;
    o.frames = 90;
    o.dataDir = dir / "save";
    o.screenshot = dir / "last.png";
    app::Game game(o);
    EXPECT_EQ(game.run(), 0);
    // The cast to a reference throws if the services hold another kind of renderer, which fails
    // the test.
    auto& renderer = dynamic_cast<px::SdlRenderer&>(game.services().renderer());
    EXPECT_EQ(renderer.framesPresented(), 1u);
    EXPECT_EQ(game.engine().time().frameCount, 90u);
    const std::string png = readAll(o.screenshot);
    // The height occupies bytes 20 to 23, so the reads below need at least 24 bytes.
    ASSERT_GT(png.size(), 24u);
    EXPECT_EQ(png.substr(1, 3), "PNG");
    // Width and height in the header: the logical screen.
    auto be32 = [&](std::size_t at) {
        // Bytes go through unsigned char because a plain char may be signed, and 0x80 would then
        // spread its sign over the higher bits. The height 1920 is stored as 00 00 07 80, giving 7
        // * 256 + 128.
        return (static_cast<unsigned char>(png[at]) << 24) | (static_cast<unsigned char>(png[at + 1]) << 16) |
               (static_cast<unsigned char>(png[at + 2]) << 8) | static_cast<unsigned char>(png[at + 3]);
    };
    EXPECT_EQ(be32(16), 1080);
    EXPECT_EQ(be32(20), 1920);
}

}  // namespace
