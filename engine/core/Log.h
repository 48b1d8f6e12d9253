#pragma once
// Log: the engine's diagnostic log with information and error levels.
// Lines are kept in memory (bounded) so tests and scripted runs can read them back.

#include <cstddef>
#include <deque>
#include <string>
#include <string_view>

namespace px {

enum class LogLevel { Info, Error };

struct LogLine {
    LogLevel level;
    std::string text;
};

class Log {
public:
    // Appends an information line.
    void info(std::string_view text);
    // Appends an error line; errors are also echoed to stderr unless quiet.
    void error(std::string_view text);
    // All kept lines, oldest first (at most `capacity` lines).
    const std::deque<LogLine>& lines() const { return lines_; }
    // Lines appended since the previous call of takeNew(), oldest first.
    std::deque<LogLine> takeNew();
    // True when some kept line has this level and exactly this text.
    bool contains(LogLevel level, std::string_view text) const;
    // Counts kept lines with this level and exactly this text.
    std::size_t count(LogLevel level, std::string_view text) const;
    void clear();
    // Echo info lines to stderr too (errors are echoed unless setQuiet(true)).
    void setVerbose(bool verbose) { verbose_ = verbose; }
    void setQuiet(bool quiet) { quiet_ = quiet; }

    static constexpr std::size_t capacity = 20000;

private:
    void append(LogLevel level, std::string_view text);
    std::deque<LogLine> lines_;
    std::size_t unread_ = 0;
    bool verbose_ = false;
    bool quiet_ = false;
};

// A value for a log line, in double quotes. Values longer than quoteLimit bytes are cut at a
// character boundary and followed by their full length: "abc..." (10485760 bytes).
std::string quoted(std::string_view value);
inline constexpr std::size_t quoteLimit = 200;

}  // namespace px
