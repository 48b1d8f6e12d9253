/*
 * Sets up the platform services of one run. Construction copies the server address into the
 * settings, registers them with the engine, then builds the HTTP client, ad SDK and Java bridge on
 * that engine; destruction undoes this in reverse. The engine is held by reference, so it must
 * outlive this object.
 */
#include "app/GameServices.h"

#include "engine/ads/DesktopAdSdk.h"
#include "engine/device/DesktopJavaBridge.h"
#include "engine/device/Device.h"
#include "engine/net/HttpClient.h"
#include "services/ServiceSettings.h"

namespace app {

struct GameServices::Parts {
    px::Engine& engine;
    ServiceSettings settings;
    std::unique_ptr<px::HttpClient> http;
    std::unique_ptr<px::DesktopAdSdk> ads;
    std::unique_ptr<px::DesktopJavaBridge> bridge;
    explicit Parts(px::Engine& e) : engine(e) {}
};

GameServices::GameServices(px::Engine& engine, const Options& options)
    : parts_(std::make_unique<Parts>(engine)) {
    parts_->settings.configBaseUrl = options.configUrl;
    engine.provide<ServiceSettings>(&parts_->settings);
    if (px::Device* device = px::Device::of(engine); device && options.offline) device->reachable = false;
    parts_->http = std::make_unique<px::HttpClient>(engine);
    px::HouseAdArt art;
    art.bannerPicture = "cannon_0_body";
    art.fullScreenPicture = "theme_0";
    art.panel = "panel";
    parts_->ads = std::make_unique<px::DesktopAdSdk>(engine, std::move(art));
    parts_->bridge = std::make_unique<px::DesktopJavaBridge>(engine);
}

GameServices::~GameServices() {
    parts_->bridge.reset();
    parts_->ads.reset();
    parts_->http.reset();
    // Withdraws the pointer before the settings are freed, but leaves a replacement that someone
    // else has registered since.
    if (parts_->engine.find<ServiceSettings>() == &parts_->settings)
        parts_->engine.provide<ServiceSettings>(nullptr);
}

}  // namespace app
