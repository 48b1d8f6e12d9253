#pragma once
// A stand-in for the sound card in audio-system tests: a null device that opens only while
// `present` is true and counts its tries, and a clip of a given length.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/NullAudioDevice.h"

namespace px::test {

class PluggableDevice : public NullAudioDevice {
public:
    explicit PluggableDevice(bool& present, std::string_view name = "pluggable")
        : present_(present), name_(name) {}
    std::string_view name() const override { return name_; }
    int opens = 0;  // tries to open the output

protected:
    bool openOutput(std::string& error) override {
        ++opens;
        if (!present_) {
            error = "no device";
            return false;
        }
        return NullAudioDevice::openOutput(error);
    }

private:
    bool& present_;
    std::string name_;
};

inline std::shared_ptr<const AudioClip> clipOf(double seconds) {
    auto frames = static_cast<std::size_t>(seconds * AudioClip::standardSampleRate);
    return AudioClip::create("tone", std::vector<float>(frames, 0.25f));
}

}  // namespace px::test
