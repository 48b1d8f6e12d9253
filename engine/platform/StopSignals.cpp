/*
 * Turns a stop signal into an orderly quit: the handler only notes the signal's number, and
 * endFrame() then asks the engine to quit.
 */
#include "engine/platform/StopSignals.h"

#include <csignal>

namespace px {
namespace {

volatile std::sig_atomic_t stopSignal = 0;

extern "C" void onStopSignal(int sig) {
    if (stopSignal != 0) {  // asked twice: stop now
        std::signal(sig, SIG_DFL);
        // The signal is blocked while its own handler runs, so the default action takes effect
        // once this returns.
        std::raise(sig);
        return;
    }
    stopSignal = sig;
}

constexpr int handled[] = {SIGTERM, SIGINT, SIGHUP};

}  // namespace

StopSignals::StopSignals(Engine& engine) : engine_(engine) {
    struct sigaction action {};
    action.sa_handler = onStopSignal;
    sigemptyset(&action.sa_mask);
    // System calls interrupted by the signal are resumed where possible instead of failing with
    // EINTR.
    action.sa_flags = SA_RESTART;
    for (int sig : handled) sigaction(sig, &action, nullptr);
    engine_.addSystem(this);
}

StopSignals::~StopSignals() {
    engine_.removeSystem(this);
}

void StopSignals::endFrame() {
    if (stopSignal != 0) engine_.requestQuit();
}

int StopSignals::received() {
    return stopSignal;
}

}  // namespace px
