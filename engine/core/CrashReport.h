#pragma once
// CrashReport: a short report written when a fatal signal (SIGSEGV, SIGBUS, SIGFPE, SIGILL,
// SIGABRT) stops the process: the build version, the signal, and the last lines of the log file.
// The handler only uses async-signal-safe calls on buffers prepared in advance and runs on its own
// stack (a stack overflow is reported too); it then hands the signal to the handler that was
// there before (the default one, or a sanitizer's), so the process still dies of it.

#include <filesystem>
#include <string_view>

namespace px {

class Log;

class CrashReport {
public:
    // Installs the handlers while this object lives (one at a time; a later one takes over).
    // report is the file to write, logFile the log whose tail goes into it.
    CrashReport(const std::filesystem::path& report, const std::filesystem::path& logFile,
                std::string_view version);
    ~CrashReport();
    CrashReport(const CrashReport&) = delete;
    CrashReport& operator=(const CrashReport&) = delete;

    // When an earlier run left a report, says so in one log line and renames the report to
    // <name>.old.txt, so the next start is silent about it. True when there was one.
    static bool announcePrevious(const std::filesystem::path& report, Log& log);
};

}  // namespace px
