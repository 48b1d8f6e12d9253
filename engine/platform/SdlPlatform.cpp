#include "engine/platform/SdlPlatform.h"

#include <SDL.h>

#include <algorithm>
#include <stdexcept>

#include "engine/audio/sdl/SdlMixerDevice.h"
#include "engine/platform/EngineServices.h"
#include "engine/platform/SdlDeviceHooks.h"
#include "engine/render/sdl/SdlRenderer.h"

namespace px {

namespace {

// Called by SDL as events arrive, also from the phone's lifecycle callbacks: persisting must
// happen now, not when the event queue is next drained.
int lifecycleFilter(void* userdata, SDL_Event* event) {
    auto* self = static_cast<SdlPlatform*>(userdata);
    switch (event->type) {
        case SDL_APP_WILLENTERBACKGROUND:
        case SDL_APP_DIDENTERBACKGROUND:
        case SDL_APP_TERMINATING:
        case SDL_APP_LOWMEMORY:
        case SDL_APP_DIDENTERFOREGROUND:
            self->handle(event);
            return 0;
        default:
            return 1;
    }
}

}  // namespace

SdlPlatform::SdlPlatform(Engine& engine, SavedStore& store, const std::string& title) : engine_(engine) {
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "1");
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");  // fingers arrive as finger events only
    SDL_SetHint(SDL_HINT_ANDROID_TRAP_BACK_BUTTON, "1");
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0)
        throw std::runtime_error(std::string("cannot open a display: ") + SDL_GetError());
    const Screen screen = engine.screen();
    window_ = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, screen.width / 2,
                               screen.height / 2, SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!window_) {
        std::string why = SDL_GetError();
        SDL_Quit();
        throw std::runtime_error("cannot open a window: " + why);
    }
    SdlRendererOptions options;
    options.vsync = true;
    auto renderer = std::make_unique<SdlRenderer>(window_, screen, options);
    services_ = std::make_unique<EngineServices>(engine, std::move(renderer), std::make_unique<SdlMixerDevice>(), store);
    engine.headless = false;
    installSdlDeviceHooks(services_->device());
    engine.keepScreenAwake = [](bool awake) {
        if (awake == SDL_IsScreenSaverEnabled()) awake ? SDL_DisableScreenSaver() : SDL_EnableScreenSaver();
    };
    SDL_SetEventFilter(lifecycleFilter, this);
}

SdlPlatform::~SdlPlatform() {
    SDL_SetEventFilter(nullptr, nullptr);
    engine_.keepScreenAwake = nullptr;
    removeSdlDeviceHooks(services_->device());
    services_.reset();
    if (window_) SDL_DestroyWindow(window_);
    SDL_Quit();
}

Vec2 SdlPlatform::toLogical(float windowX, float windowY) const {
    // Window pixels to logical screen pixels (y from the bottom), through the letterboxed view.
    int w = 0, h = 0;
    SDL_GetWindowSize(window_, &w, &h);
    const Screen s = engine_.screen();
    float scale = std::min(static_cast<float>(w) / static_cast<float>(s.width),
                           static_cast<float>(h) / static_cast<float>(s.height));
    if (scale <= 0) scale = 1;
    float ox = (static_cast<float>(w) - static_cast<float>(s.width) * scale) / 2;
    float oy = (static_cast<float>(h) - static_cast<float>(s.height) * scale) / 2;
    float x = (windowX - ox) / scale, y = (windowY - oy) / scale;
    return {x, static_cast<float>(s.height) - y};
}

Vec2 SdlPlatform::fromMouse(int x, int y) const {
    return {static_cast<float>(x), static_cast<float>(engine_.screen().height) - static_cast<float>(y)};
}

void SdlPlatform::handle(const void* raw) {
    const auto& e = *static_cast<const SDL_Event*>(raw);
    Input& input = services_->input();
    int w = 0, h = 0;
    SDL_GetWindowSize(window_, &w, &h);
    switch (e.type) {
        case SDL_QUIT: quit_ = true; break;
        case SDL_APP_WILLENTERBACKGROUND:
        case SDL_APP_DIDENTERBACKGROUND:
        case SDL_APP_LOWMEMORY:
            engine_.suspend();
            services_->audio().pause();
            break;
        case SDL_APP_TERMINATING: engine_.quit(); break;
        case SDL_APP_DIDENTERFOREGROUND: services_->audio().resume(); break;
        case SDL_WINDOWEVENT:
            if (e.window.event == SDL_WINDOWEVENT_MINIMIZED) {
                engine_.suspend();
                services_->audio().pause();
            } else if (e.window.event == SDL_WINDOWEVENT_RESTORED) {
                services_->audio().resume();
            }
            break;
        // The renderer's logical size makes SDL report mouse positions in logical pixels already.
        case SDL_MOUSEBUTTONDOWN:
            if (e.button.button == SDL_BUTTON_LEFT) input.pointerDown(0, fromMouse(e.button.x, e.button.y));
            break;
        case SDL_MOUSEMOTION:
            if (e.motion.state & SDL_BUTTON_LMASK) input.pointerMove(0, fromMouse(e.motion.x, e.motion.y));
            break;
        case SDL_MOUSEBUTTONUP:
            if (e.button.button == SDL_BUTTON_LEFT) input.pointerUp(0, fromMouse(e.button.x, e.button.y));
            break;
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: {
            Vec2 p = toLogical(e.tfinger.x * float(w), e.tfinger.y * float(h));
            // Finger ids start at 1 so that the mouse keeps finger 0.
            int id = static_cast<int>(e.tfinger.fingerId % 1000000) + 1;
            if (e.type == SDL_FINGERDOWN) input.pointerDown(id, p);
            else if (e.type == SDL_FINGERMOTION) input.pointerMove(id, p);
            else input.pointerUp(id, p);
            break;
        }
        case SDL_KEYUP:
            if (e.key.keysym.sym == SDLK_ESCAPE || e.key.keysym.sym == SDLK_AC_BACK) input.backKey();
            break;
        default: break;
    }
}

void SdlPlatform::run(long maxFrames) {
    Uint64 last = SDL_GetPerformanceCounter();
    const double frequency = static_cast<double>(SDL_GetPerformanceFrequency());
    for (long n = 0; !quit_ && !engine_.quitRequested() && (maxFrames < 0 || n < maxFrames); ++n) {
        SDL_Event e;
        while (SDL_PollEvent(&e)) handle(&e);
        Uint64 now = SDL_GetPerformanceCounter();
        // A long stall (window dragged, debugger) counts as one slow frame, not a leap in time.
        float dt = static_cast<float>(std::min(0.1, static_cast<double>(now - last) / frequency));
        last = now;
        engine_.frame(dt);
        // Where vsync does not hold the loop (software rendering, some drivers), rest until the
        // next 60 Hz tick instead of spinning a core.
        const double spent = static_cast<double>(SDL_GetPerformanceCounter() - now) / frequency;
        if (spent < 1.0 / 60 - 0.002) SDL_Delay(static_cast<Uint32>((1.0 / 60 - spent) * 1000));
    }
    engine_.quit();
}

}  // namespace px
