#pragma once
// RawFile: a POSIX file descriptor closed when it goes, and whole reads and writes on it that go
// on through short counts, for the caches that keep their files by hand (painted art, scaled
// copies, texts).

#include <fcntl.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <system_error>

namespace px {

struct RawFile {
    int fd = -1;
    // Opens path with flags (O_CLOEXEC added; created files get mode 0644); fd < 0 on failure.
    RawFile(const std::filesystem::path& path, int flags)
        : fd(::open(path.c_str(), flags | O_CLOEXEC, 0644)) {}
    ~RawFile() {
        if (fd >= 0) ::close(fd);
    }
    RawFile(const RawFile&) = delete;
    RawFile& operator=(const RawFile&) = delete;
    // Closes it now; false when closing reports an error (a write that did not make it).
    bool close() {
        const bool ok = fd < 0 || ::close(fd) == 0;
        fd = -1;
        return ok;
    }
};

// n bytes from offset `at` into `to`; false on an error or the end of the file first.
inline bool readAt(int fd, void* to, std::size_t n, std::uint64_t at) {
    auto* p = static_cast<char*>(to);
    while (n > 0) {
        const ssize_t got = ::pread(fd, p, n, static_cast<off_t>(at));
        if (got <= 0) return false;
        p += got, n -= static_cast<std::size_t>(got), at += static_cast<std::uint64_t>(got);
    }
    return true;
}

// n bytes from the current offset into `to`.
inline bool readAll(int fd, void* to, std::size_t n) {
    auto* p = static_cast<char*>(to);
    while (n > 0) {
        const ssize_t got = ::read(fd, p, n);
        if (got <= 0) return false;
        p += got, n -= static_cast<std::size_t>(got);
    }
    return true;
}

// n bytes of `from` at offset `at`.
inline bool writeAt(int fd, const void* from, std::size_t n, std::uint64_t at) {
    const auto* p = static_cast<const char*>(from);
    while (n > 0) {
        const ssize_t put = ::pwrite(fd, p, n, static_cast<off_t>(at));
        if (put <= 0) return false;
        p += put, n -= static_cast<std::size_t>(put), at += static_cast<std::uint64_t>(put);
    }
    return true;
}

// n bytes of `from` at the current offset.
inline bool writeAll(int fd, const void* from, std::size_t n) {
    const auto* p = static_cast<const char*>(from);
    while (n > 0) {
        const ssize_t put = ::write(fd, p, n);
        if (put <= 0) return false;
        p += put, n -= static_cast<std::size_t>(put);
    }
    return true;
}

// Writes file afresh: write(fd) fills a file under a temporary name beside it, which is renamed
// into place when it succeeds (and removed when not), so that readers see the old file or the
// new one whole. False when any step fails.
template <class Write>
bool replaceFile(const std::filesystem::path& file, Write&& write) {
    std::error_code ec;
    if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path(), ec);
    const std::filesystem::path temporary = file.string() + ".tmp-" + std::to_string(::getpid());
    bool ok = false;
    {
        RawFile out(temporary, O_WRONLY | O_CREAT | O_TRUNC);
        ok = out.fd >= 0 && write(out.fd);
        if (!out.close()) ok = false;
    }
    if (ok) {
        std::filesystem::rename(temporary, file, ec);
        ok = !ec;
    }
    if (!ok) std::filesystem::remove(temporary, ec);
    return ok;
}

}  // namespace px
