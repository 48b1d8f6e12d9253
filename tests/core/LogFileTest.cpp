// The log on disk: a new run keeps the previous one as .1, and a file that reaches its size
// limit starts afresh with the older lines kept as .1, so neither file ever passes the limit.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "engine/core/Log.h"

namespace px {
namespace {

std::string slurp(const std::filesystem::path& file) {
    std::ifstream in(file);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

class LogFileTest : public ::testing::Test {
protected:
    LogFileTest() {
        std::string pattern = (std::filesystem::temp_directory_path() / "pellarix-log-XXXXXX").string();
        if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
        dir = pattern;
        file = dir / "pellarix.log";
        previous = dir / "pellarix.log.1";
    }
    ~LogFileTest() override { std::filesystem::remove_all(dir); }
    std::filesystem::path dir, file, previous;
};

TEST_F(LogFileTest, ANewRunKeepsThePreviousOneAsDotOne) {
    {
        Log first;
        ASSERT_TRUE(first.writeTo(file));
        first.info("first run");
        first.error("it failed");
    }
    Log second;
    ASSERT_TRUE(second.writeTo(file));
    second.info("second run");
    const std::string old = slurp(previous), now = slurp(file);
    EXPECT_NE(old.find("[info] first run\n"), std::string::npos);
    EXPECT_NE(old.find("[error] it failed\n"), std::string::npos);
    EXPECT_EQ(now.find("first run"), std::string::npos);
    EXPECT_NE(now.find("[info] second run\n"), std::string::npos);
    EXPECT_EQ(second.filePath(), file);
}

TEST_F(LogFileTest, RotatesAtItsSizeAndNeitherFilePassesIt) {
    constexpr std::size_t limit = 1000;
    Log log;
    ASSERT_TRUE(log.writeTo(file, limit));
    for (int i = 0; i < 100; ++i) log.info("line " + std::to_string(i) + std::string(20, '.'));
    log.info(std::string(5000, 'x'));  // one line longer than the limit is cut to fit
    log.info("last line");
    EXPECT_LE(std::filesystem::file_size(file), limit);
    EXPECT_LE(std::filesystem::file_size(previous), limit);
    const std::string now = slurp(file), old = slurp(previous);
    EXPECT_NE(now.find("last line\n"), std::string::npos);
    EXPECT_NE(old.find(std::string(100, 'x')), std::string::npos);  // the long line filled a file
    // Only two files are kept: the first lines are gone.
    EXPECT_EQ(old.find("line 0."), std::string::npos);
    EXPECT_EQ(log.lines().back().text, "last line");  // memory keeps everything as before
}

TEST_F(LogFileTest, AFolderThatCannotBeWrittenIsOneErrorLine) {
    Log log;
    EXPECT_FALSE(log.writeTo(dir / "no" / "such" / "folder" / "pellarix.log"));
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_EQ(log.lines().front().level, LogLevel::Error);
    EXPECT_TRUE(log.filePath().empty());
}

}  // namespace
}  // namespace px
