// A process killed while it saves: committed values survive and the file stays sound.
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <thread>

#include "engine/store/SavedStore.h"
#include "tests/store/StoreTestSupport.h"

namespace {

using namespace store_test;
using px::SavedStore;

constexpr int laterCommits = 100000;

// The text written together with counter value `i`, so a reader can tell whether a batch
// arrived whole.
std::string echoOf(int i) {
    return std::string(300, static_cast<char>('a' + i % 26)) + std::to_string(i);
}

// Child side: commit the first values, report, then keep committing batches until killed.
[[noreturn]] void runChild(const fs::path& file, int reportFd) {
    px::Log log;
    log.setQuiet(true);
    auto store = SavedStore::open(file, log);
    store->setText("Total_Score", "1234");
    store->setFloat("Fire_Speed", 4.0f);
    store->setInt("Selected_cannon", 3);
    const char report = store->commit() ? 'c' : 'f';
    if (write(reportFd, &report, 1) != 1) _exit(2);
    for (int i = 1; i <= laterCommits; ++i) {
        store->setInt("counter", i);
        store->setText("echo", echoOf(i));
        store->commit();
    }
    _exit(0);
}

TEST(SavedStoreCrash, CommittedValuesSurviveAKillDuringLaterCommits) {
    TempFolder folder;
    const fs::path file = folder.file("store.db");
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        close(fds[0]);
        runChild(file, fds[1]);
    }
    close(fds[1]);
    pollfd wait{fds[0], POLLIN, 0};
    char report = 0;
    const bool reported = poll(&wait, 1, 20000) == 1 && read(fds[0], &report, 1) == 1;
    // Let a few later batches run so the kill lands in the middle of one.
    if (reported) std::this_thread::sleep_for(std::chrono::milliseconds(30));
    kill(child, SIGKILL);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    close(fds[0]);
    ASSERT_TRUE(reported) << "the child never reported its commit";
    ASSERT_EQ(report, 'c');
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "the child ended early";

    EXPECT_EQ(integrityOf(file), "ok");
    px::Log log;
    log.setQuiet(true);
    auto store = SavedStore::open(file, log);
    EXPECT_EQ(errorCount(log), 0u) << firstError(log);
    EXPECT_EQ(store->getText("Total_Score"), "1234");
    EXPECT_EQ(store->getFloat("Fire_Speed", 3.0f), 4.0f);
    EXPECT_EQ(store->getInt("Selected_cannon"), 3);
    // Each later batch arrives whole or not at all.
    const int counter = store->getInt("counter", 0);
    EXPECT_LE(counter, laterCommits);
    if (counter > 0) {
        EXPECT_EQ(store->getText("echo"), echoOf(counter));
    } else {
        EXPECT_EQ(store->getText("echo", "none"), "none");
    }
    RecordProperty("batches_before_kill", counter);
}

}  // namespace
