// WindowState: the remembered window survives a save and a load, and a damaged state file is
// ignored with exactly one log line.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>

#include "engine/core/Log.h"
#include "engine/platform/WindowState.h"

namespace px {
namespace {

class WindowStateTest : public ::testing::Test {
protected:
    WindowStateTest() {
        std::string pattern = (std::filesystem::temp_directory_path() / "pellarix-window-XXXXXX").string();
        if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
        dir = pattern;
        file = dir / "window.txt";
    }
    ~WindowStateTest() override { std::filesystem::remove_all(dir); }
    void write(const std::string& text) { std::ofstream(file, std::ios::trunc) << text; }

    std::filesystem::path dir, file;
    Log log;
};

TEST_F(WindowStateTest, RoundTripsSizePlaceAndFullScreen) {
    for (const WindowState& state :
         {WindowState{-30, 45, 720, 1280, true}, WindowState{100, 0, 64, 16384, false}}) {
        ASSERT_TRUE(state.save(file, log));
        const std::optional<WindowState> back = WindowState::load(file, log);
        ASSERT_TRUE(back);
        EXPECT_EQ(*back, state);
    }
    EXPECT_TRUE(log.lines().empty());
    EXPECT_FALSE(std::filesystem::exists(dir / "window.txt.tmp"));
}

TEST_F(WindowStateTest, MissingFileGivesNothingSilently) {
    EXPECT_FALSE(WindowState::load(file, log));
    EXPECT_TRUE(log.lines().empty());
}

TEST_F(WindowStateTest, DamagedFileIsIgnoredWithOneLogLine) {
    const char* damaged[] = {
        "",                                                             // empty (cut short while written)
        "\x01\xff garbage",                                             // not the format at all
        "x=10\ny=10\nwidth=540\nheight=960\n",                          // a key missing
        "x=10\ny=10\nwidth=540\nheight=960\nfullscreen=0\nx=3\n",       // a key twice
        "x=10\ny=1e3\nwidth=540\nheight=960\nfullscreen=0\n",           // not a whole number
        "x=10\ny=10\nwidth=540px\nheight=960\nfullscreen=0\n",          // trailing text
        "x=10\ny=10\nwidth=20\nheight=960\nfullscreen=0\n",             // too small to use
        "x=10\ny=10\nwidth=540\nheight=99999999999\nfullscreen=0\n",    // out of int range
        "x=10\ny=10\nwidth=540\nheight=960\nfullscreen=2\n",            // not a flag
        "x=10\ny=10\nwidth=540\nheight=960\nfullscreen=0\ncolour=7\n",  // unknown key
    };
    for (const char* text : damaged) {
        SCOPED_TRACE(text);
        write(text);
        log.clear();
        EXPECT_FALSE(WindowState::load(file, log));
        ASSERT_EQ(log.lines().size(), 1u);
        EXPECT_EQ(log.lines().front().level, LogLevel::Error);
    }
}

}  // namespace
}  // namespace px
