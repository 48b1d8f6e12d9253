#pragma once
// GameServices: the platform services the game's own services use in one run of pellarix: the
// settings (configuration server, store page), the HTTP client, the desktop house-ads SDK and
// the desktop Java bridge, and the device's --offline answer.

#include <memory>

#include "app/Options.h"
#include "engine/core/Engine.h"

namespace app {

class GameServices {
public:
    // Provides every service on engine; the engine's Device must exist already.
    GameServices(px::Engine& engine, const Options& options);
    ~GameServices();
    GameServices(const GameServices&) = delete;
    GameServices& operator=(const GameServices&) = delete;

private:
    struct Parts;
    std::unique_ptr<Parts> parts_;
};

}  // namespace app
