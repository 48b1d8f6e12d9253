// A program that leaks on purpose, through the engine's own code: a sanitized build run with the
// driver suppressions must still report this leak, so the suppressions hide drivers only.
#include <cstdio>

#include "engine/core/Log.h"

namespace {

// Keeps a log the program forgets to free.
__attribute__((noinline)) px::Log* forgottenLog() {
    auto* log = new px::Log;
    log->info("this log is never freed");
    return log;
}

}  // namespace

int main() {
    // Several, dropped at once: a register may still hold the last one at exit, not all.
    std::size_t lines = 0;
    for (int i = 0; i < 8; ++i) lines += forgottenLog()->lines().size();
    std::printf("leaked 8 logs with %zu lines\n", lines);
    return 0;
}
