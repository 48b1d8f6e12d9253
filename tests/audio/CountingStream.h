#pragma once
// A sample stream whose every frame tells where in its loop it is, for tests of streamed clips.
#include <cstddef>
#include <cstdint>

#include "engine/audio/AudioClip.h"

namespace px {

// Stereo frames counting up from 1 (left) and down from -1 (right), round a loop of `loop` frames.
class CountingStream : public SampleStream {
public:
    explicit CountingStream(std::size_t loop) : loop_(loop) {}
    void read(std::int16_t* out, std::size_t frames) override {
        for (std::size_t i = 0; i < frames; ++i, at_ = (at_ + 1) % loop_) {
            *out++ = static_cast<std::int16_t>(at_ + 1);
            *out++ = static_cast<std::int16_t>(-static_cast<int>(at_) - 1);
        }
    }

private:
    std::size_t loop_, at_ = 0;
};

}  // namespace px
