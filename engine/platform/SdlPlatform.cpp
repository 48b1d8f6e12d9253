#include "engine/platform/SdlPlatform.h"

#include <SDL.h>

#include <algorithm>
#include <stdexcept>

#include "engine/audio/sdl/SdlMixerDevice.h"
#include "engine/platform/EngineServices.h"
#include "engine/platform/SdlDeviceHooks.h"
#include "engine/render/Letterbox.h"
#include "engine/render/sdl/SdlRenderer.h"

namespace px {

namespace {

enum PointerKind { Down, Move, Up };

// Seconds between tries to reopen an audio output that went away, besides device events.
constexpr double audioRetrySeconds = 5;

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
            // Returning 0 drops the event, so run() does not handle it a second time from the
            // queue; 1 lets it through.
            return 0;
        default:
            return 1;
    }
}

// True when at least a corner of the rectangle large enough to grab lies on some display.
bool onSomeDisplay(const WindowState& s) {
    const SDL_Rect window{s.x, s.y, s.width, s.height};
    // The overlap must be at least 64 by 64: an 800 wide window at x = 1900 on a single 1920 wide
    // display shows only 20 columns and is refused.
    for (int i = 0; i < SDL_GetNumVideoDisplays(); ++i) {
        SDL_Rect bounds, common;
        if (SDL_GetDisplayBounds(i, &bounds) == 0 && SDL_IntersectRect(&window, &bounds, &common) &&
            common.w >= 64 && common.h >= 64)
            return true;
    }
    return false;
}

}  // namespace

SdlPlatform::SdlPlatform(Engine& engine, SavedStore& store, const std::string& title,
                         std::filesystem::path windowState)
    : engine_(engine), stateFile_(std::move(windowState)) {
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "1");
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");  // fingers arrive as finger events only
    SDL_SetHint(SDL_HINT_ANDROID_TRAP_BACK_BUTTON, "1");
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0)
        throw std::runtime_error(std::string("cannot open a display: ") + SDL_GetError());
    const Screen screen = engine.screen();
    state_ = {SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, screen.width / 2, screen.height / 2, false};
    std::optional<WindowState> saved;
    if (!stateFile_.empty()) saved = WindowState::load(stateFile_, engine.log());
    if (saved) {
        state_.width = saved->width;
        state_.height = saved->height;
        if (onSomeDisplay(*saved)) state_.x = saved->x, state_.y = saved->y;
    }
    window_ = SDL_CreateWindow(title.c_str(), state_.x, state_.y, state_.width, state_.height,
                               SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!window_) {
        std::string why = SDL_GetError();
        SDL_Quit();
        throw std::runtime_error("cannot open a window: " + why);
    }
    SDL_SetWindowMinimumSize(window_, WindowState::minimumSize, WindowState::minimumSize);
    SDL_GetWindowPosition(window_, &state_.x, &state_.y);
    if (saved && saved->fullscreen) toggleFullscreen();
    SdlRendererOptions options;
    options.vsync = true;
    auto renderer = std::make_unique<SdlRenderer>(window_, screen, options);
    renderer_ = renderer.get();
    // The mixer opens after the first frame: loading SDL_mixer and reaching the sound server
    // would hold up the first picture.
    services_ =
        std::make_unique<EngineServices>(engine, std::move(renderer), std::make_unique<SdlMixerDevice>(),
                                         store, AudioSystem::Opening::AfterFirstFrame);
    engine.headless = false;
    installSdlDeviceHooks(services_->device());
    engine.keepScreenAwake = [](bool awake) {
        if (awake == SDL_IsScreenSaverEnabled()) awake ? SDL_DisableScreenSaver() : SDL_EnableScreenSaver();
    };
    SDL_SetEventFilter(lifecycleFilter, this);
}

