#include "app/Game.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <stdexcept>

#include "app/Bot.h"
#include "app/GameServices.h"
#include "app/ScriptRunner.h"
#include "content/ArcadeSounds.h"
#include "content/Art.h"
#include "content/ArtCache.h"
#include "content/Scenes.h"
#include "engine/audio/NullAudioDevice.h"
#include "engine/core/CrashReport.h"
#include "engine/platform/EngineServices.h"
#include "engine/platform/SdlPlatform.h"
#include "engine/platform/StopSignals.h"
#include "engine/render/NullRenderer.h"
#include "engine/render/sdl/HeadlessWindow.h"
#include "engine/render/sdl/SdlRenderer.h"
#include "engine/store/SavedStore.h"
#include "interface/SceneNames.h"

namespace app {

struct Game::Parts {
    std::unique_ptr<px::CrashReport> crash;
    std::unique_ptr<GameServices> gameServices;  // outlives the world, which holds their users
    std::unique_ptr<px::SavedStore> store;
    std::unique_ptr<px::HeadlessWindow> offscreen;  // headless screenshots draw here
    std::unique_ptr<px::EngineServices> headless;
    std::unique_ptr<px::SdlPlatform> window;
    std::unique_ptr<px::StopSignals> stop;
};

Game::Game(const Options& options) : options_(options), parts_(std::make_unique<Parts>()) {
    // The sounds the home scene holds are synthesised while the window and the store open.
    px::startArcadeSounds();
    engine_.headless = options_.headless;
    engine_.screen() = {options_.screenWidth, options_.screenHeight};
    engine_.log().setVerbose(options_.verbose);
    // Headless runs keep stdout and stderr for the tools that read them.
    engine_.log().setQuiet(options_.headless && !options_.verbose);
    if (options_.seed) engine_.random().setSeed(*options_.seed);
    // Stop signals end every kind of run cleanly, from here on; SDL must not take them over.
    setenv("SDL_NO_SIGNAL_HANDLERS", "1", 1);
    parts_->stop = std::make_unique<px::StopSignals>(engine_);
    // The log and a crash report live beside the save file; the next start mentions a crash once.
    const std::filesystem::path dataDir = resolveDataDir(options_);
    std::error_code ec;
    std::filesystem::create_directories(dataDir, ec);
    if (engine_.log().writeTo(dataDir / "pellarix.log")) {
        engine_.log().info(std::string("Pellarix ") + PELLARIX_VERSION + " starting");
        px::CrashReport::announcePrevious(dataDir / "pellarix-crash.txt", engine_.log());
        parts_->crash = std::make_unique<px::CrashReport>(dataDir / "pellarix-crash.txt",
                                                          dataDir / "pellarix.log", PELLARIX_VERSION);
    }
    // Painted art is kept between runs and read back piece by piece as scenes need it.
    content::setArtCacheFolder(content::defaultArtCacheFolder());
    parts_->store = px::SavedStore::open(dataDir / "save.db", engine_.log());
    if (options_.headless) {
        std::unique_ptr<px::Renderer> renderer;
        if (!options_.screenshot.empty()) {
            setenv("SDL_VIDEODRIVER", "offscreen", 0);
            setenv("SDL_FRAMEBUFFER_ACCELERATION", "0", 0);
            parts_->offscreen =
                std::make_unique<px::HeadlessWindow>(options_.screenWidth, options_.screenHeight);
            px::SdlRendererOptions o;
            o.software = true;
            auto sdl = std::make_unique<px::SdlRenderer>(parts_->offscreen->window(), engine_.screen(), o);
            sdl->keepScaledCopiesIn(content::artCacheFolder());
            renderer = std::move(sdl);
            screenshotOnly_ = true;
        } else {
            renderer = std::make_unique<px::NullRenderer>();
        }
        // The audio back end opens after the first frame, as in a window.
        parts_->headless = std::make_unique<px::EngineServices>(
            engine_, std::move(renderer), std::make_unique<px::NullAudioDevice>(), *parts_->store,
            px::AudioSystem::Opening::AfterFirstFrame);
    } else {
        parts_->window =
            std::make_unique<px::SdlPlatform>(engine_, *parts_->store, "Pellarix", dataDir / "window.txt");
        // Full-screen pictures scaled to the window are kept beside the painted art.
        parts_->window->renderer().keepScaledCopiesIn(content::artCacheFolder());
    }
    parts_->gameServices = std::make_unique<GameServices>(engine_, options_);
    // Only the last frame of a headless run is drawn, for its screenshot.
    if (screenshotOnly_) services().render().drawEveryFrame = false;
    content::registerScenes(engine_);
    engine_.scenes().load(scenes::HomeIndex);
}

Game::~Game() {
    engine_.quit();
    parts_->stop.reset();
    parts_->window.reset();
    parts_->headless.reset();
    parts_->offscreen.reset();
}

px::EngineServices& Game::services() {
    return parts_->window ? parts_->window->services() : *parts_->headless;
}

long Game::frameLimit() const {
    if (options_.frames) return *options_.frames;
    if (options_.seconds) return static_cast<long>(std::ceil(*options_.seconds * 60.0 - 1e-9));
    return -1;
}

bool Game::writeScreenshot() {
    // A run that ended before its first frame has no picture to write.
    if (options_.screenshot.empty() || engine_.time().frameCount == 0) return true;
    if (services().render().saveLastFrame(options_.screenshot.string())) return true;
    std::fprintf(stderr, "pellarix: could not write the screenshot %s\n", options_.screenshot.c_str());
    return false;
}

int Game::run() {
    int code = 0;
    if (!options_.script.empty()) {
        code = runScript(*this, options_.script, std::cout);
    } else if (long limit = frameLimit(); options_.bot) {
        BotReport report = runBot(*this, limit < 0 ? 600L * 60 : limit, &std::cout);
        engine_.quit();
        printReport(report, std::cout);
    } else if (parts_->window) {
        parts_->window->run(limit);
    } else {
        constexpr float dt = 1.f / 60.f;
        if (limit < 0) limit = 60L * 60 * 60 * 24;  // a headless run always ends by itself
        for (long n = 0; n < limit && !engine_.quitRequested(); ++n) engine_.frame(dt);
        engine_.quit();
    }
    if (!writeScreenshot()) code = code != 0 ? code : 1;
    // A stop signal ends the run as the shell expects of it: 128 + the signal's number.
    if (int sig = px::StopSignals::received(); sig != 0) return 128 + sig;
    return code;
}

}  // namespace app
