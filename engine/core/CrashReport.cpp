/*
 * Writes a short text report when a fatal signal arrives, then passes the signal on to the handler
 * that was there before. The constructor copies the paths and version into one static state, sets
 * up a separate stack and saves the old handlers. The signal handler works from that state alone,
 * and the destructor puts the old handlers back. On a later start, announcePrevious logs the first
 * line of a report left behind and renames the file.
 */
#include "engine/core/CrashReport.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstring>
#include <fstream>
#include <string>

#include "engine/core/Log.h"

namespace px {

namespace {

constexpr int fatalSignals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT};
constexpr std::size_t tailBytes = 4096;

// Everything the handler needs, prepared before any crash.
struct State {
    // Fixed arrays, so the handler needs no allocation; copyText cuts longer text to fit and
    // always ends it with a zero.
    char report[4096] = "";
    char logFile[4096] = "";
    char version[128] = "";
    struct sigaction previous[std::size(fatalSignals)] = {};
    bool installed = false;
};
State state;
alignas(16) char alternateStack[64 * 1024];

void copyText(char* to, std::size_t size, std::string_view from) {
    const std::size_t n = std::min(size - 1, from.size());
    std::memcpy(to, from.data(), n);
    to[n] = '\0';
}

void put(int fd, const char* text) {
    std::size_t n = std::strlen(text);
    while (n > 0) {
        // A write may take only part of the text, so the loop continues with the rest and gives up
        // on an error.
        ssize_t w = ::write(fd, text, n);
        if (w <= 0) return;
        text += w;
        n -= static_cast<std::size_t>(w);
    }
}

const char* signalName(int sig) {
    switch (sig) {
        case SIGSEGV:
            return "SIGSEGV";
        case SIGBUS:
            return "SIGBUS";
        case SIGFPE:
            return "SIGFPE";
        case SIGILL:
            return "SIGILL";
        case SIGABRT:
            return "SIGABRT";
        default:
            return "a fatal signal";
    }
}

// Copies the last whole lines of the log file (at most tailBytes) to fd.
void copyLogTail(int fd) {
    int log = ::open(state.logFile, O_RDONLY | O_CLOEXEC);
    if (log < 0) {
        put(fd, "(no log file)\n");
        return;
    }
    // Static, so it takes no room on the signal stack; the extra byte holds the closing zero that
    // put relies on.
    static char buffer[tailBytes + 1];
    const off_t end = ::lseek(log, 0, SEEK_END);
    // A 10000-byte log is read from offset 5904, a log of up to 4096 bytes from 0.
    const off_t start = end > static_cast<off_t>(tailBytes) ? end - static_cast<off_t>(tailBytes) : 0;
    ssize_t n = end > 0 ? ::pread(log, buffer, static_cast<std::size_t>(end - start), start) : 0;
    ::close(log);
    if (n <= 0) return;
    buffer[n] = '\0';
    const char* from = buffer;
    if (start > 0) {  // begin at the first whole line
        const char* newline = std::strchr(buffer, '\n');
        from = newline ? newline + 1 : buffer;
    }
    put(fd, from);
}

void onFatalSignal(int sig) {
    int fd = ::open(state.report, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd >= 0) {
        put(fd, "Pellarix ");
        put(fd, state.version);
        put(fd, " stopped by ");
        put(fd, signalName(sig));
        put(fd, "\nLast log lines:\n");
        copyLogTail(fd);
        ::close(fd);
    }
    // Let the signal take its course through the handler that was there before.
    for (std::size_t i = 0; i < std::size(fatalSignals); ++i)
        if (fatalSignals[i] == sig) sigaction(sig, &state.previous[i], nullptr);
    // The signal is blocked while its own handler runs, so this one is delivered on return, to the
    // handler just restored.
    raise(sig);
}

void restorePrevious() {
    if (!state.installed) return;
    for (std::size_t i = 0; i < std::size(fatalSignals); ++i)
        sigaction(fatalSignals[i], &state.previous[i], nullptr);
    state.installed = false;
}

}  // namespace

CrashReport::CrashReport(const std::filesystem::path& report, const std::filesystem::path& logFile,
                         std::string_view version) {
    // Must come before the new handlers are saved: otherwise previous would hold onFatalSignal
    // itself, and the raised signal would keep coming back to it.
    restorePrevious();
    copyText(state.report, sizeof state.report, report.string());
    copyText(state.logFile, sizeof state.logFile, logFile.string());
    copyText(state.version, sizeof state.version, version);
    stack_t stack{};
    stack.ss_sp = alternateStack;
    stack.ss_size = sizeof alternateStack;
    sigaltstack(&stack, nullptr);
    struct sigaction action {};
    action.sa_handler = onFatalSignal;
    action.sa_flags = SA_ONSTACK;
    sigemptyset(&action.sa_mask);
    for (std::size_t i = 0; i < std::size(fatalSignals); ++i)
        sigaction(fatalSignals[i], &action, &state.previous[i]);
    state.installed = true;
}

CrashReport::~CrashReport() {
    restorePrevious();
}

bool CrashReport::announcePrevious(const std::filesystem::path& report, Log& log) {
    std::ifstream in(report);
    if (!in) return false;
    std::string first;
    std::getline(in, first);
    in.close();
    std::filesystem::path old = report;
    old.replace_extension(".old.txt");
    // With an error code a failed rename doesn't throw, and the log line then names the path where
    // the report still is.
    std::error_code ec;
    std::filesystem::rename(report, old, ec);
    log.error("The previous run crashed (" + first + "); its report is " + (ec ? report : old).string());
    return true;
}

}  // namespace px
