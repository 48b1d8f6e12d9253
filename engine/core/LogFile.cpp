#include "engine/core/LogFile.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <ctime>

namespace px {

namespace {

std::filesystem::path previousOf(const std::filesystem::path& path) {
    std::filesystem::path p = path;
    p += ".1";
    return p;
}

// Writes all of data, retrying short writes; false on an error.
bool writeAll(int fd, const char* data, std::size_t size) {
    while (size > 0) {
        ssize_t n = ::write(fd, data, size);
        // A signal arrived before any byte was written, so the same data is tried again.
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        data += n;
        size -= static_cast<std::size_t>(n);
    }
    return true;
}

}  // namespace

LogFile::LogFile(std::filesystem::path path, std::size_t limit) : path_(std::move(path)), limit_(limit) {
    openFresh();
}

LogFile::~LogFile() {
    if (fd_ >= 0) ::close(fd_);
}

bool LogFile::openFresh() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
    size_ = 0;
    std::error_code ec;
    if (std::filesystem::exists(path_, ec)) {
        // Last run's copy goes first: renaming over it makes ext4 write the log out before the
        // rename returns, which held up every start by up to a millisecond.
        std::error_code gone;
        std::filesystem::remove(previousOf(path_), gone);
        std::filesystem::rename(path_, previousOf(path_), ec);
    }
    if (ec) {
        error_ = "cannot move " + path_.string() + " aside: " + ec.message();
        return false;
    }
    fd_ = ::open(path_.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_APPEND | O_CLOEXEC, 0644);
    if (fd_ < 0) {
        error_ = "cannot open " + path_.string() + ": " + std::strerror(errno);
        return false;
    }
    return true;
}

void LogFile::write(std::string_view level, std::string_view text) {
    if (fd_ < 0) return;
    char stamp[32] = "";
    std::time_t now = std::time(nullptr);
    std::tm local{};
    if (localtime_r(&now, &local)) std::strftime(stamp, sizeof stamp, "%Y-%m-%d %H:%M:%S", &local);
    std::string& line = line_;  // kept between lines, so logging during play reuses its room
    line.clear();
    line.reserve(text.size() + 40);
    line.append(stamp).append(" [").append(level).append("] ");
    // The extra 1 is the newline. With a limit of 100 and a 27-byte prefix, 72 bytes of text fit;
    // the comparison keeps the unsigned subtraction from wrapping.
    const std::size_t room = limit_ > line.size() + 1 ? limit_ - line.size() - 1 : 0;
    line.append(text.substr(0, room)).push_back('\n');
    if (line.size() > limit_) return;  // a limit too small for even the stamp
    if (size_ + line.size() > limit_ && !openFresh()) return;
    if (writeAll(fd_, line.data(), line.size())) size_ += line.size();
}

}  // namespace px
