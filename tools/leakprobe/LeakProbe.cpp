// A program that leaks on purpose, through the engine's own code: a sanitized build run with the
// driver suppressions must still report this leak, so the suppressions hide drivers only.
#include <cstdio>
#include <memory>

#include "engine/core/Log.h"

namespace {

// Keeps a log the program forgets to free.
px::Log* forgottenLog() {
    auto* log = new px::Log;
    log->info("this log is never freed");
    return log;
}

}  // namespace

int main() {
    px::Log* volatile leaked = forgottenLog();
    std::printf("leaked a log with %zu line\n", leaked->lines().size());
    leaked = nullptr;
    return 0;
}
