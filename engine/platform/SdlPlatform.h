#pragma once
// SdlPlatform: the desktop (and phone) window: resizable, opening at half the logical screen or
// where the player left it (size, place and full screen remembered in a state file), the frame
// letterboxed at its proportions, vsync, high DPI, mouse and finger input mapped through the
// letterbox, F11 and Alt+Enter for full screen, the back key (Escape, Android back), and the
// app-lifecycle filter that commits the store and pauses audio when going to the background.
// Losing the focus lifts every finger (the game pauses as when the finger is lifted) and commits
// the store. The audio output opens after the first frame, and is reopened when a device
// appears after the one in use went away.

#include <filesystem>
#include <map>
#include <memory>
#include <string>

#include "engine/core/Engine.h"
#include "engine/platform/WindowState.h"

struct SDL_Window;

namespace px {

class EngineServices;
class SavedStore;
class SdlRenderer;

class SdlPlatform {
public:
    // Opens the window and the back ends; throws std::runtime_error when there is no display.
    // windowState is the file the window's size, place and full-screen state live in (none when
    // empty).
    SdlPlatform(Engine& engine, SavedStore& store, const std::string& title,
                std::filesystem::path windowState = {});
    ~SdlPlatform();
    SdlPlatform(const SdlPlatform&) = delete;
    SdlPlatform& operator=(const SdlPlatform&) = delete;

    EngineServices& services() { return *services_; }
    // The renderer drawing into the window.
    SdlRenderer& renderer() const { return *renderer_; }
    // The SDL window (tests resize it).
    SDL_Window* window() const { return window_; }
    // Runs frames until the window closes, the game quits, or maxFrames (when >= 0) have run.
    void run(long maxFrames = -1);
    // Handles one SDL event (public for the lifecycle filter).
    void handle(const void* sdlEvent);
    // Switches between full screen (on the desktop's resolution) and the window.
    void toggleFullscreen();

private:
    void handleWindowEvent(const void* sdlEvent);
    void handleKey(const void* sdlEvent);
    void pointer(int kind, int fingerId, float windowX, float windowY);
    void liftEveryFinger();
    void rememberWindowedPlace();
    void saveWindowState();

    Engine& engine_;
    SDL_Window* window_ = nullptr;
    SdlRenderer* renderer_ = nullptr;  // owned by services_
    std::unique_ptr<EngineServices> services_;
    std::filesystem::path stateFile_;
    WindowState state_;
    std::map<int, Vec2> down_;       // fingers down (0 = the mouse) and where they were last
    bool audioEvents_ = false;       // the audio subsystem is up for device events
    bool audioEventsAsked_ = false;  // it was brought up (after the first frame), or tried
    double audioRetry_ = 0;          // seconds until the next try to reopen a missing output
    bool quit_ = false;
};

}  // namespace px
