#pragma once
// HeadlessWindow: a hidden SDL window for drawing without a display (headless screenshots,
// tests). It starts SDL's video subsystem on the offscreen driver unless video is already up
// or SDL_VIDEODRIVER says otherwise, and keeps the framebuffer unaccelerated so that no GL
// driver is loaded. Pair it with SdlRendererOptions::software for reproducible pictures.

#include <SDL.h>

namespace px {

class HeadlessWindow {
public:
    // A hidden width x height window; throws std::runtime_error with SDL's message on failure.
    HeadlessWindow(int width, int height);
    ~HeadlessWindow();
    HeadlessWindow(const HeadlessWindow&) = delete;
    HeadlessWindow& operator=(const HeadlessWindow&) = delete;

    SDL_Window* window() const { return window_; }

private:
    SDL_Window* window_ = nullptr;
};

}  // namespace px
