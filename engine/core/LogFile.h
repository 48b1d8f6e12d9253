#pragma once
// LogFile: the log's copy on disk. Opening moves the previous run's file aside as NAME.1; a file
// that reaches its size limit is moved aside the same way and started afresh, so the two files
// together never exceed twice the limit. Each line goes to the kernel at once (no user-space
// buffer), so a crash loses nothing and a crash report can read the file's tail.

#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>

namespace px {

class LogFile {
public:
    // The size each of the two files stays within.
    static constexpr std::size_t defaultLimit = std::size_t{1024} * 1024;

    // Opens path for a new run (the previous one kept as path.1); on failure isOpen() is false
    // and error() says why.
    explicit LogFile(std::filesystem::path path, std::size_t limit = defaultLimit);
    ~LogFile();
    LogFile(const LogFile&) = delete;
    LogFile& operator=(const LogFile&) = delete;

    bool isOpen() const { return fd_ >= 0; }
    const std::string& error() const { return error_; }
    const std::filesystem::path& path() const { return path_; }
    // Appends one line "YYYY-MM-DD HH:MM:SS [level] text" (text cut to fit the limit).
    void write(std::string_view level, std::string_view text);

private:
    bool openFresh();
    std::filesystem::path path_;
    std::size_t limit_;
    std::size_t size_ = 0;
    int fd_ = -1;
    std::string error_;
    std::string line_;
};

}  // namespace px
