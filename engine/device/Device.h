#pragma once
// Device: the phone's services as the game sees them: vibration, internet reachability, the
// package id and version, opening a web address, quitting. Platforms install the hooks that
// reach the real device; without them each call is counted and logged only.

#include <functional>
#include <optional>
#include <string>

namespace px {

class Engine;

class Device {
public:
    explicit Device(Engine& engine);
    ~Device();
    Device(const Device&) = delete;
    Device& operator=(const Device&) = delete;
    // The engine's device service, or nullptr.
    static Device* of(Engine& engine);

    // Vibrates once (a short rumble where the hardware has one).
    void vibrate();
    // Whether a network other than loopback is up (or the forced answer, see `reachable`).
    bool internetReachable() const;
    // Opens a web address in the system browser; false when it could not.
    bool openUrl(const std::string& url);
    // Asks the application to quit after this frame.
    void quit();

    // The application's package identifier, as the phone reports it.
    static constexpr const char* defaultPackageId = "com.pellarix.game";
    std::string packageId = defaultPackageId;
    // The version text of this build (the CMake project version).
    std::string version = PELLARIX_VERSION;
    // A forced answer of internetReachable() (--offline sets false; tests set either); unset,
    // the network interfaces are asked.
    std::optional<bool> reachable;
    // Number of vibrations so far (tests and headless runs read it).
    int vibrations() const { return vibrations_; }
    // The last address asked for by openUrl.
    const std::string& lastUrl() const { return lastUrl_; }

    // Hooks a platform installs to reach real hardware.
    std::function<void()> rumble;
    std::function<bool(const std::string&)> browse;
    // Puts text on the system clipboard; false when it could not.
    std::function<bool(const std::string&)> clipboard;

private:
    Engine& engine_;
    int vibrations_ = 0;
    std::string lastUrl_;
};

}  // namespace px
