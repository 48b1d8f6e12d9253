/*
 * Looks up the service addresses on the engine, falling back to defaults, and builds the store
 * page and configuration request addresses from them.
 */
#include "services/ServiceSettings.h"

#include "engine/core/Engine.h"
#include "engine/device/Device.h"

const ServiceSettings& serviceSettings(px::Engine& engine) {
    // Static, so the reference handed out stays valid after the call returns.
    static const ServiceSettings defaults;
    const ServiceSettings* s = engine.find<ServiceSettings>();
    return s ? *s : defaults;
}

std::string storePageUrl(px::Engine& engine) {
    const px::Device* device = px::Device::of(engine);
    const std::string package = device ? device->packageId : px::Device::defaultPackageId;
    return serviceSettings(engine).storeAddress + "/store/apps/details?id=" + package;
}

std::string configRequestUrl(const std::string& base, const std::string& packageId) {
    if (base.empty()) return {};
    // Trailing slashes are cut from a copy, so a base ending in none, one or several gives the
    // same address with a single slash before the path.
    std::string root = base;
    while (!root.empty() && root.back() == '/') root.pop_back();
    return root + "/advertise_id/engime.php?pkg=" + packageId;
}
