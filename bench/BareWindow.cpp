// The reference of StartupBench: a bare SDL program that opens the game's window (half the
// logical screen, resizable) and presents one frame, the way the game's renderer would: through
// an accelerated SDL renderer when there is a GPU, else by filling the window's surface (it
// pays, like the game, for finding out that OpenGL is Mesa's software rasterizer; with
// SDL_FRAMEBUFFER_ACCELERATION=0 it tries no renderer at all, as the game does). It
// writes "presented" to stderr at that moment, then stays until it has seen the frames the game
// is asked to run (argument 1, 0 by default), so that both programs are measured alike.
#include <SDL.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

int main(int argc, char** argv) {
    const int frames = argc > 1 ? std::atoi(argv[1]) : 0;
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        std::fprintf(stderr, "cannot start SDL: %s\n", SDL_GetError());
        return 1;
    }
    SDL_Window* window = SDL_CreateWindow("Pellarix", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, 540,
                                          960, SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!window) {
        std::fprintf(stderr, "cannot open a window: %s\n", SDL_GetError());
        return 1;
    }
    // As the game does: SDL_FRAMEBUFFER_ACCELERATION=0 keeps pictures off the graphics card, so
    // no renderer is tried and the window's surface is filled.
    const char* acceleration = std::getenv("SDL_FRAMEBUFFER_ACCELERATION");
    const bool tryGpu = !acceleration || std::strcmp(acceleration, "0") != 0;
    SDL_Renderer* renderer = tryGpu ? SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED) : nullptr;
    SDL_RendererInfo info{};
    // As the game decides: OpenGL on Mesa's software rasterizers counts as no GPU.
    bool cpu = !renderer || SDL_GetRendererInfo(renderer, &info) != 0 || (info.flags & SDL_RENDERER_SOFTWARE);
    if (!cpu && info.name && std::strncmp(info.name, "opengl", 6) == 0) {
        using GetString = const unsigned char* (*)(unsigned);
        auto getString = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
        const char* gl =
            getString ? reinterpret_cast<const char*>(getString(0x1F01)) : nullptr;  // GL_RENDERER
        cpu =
            gl && (std::strstr(gl, "llvmpipe") || std::strstr(gl, "softpipe") || std::strstr(gl, "Software"));
    }
    if (renderer && cpu) {
        SDL_DestroyRenderer(renderer);
        renderer = nullptr;
    }
    for (int i = 0; i < (frames > 0 ? frames : 1); ++i) {
        SDL_Event e;
        while (SDL_PollEvent(&e)) {
        }
        if (renderer) {
            SDL_SetRenderDrawColor(renderer, 40, 120, 200, 255);
            SDL_RenderClear(renderer);
            SDL_RenderPresent(renderer);
        } else if (SDL_Surface* surface = SDL_GetWindowSurface(window)) {
            SDL_FillRect(surface, nullptr, SDL_MapRGB(surface->format, 40, 120, 200));
            SDL_UpdateWindowSurface(window);
        }
        if (i == 0) {
            std::fputs("presented\n", stderr);
            std::fflush(stderr);
        }
    }
    if (renderer) SDL_DestroyRenderer(renderer);
    SDL_DestroyWindow(window);
    SDL_Quit();
    return 0;
}
