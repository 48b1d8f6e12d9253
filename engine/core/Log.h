#pragma once
// Log: the engine's diagnostic log with information and error levels.
// Lines are kept in memory (bounded) so tests and scripted runs can read them back, and can be
// copied to a log file on disk as well.

#include <cstddef>
#include <deque>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>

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
    // Appends an error line the first time this key is reported to this log; later reports of
    // the same key are dropped (for faults met every frame). Returns whether it was appended.
    bool errorOnce(std::string_view key, std::string_view text);
    // Appends an error line unless the last report under this key had the same variant (say, a
    // hash of the bad value); keeps one variant per key. Returns whether it was appended.
    bool errorOnceFor(std::string_view key, std::size_t variant, std::string_view text);
    // True when some kept line has this level and exactly this text.
    bool contains(LogLevel level, std::string_view text) const;
    // Counts kept lines with this level and exactly this text.
    std::size_t count(LogLevel level, std::string_view text) const;
    void clear();
    // Echo info lines to stderr too (errors are echoed unless setQuiet(true)).
    void setVerbose(bool verbose) { verbose_ = verbose; }
    void setQuiet(bool quiet) { quiet_ = quiet; }
    // Also writes every later line to file (the previous run's moved aside as file.1, each at
    // most limit bytes); false, with an error line, when the file cannot be opened.
    bool writeTo(const std::filesystem::path& file, std::size_t limit = std::size_t{1024} * 1024);
    // The log file being written, or empty.
    std::filesystem::path filePath() const;

    static constexpr std::size_t capacity = 20000;

private:
    void append(LogLevel level, std::string_view text);
    std::deque<LogLine> lines_;
    std::shared_ptr<class LogFile> file_;
    std::unordered_set<std::string> reported_;                  // keys of errorOnce
    std::unordered_map<std::string, std::size_t> lastVariant_;  // errorOnceFor: key -> variant
    std::size_t unread_ = 0;
    bool verbose_ = false;
    bool quiet_ = false;
};

// A value for a log line, in double quotes. Values longer than quoteLimit bytes are cut at a
// character boundary and followed by their full length: "abc..." (10485760 bytes).
std::string quoted(std::string_view value);
inline constexpr std::size_t quoteLimit = 200;

}  // namespace px