SdlPlatform::~SdlPlatform() {
    // Removed first, so no lifecycle event reaches handle() while the members it uses are going
    // away.
    SDL_SetEventFilter(nullptr, nullptr);
    // Needs the window still open, as the full-screen flag is read from it.
    saveWindowState();
    engine_.keepScreenAwake = nullptr;
    removeSdlDeviceHooks(services_->device());
    // The renderer inside was made for the window, so it has to go before the window does.
    services_.reset();
    if (window_) SDL_DestroyWindow(window_);
    if (audioEvents_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
    SDL_Quit();
}

void SdlPlatform::toggleFullscreen() {
    const bool full = SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN;
    // Noted before the switch, since afterwards SDL reports the full-screen geometry.
    if (!full) rememberWindowedPlace();
    if (SDL_SetWindowFullscreen(window_, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP) != 0)
        engine_.log().error(std::string("window: cannot change full screen: ") + SDL_GetError());
}

void SdlPlatform::rememberWindowedPlace() {
    const Uint32 flags = SDL_GetWindowFlags(window_);
    // None of these states has a size worth returning to, so the last ordinary one stays in
    // state_.
    if (flags & (SDL_WINDOW_FULLSCREEN | SDL_WINDOW_MAXIMIZED | SDL_WINDOW_MINIMIZED)) return;
    int w = 0, h = 0;
    SDL_GetWindowSize(window_, &w, &h);
    // Size events of the full-screen window can still arrive just after leaving full screen.
    SDL_DisplayMode desktop{};
    const int display = SDL_GetWindowDisplayIndex(window_);
    // On a 1920 by 1080 desktop, a size of exactly 1920 by 1080 is taken for such a leftover and
    // skipped, while 1920 by 1040 is kept.
    if (display >= 0 && SDL_GetDesktopDisplayMode(display, &desktop) == 0 && w == desktop.w && h == desktop.h)
        return;
    SDL_GetWindowPosition(window_, &state_.x, &state_.y);
    state_.width = w;
    state_.height = h;
}

void SdlPlatform::saveWindowState() {
    if (stateFile_.empty() || !window_) return;
    // Only the full-screen flag is read afresh; size and place are those last remembered as a
    // plain window.
    state_.fullscreen = SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN;
    state_.save(stateFile_, engine_.log());
}

void SdlPlatform::liftEveryFinger() {
    Input& input = services_->input();
    // Each finger goes up where it last was. Its real release, coming later, finds no entry in
    // down_ and is ignored by pointer().
    for (const auto& [id, where] : down_) input.pointerUp(id, where);
    down_.clear();
}

void SdlPlatform::pointer(int kind, int fingerId, float windowX, float windowY) {
    int w = 0, h = 0;
    SDL_GetWindowSize(window_, &w, &h);
    const Screen s = engine_.screen();
    // The box holds the scale and the bars' offsets: with left 100 and scale 0.5, a logical x of
    // 300 lies at window x 250.
    const Letterbox box = Letterbox::fit(static_cast<float>(w), static_cast<float>(h), s);
    Vec2 window{windowX, windowY};
    // Without its own letterbox the renderer lets SDL report logical pixels: back to the window.
    if (!renderer_->letterboxesItself())
        window = {box.left + windowX * box.scale, box.top + windowY * box.scale};
    Input& input = services_->input();
    auto finger = down_.find(fingerId);
    if (kind == Down) {
        std::optional<Vec2> at = box.toLogical(window, s);
        if (!at) return;  // on the bars
        down_[fingerId] = *at;
        input.pointerDown(fingerId, *at);
        return;
    }
    // Without an accepted press there is no move or release: this drops the rest of a touch that
    // began on the bars or was already lifted by liftEveryFinger().
    if (finger == down_.end()) return;
    // A held finger that slides onto the bars is clamped, not dropped, so its release still
    // reaches the input.
    const Vec2 at = box.toLogicalClamped(window, s);
    if (kind == Move) {
        finger->second = at;
        input.pointerMove(fingerId, at);
    } else {
        down_.erase(finger);
        input.pointerUp(fingerId, at);
    }
}

void SdlPlatform::handleWindowEvent(const void* raw) {
    const auto& e = *static_cast<const SDL_Event*>(raw);
    switch (e.window.event) {
        case SDL_WINDOWEVENT_MINIMIZED:
            liftEveryFinger();
            engine_.suspend();
            services_->audio().pause();
            break;
        case SDL_WINDOWEVENT_RESTORED:
            services_->audio().resume();
            break;
        case SDL_WINDOWEVENT_MOVED:
        case SDL_WINDOWEVENT_SIZE_CHANGED:
            rememberWindowedPlace();
            break;
        case SDL_WINDOWEVENT_FOCUS_LOST:
            // As if the finger were lifted: the run pauses; and whatever happens next, it is saved.
            liftEveryFinger();
            engine_.suspend();
            saveWindowState();
            break;
        default:
            break;
    }
}

void SdlPlatform::handleKey(const void* raw) {
    const auto& e = *static_cast<const SDL_Event*>(raw);
    const SDL_Keycode key = e.key.keysym.sym;
    if (e.type == SDL_KEYDOWN) {
        const bool altEnter = (key == SDLK_RETURN || key == SDLK_KP_ENTER) && (e.key.keysym.mod & KMOD_ALT);
        // A held key sends repeated presses, which would flip the window back and forth.
        if (!e.key.repeat && (key == SDLK_F11 || altEnter)) toggleFullscreen();
    } else if (key == SDLK_ESCAPE || key == SDLK_AC_BACK) {
        // Acts on the release, which does not repeat, so holding the key counts as one back press.
        services_->input().backKey();
    }
}

// The event comes as an untyped pointer, which keeps SDL.h out of the header; it must point to an
// SDL_Event.
void SdlPlatform::handle(const void* raw) {
    const auto& e = *static_cast<const SDL_Event*>(raw);
    int w = 0, h = 0;
    // Finger positions come as fractions of the window, so w and h scale them to what pointer()
    // expects: window units (0.5 of 800 gives 400) or, without the renderer's own letterbox,
    // logical pixels.
    if (renderer_->letterboxesItself())
        SDL_GetWindowSize(window_, &w, &h);
    else
        w = engine_.screen().width, h = engine_.screen().height;
    switch (e.type) {
        case SDL_QUIT:
            quit_ = true;
            break;
        case SDL_APP_WILLENTERBACKGROUND:
        case SDL_APP_DIDENTERBACKGROUND:
        case SDL_APP_LOWMEMORY:
            engine_.suspend();
            services_->audio().pause();
            break;
        case SDL_APP_TERMINATING:
            // Done at once instead of through quit_, because the system may end the process before
            // run() comes round again.
            engine_.quit();
            break;
        case SDL_APP_DIDENTERFOREGROUND:
            services_->audio().resume();
            break;
        case SDL_WINDOWEVENT:
            handleWindowEvent(raw);
            break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
            if (e.button.button == SDL_BUTTON_LEFT)
                pointer(e.type == SDL_MOUSEBUTTONDOWN ? Down : Up, 0, float(e.button.x), float(e.button.y));
            break;
        case SDL_MOUSEMOTION:
            if (e.motion.state & SDL_BUTTON_LMASK) pointer(Move, 0, float(e.motion.x), float(e.motion.y));
            break;
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: {
            // Finger ids start at 1 so that the mouse keeps finger 0.
            const int id = static_cast<int>(e.tfinger.fingerId % 1000000) + 1;
            const int kind = e.type == SDL_FINGERDOWN ? Down : e.type == SDL_FINGERMOTION ? Move : Up;
            pointer(kind, id, e.tfinger.x * float(w), e.tfinger.y * float(h));
            break;
        }
        case SDL_KEYDOWN:
        case SDL_KEYUP:
            handleKey(raw);
            break;
        case SDL_AUDIODEVICEREMOVED:
            // SDL reports removals only for opened devices: an output removed is the mixer's.
            if (!e.adevice.iscapture) services_->audio().outputLost();
            break;
        case SDL_AUDIODEVICEADDED:
            // SDL also announces the outputs already present when its audio starts, so this is not
            // only reached after a loss.
            if (!e.adevice.iscapture) services_->audio().reopenOutput();
            break;
        default:
            break;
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
        // Holding the audio subsystem keeps device events coming while the mixer is closed. It
        // comes up with the mixer, after the first frame, for the same reason.
        if (!audioEventsAsked_ && engine_.time().frameCount > 0) {
            audioEventsAsked_ = true;
            audioEvents_ = SDL_InitSubSystem(SDL_INIT_AUDIO) == 0;
        }
        // Device events do not come on every system: try a missing audio output now and then.
        if (services_->audio().outputMissing() && (audioRetry_ -= dt) <= 0) {
            audioRetry_ = audioRetrySeconds;
            services_->audio().reopenOutput();
        }
        engine_.frame(dt);
        // Where vsync does not hold the loop (software rendering, some drivers), rest until the
        // next 60 Hz tick instead of spinning a core.
        const double spent = static_cast<double>(SDL_GetPerformanceCounter() - now) / frequency;
        if (spent < 1.0 / 60 - 0.002) SDL_Delay(static_cast<Uint32>((1.0 / 60 - spent) * 1000));
    }
    engine_.quit();
}

}  // namespace px
