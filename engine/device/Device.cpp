/*
 * Passes the game's requests to the platform: vibration and URL calls first leave a trace in the
 * object, then run a hook if one is set, while reachability comes from the system's interface
 * list.
 */
#include "engine/device/Device.h"

#include <ifaddrs.h>
#include <net/if.h>

#include "engine/core/Engine.h"

namespace px {

Device::Device(Engine& engine) : engine_(engine) {
    engine_.provide<Device>(this);
}

Device::~Device() {
    // Clears the slot only while it still holds this object, so a later Device's registration
    // survives.
    if (engine_.find<Device>() == this) engine_.provide<Device>(nullptr);
}

Device* Device::of(Engine& engine) {
    return engine.find<Device>();
}

void Device::vibrate() {
    ++vibrations_;
    if (rumble) rumble();
}

bool Device::internetReachable() const {
    if (reachable) return *reachable;
    ifaddrs* list = nullptr;
    if (getifaddrs(&list) != 0) return false;
    bool up = false;
    // ifa_addr can be null for an interface without an address. Loopback is skipped because it
    // stays up with no network.
    for (ifaddrs* a = list; a && !up; a = a->ifa_next)
        up = a->ifa_addr && (a->ifa_flags & IFF_UP) && (a->ifa_flags & IFF_RUNNING) &&
             !(a->ifa_flags & IFF_LOOPBACK);
    freeifaddrs(list);
    return up;
}

bool Device::openUrl(const std::string& url) {
    lastUrl_ = url;
    engine_.log().info("open " + url);
    return browse ? browse(url) : false;
}

void Device::quit() {
    engine_.requestQuit();
}

}  // namespace px
