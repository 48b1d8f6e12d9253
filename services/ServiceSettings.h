#pragma once
// ServiceSettings: where the game's services reach out to: the remote configuration server's
// base address (empty: none) and the app store's address in front of the game's store page.
// The application provides one on the engine; without it the defaults below hold.

#include <string>

namespace px {
class Engine;
}

struct ServiceSettings {
    // Base URL of the configuration server, e.g. "http://127.0.0.1:8080"; "" = none.
    std::string configBaseUrl;
    // Scheme and host of the app store, in front of "/store/apps/details?id=".
    std::string storeAddress = "https://play.google.com";
};

// The engine's settings, or the defaults when it has none.
const ServiceSettings& serviceSettings(px::Engine& engine);
// The game's app store page: the store address + "/store/apps/details?id=" + the package id.
std::string storePageUrl(px::Engine& engine);
// The configuration request's address for a base URL and package id ("" when base is "").
std::string configRequestUrl(const std::string& base, const std::string& packageId);
