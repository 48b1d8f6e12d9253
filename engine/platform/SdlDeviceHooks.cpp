#include "engine/platform/SdlDeviceHooks.h"

#include <SDL.h>

#include "engine/device/Device.h"

namespace px {

namespace {
SDL_Haptic* haptic = nullptr;
bool hapticLooked = false;  // the haptic subsystem was asked for a device

// The first rumble looks for a haptic device: starting the subsystem walks the system's devices,
// which the first frame need not wait for.
SDL_Haptic* openHaptic() {
    if (hapticLooked) return haptic;
    hapticLooked = true;
    if (SDL_InitSubSystem(SDL_INIT_HAPTIC) == 0 && SDL_NumHaptics() > 0) {
        haptic = SDL_HapticOpen(0);
        if (haptic && SDL_HapticRumbleInit(haptic) != 0) {
            SDL_HapticClose(haptic);
            haptic = nullptr;
        }
    }
    return haptic;
}
}  // namespace

void installSdlDeviceHooks(Device& device) {
    device.browse = [](const std::string& url) { return SDL_OpenURL(url.c_str()) == 0; };
    device.clipboard = [](const std::string& text) { return SDL_SetClipboardText(text.c_str()) == 0; };
    device.rumble = [] {
        if (SDL_Haptic* h = openHaptic()) SDL_HapticRumblePlay(h, 0.75f, 250);
    };
}

void removeSdlDeviceHooks(Device& device) {
    device.browse = nullptr;
    device.clipboard = nullptr;
    device.rumble = nullptr;
    if (haptic) SDL_HapticClose(haptic);
    haptic = nullptr;
    hapticLooked = false;
}

}  // namespace px
