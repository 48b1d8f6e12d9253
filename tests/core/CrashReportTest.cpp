// The crash report: a child process with a log file is killed with SIGSEGV; the report beside
// the log names the version and the signal and carries the log's last lines, the child still dies
// of the signal, and the next start says so in exactly one log line.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "engine/core/CrashReport.h"
#include "engine/core/Log.h"

namespace px {
namespace {

std::string slurp(const std::filesystem::path& file) {
    std::ifstream in(file);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

TEST(CrashReportTest, AChildKilledBySigsegvLeavesAReportAnnouncedOnceNextTime) {
    std::string pattern = (std::filesystem::temp_directory_path() / "pellarix-crash-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    const std::filesystem::path dir = pattern, logFile = dir / "pellarix.log",
                                report = dir / "pellarix-crash.txt";
    int ready[2];
    ASSERT_EQ(pipe(ready), 0);

    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        Log log;
        if (!log.writeTo(logFile)) _exit(10);
        for (int i = 0; i < 400; ++i) log.info("step " + std::to_string(i));
        CrashReport crash(report, logFile, "9.8.7-test");
        // A sanitizer that takes the signal over afterwards would describe it on stderr: not needed.
        if (int null = open("/dev/null", O_WRONLY); null >= 0) dup2(null, STDERR_FILENO);
        if (write(ready[1], "r", 1) != 1) _exit(11);
        for (;;) pause();
    }
    close(ready[1]);
    char byte = 0;
    ASSERT_EQ(read(ready[0], &byte, 1), 1);
    close(ready[0]);
    ASSERT_EQ(kill(child, SIGSEGV), 0);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    // Dies of the signal (or, under a sanitizer that takes the signal over, with a failure code).
    if (WIFSIGNALED(status))
        EXPECT_EQ(WTERMSIG(status), SIGSEGV);
    else
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) != 0) << status;

    const std::string text = slurp(report);
    EXPECT_EQ(text.rfind("Pellarix 9.8.7-test stopped by SIGSEGV\n", 0), 0u) << text;
    EXPECT_NE(text.find("[info] step 399\n"), std::string::npos);
    EXPECT_EQ(text.find("[info] step 0\n"), std::string::npos);  // only the tail
    EXPECT_LE(text.size(), 4200u);

    Log next;
    EXPECT_TRUE(CrashReport::announcePrevious(report, next));
    ASSERT_EQ(next.lines().size(), 1u);
    EXPECT_NE(next.lines().front().text.find("SIGSEGV"), std::string::npos);
    EXPECT_FALSE(std::filesystem::exists(report));
    EXPECT_TRUE(std::filesystem::exists(dir / "pellarix-crash.old.txt"));
    EXPECT_FALSE(CrashReport::announcePrevious(report, next));  // the start after says nothing
    EXPECT_EQ(next.lines().size(), 1u);
    std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace px
