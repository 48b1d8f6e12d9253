/*
 * Points the Device's hooks at SDL calls and clears them again, with one haptic handle shared
 * between the two functions.
 */
#include "engine/platform/SdlDeviceHooks.h"

#include <SDL.h>

#include "engine/device/Device.h"

namespace px {

namespace {
SDL_Haptic* haptic = nullptr;
}  // namespace

void installSdlDeviceHooks(Device& device) {
    device.browse = [](const std::string& url) { return SDL_OpenURL(url.c_str()) == 0; };
    device.clipboard = [](const std::string& text) { return SDL_SetClipboardText(text.c_str()) == 0; };
    if (SDL_InitSubSystem(SDL_INIT_HAPTIC) == 0 && SDL_NumHaptics() > 0) {
        haptic = SDL_HapticOpen(0);
        // A device that opens but cannot rumble is closed again, so a non-null handle means rumble
        // is ready.
        if (haptic && SDL_HapticRumbleInit(haptic) != 0) {
            SDL_HapticClose(haptic);
            haptic = nullptr;
        }
    }
    // Plays at three quarters of full strength for 250 ms.
    if (haptic) device.rumble = [] { SDL_HapticRumblePlay(haptic, 0.75f, 250); };
}

void removeSdlDeviceHooks(Device& device) {
    device.browse = nullptr;
    device.clipboard = nullptr;
    device.rumble = nullptr;
    if (haptic) SDL_HapticClose(haptic);
    haptic = nullptr;
}

}  // namespace px
