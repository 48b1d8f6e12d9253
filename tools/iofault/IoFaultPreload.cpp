// A preload for I/O fault tests: LD_PRELOAD it into a run and a random share of the writes and
// syncs to the save file and its SQLite companions fail, half with EIO and half with ENOSPC,
// as a failing disk or a full one would make them.
//
//   PELLARIX_IO_FAULT_SHARE  share of those calls that fail, 0 to 1 (default 0: none)
//   PELLARIX_IO_FAULT_SEED   seed of the draws (default 1), so a failing run can be replayed
//   PELLARIX_IO_FAULT_MATCH  the files concerned: paths containing this text (default "save.db")
//
// Only the calls the game's SQLite makes are wrapped: open, open64, openat, close, write,
// pwrite, pwrite64, fsync and fdatasync. Every other file is left alone.
#include <dlfcn.h>
#include <fcntl.h>
#include <sys/types.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdarg>
#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace {

constexpr int maxFd = 4096;
std::atomic<bool> watched[maxFd];

struct Settings {
    double share = 0;
    std::uint64_t state = 1;
    const char* match = "save.db";
};

Settings& settings() {
    static Settings s = [] {
        Settings out;
        if (const char* v = std::getenv("PELLARIX_IO_FAULT_SHARE")) out.share = std::strtod(v, nullptr);
        if (const char* v = std::getenv("PELLARIX_IO_FAULT_SEED"))
            out.state = std::strtoull(v, nullptr, 10) * 2 + 1;
        if (const char* v = std::getenv("PELLARIX_IO_FAULT_MATCH"); v && *v) out.match = v;
        return out;
    }();
    return s;
}

// xorshift64*: one draw in [0, 1).
double draw() {
    std::uint64_t& x = settings().state;
    x ^= x >> 12;
    x ^= x << 25;
    x ^= x >> 27;
    return static_cast<double>((x * 0x2545F4914F6CDD1DULL) >> 11) / 9007199254740992.0;
}

void note(int fd, const char* path) {
    if (fd >= 0 && fd < maxFd)
        watched[fd] = path != nullptr && std::strstr(path, settings().match) != nullptr;
}

// True (with errno set) when this call on fd is to fail.
bool fails(int fd) {
    if (fd < 0 || fd >= maxFd || !watched[fd]) return false;
    const double share = settings().share;
    if (share <= 0 || (share < 1 && draw() >= share)) return false;
    errno = draw() < 0.5 ? EIO : ENOSPC;
    return true;
}

template <class F>
F real(const char* name) {
    return reinterpret_cast<F>(dlsym(RTLD_NEXT, name));
}

mode_t modeOf(int flags, va_list args) {
    return (flags & (O_CREAT | O_TMPFILE)) != 0 ? static_cast<mode_t>(va_arg(args, int)) : 0;
}

}  // namespace

extern "C" {

int open(const char* path, int flags, ...) {
    va_list args;
    va_start(args, flags);
    const mode_t mode = modeOf(flags, args);
    va_end(args);
    static auto next = real<int (*)(const char*, int, ...)>("open");
    const int fd = next(path, flags, mode);
    note(fd, path);
    return fd;
}

int open64(const char* path, int flags, ...) {
    va_list args;
    va_start(args, flags);
    const mode_t mode = modeOf(flags, args);
    va_end(args);
    static auto next = real<int (*)(const char*, int, ...)>("open64");
    const int fd = next(path, flags, mode);
    note(fd, path);
    return fd;
}

int openat(int dir, const char* path, int flags, ...) {
    va_list args;
    va_start(args, flags);
    const mode_t mode = modeOf(flags, args);
    va_end(args);
    static auto next = real<int (*)(int, const char*, int, ...)>("openat");
    const int fd = next(dir, path, flags, mode);
    note(fd, path);
    return fd;
}

int close(int fd) {
    static auto next = real<int (*)(int)>("close");
    note(fd, nullptr);
    return next(fd);
}

ssize_t write(int fd, const void* data, size_t size) {
    static auto next = real<ssize_t (*)(int, const void*, size_t)>("write");
    return fails(fd) ? -1 : next(fd, data, size);
}

ssize_t pwrite(int fd, const void* data, size_t size, off_t at) {
    static auto next = real<ssize_t (*)(int, const void*, size_t, off_t)>("pwrite");
    return fails(fd) ? -1 : next(fd, data, size, at);
}

ssize_t pwrite64(int fd, const void* data, size_t size, off64_t at) {
    static auto next = real<ssize_t (*)(int, const void*, size_t, off64_t)>("pwrite64");
    return fails(fd) ? -1 : next(fd, data, size, at);
}

int fsync(int fd) {
    static auto next = real<int (*)(int)>("fsync");
    return fails(fd) ? -1 : next(fd);
}

int fdatasync(int fd) {
    static auto next = real<int (*)(int)>("fdatasync");
    return fails(fd) ? -1 : next(fd);
}

}  // extern "C"
