#pragma once
// SdlDeviceHooks: the Device's hooks on SDL: the browser (SDL_OpenURL), the clipboard and a
// short rumble through SDL haptics when a haptic device is present (looked for at the first
// rumble).

namespace px {

class Device;

// Installs the hooks on device; SDL's video subsystem must be up. Undone by removeSdlDeviceHooks.
void installSdlDeviceHooks(Device& device);
// Clears the hooks and closes the haptic device.
void removeSdlDeviceHooks(Device& device);

}  // namespace px
