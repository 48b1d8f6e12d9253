#pragma once
// Game: puts the engine together for one run of pellarix: the saved store, the systems, the
// scenes, and the frame loop of the chosen platform.

#include <memory>

#include "app/Options.h"
#include "engine/core/Engine.h"

namespace px {
class EngineServices;
}

namespace app {

class Game {
public:
    explicit Game(const Options& options);
    ~Game();
    // Runs until the window closes or the headless limit is reached; returns the exit code.
    int run();
    px::Engine& engine() { return engine_; }
    // The engine subsystems of this run (window or headless).
    px::EngineServices& services();

private:
    long frameLimit() const;
    bool writeScreenshot();
    struct Parts;
    Options options_;
    px::Engine engine_;
    std::unique_ptr<Parts> parts_;
    bool screenshotOnly_ = false;  // headless with a screenshot: draw the last frame only
};

}  // namespace app
