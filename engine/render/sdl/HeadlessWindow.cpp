/*
 * Opens a hidden SDL window for drawing and holds one count of SDL's video subsystem for as long
 * as that window lives.
 */
#include "engine/render/sdl/HeadlessWindow.h"

#include <stdexcept>
#include <string>

namespace px {

HeadlessWindow::HeadlessWindow(int width, int height) {
    if (SDL_WasInit(SDL_INIT_VIDEO) == 0) {
        // Hints lose against environment variables, so a caller's own choice still wins.
        SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
        SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    }
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
        throw std::runtime_error(std::string("cannot start SDL video: ") + SDL_GetError());
    window_ = SDL_CreateWindow("Pellarix", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, width, height,
                               SDL_WINDOW_HIDDEN);
    if (!window_) {
        // Copied before the cleanup, since a further SDL call may replace the message.
        std::string error = SDL_GetError();
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        throw std::runtime_error("cannot create a hidden window: " + error);
    }
}

HeadlessWindow::~HeadlessWindow() {
    // The window goes first, as it depends on the subsystem that quitting may shut down.
    SDL_DestroyWindow(window_);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

}  // namespace px
