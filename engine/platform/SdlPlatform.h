#pragma once
// SdlPlatform: the desktop (and phone) window: a 540x960 window scaled to the logical screen,
// vsync, high DPI, mouse and finger input, the back key (Escape, Android back), and the
// app-lifecycle filter that commits the store and pauses audio when going to the background.

#include <memory>
#include <string>

#include "engine/core/Engine.h"

struct SDL_Window;

namespace px {

class EngineServices;
class SavedStore;

class SdlPlatform {
public:
    // Opens the window and the back ends; throws std::runtime_error when there is no display.
    SdlPlatform(Engine& engine, SavedStore& store, const std::string& title);
    ~SdlPlatform();
    SdlPlatform(const SdlPlatform&) = delete;
    SdlPlatform& operator=(const SdlPlatform&) = delete;

    EngineServices& services() { return *services_; }
    // Runs frames until the window closes, the game quits, or maxFrames (when >= 0) have run.
    void run(long maxFrames = -1);
    // Handles one SDL event (public for the lifecycle filter).
    void handle(const void* sdlEvent);

private:
    Vec2 toLogical(float windowX, float windowY) const;  // window pixels (fingers)
    Vec2 fromMouse(int x, int y) const;                    // logical pixels, y down (mouse)
    Engine& engine_;
    SDL_Window* window_ = nullptr;
    std::unique_ptr<EngineServices> services_;
    bool quit_ = false;
};

}  // namespace px
