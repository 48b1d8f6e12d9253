#pragma once
// StopSignals: SIGTERM, SIGINT and SIGHUP end a run cleanly. The handler only notes the signal;
// a system at the end of every frame turns it into a quit request, so the current frame
// finishes, the store commits and the run's loop (window, headless, script or bot) stops as it
// does for any quit. A second signal while the first is being handled ends the process at once.

#include "engine/core/Engine.h"

namespace px {

class StopSignals : public System {
public:
    // Installs the handlers (process-wide) and joins engine's frame.
    explicit StopSignals(Engine& engine);
    ~StopSignals() override;
    StopSignals(const StopSignals&) = delete;
    StopSignals& operator=(const StopSignals&) = delete;

    // Asks engine to quit once a stop signal has arrived.
    void endFrame() override;
    // The stop signal received so far, or 0.
    static int received();

private:
    Engine& engine_;
};

}  // namespace px
