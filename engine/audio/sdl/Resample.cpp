#include "engine/audio/sdl/Resample.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/AudioClip.h"

namespace px {

namespace {

// A source sample made safe to mix: clamped to [-1, 1], NaN as silence.
float clean(float v) {
    return std::isnan(v) ? 0.0f : std::clamp(v, -1.0f, 1.0f);
}

std::int16_t toSample(float v) {
    return static_cast<std::int16_t>(std::lround(v * 32767.0f));
}

// The value of one output channel from a source frame: the matching source channel, or the
// average when the output has fewer channels than the source.
float channelValue(const float* frame, int sourceChannels, int outputChannels, int channel) {
    if (outputChannels >= sourceChannels) return clean(frame[channel % sourceChannels]);
    float sum = 0;
    for (int c = 0; c < sourceChannels; ++c) sum += clean(frame[c]);
    return sum / static_cast<float>(sourceChannels);
}

}  // namespace

std::vector<std::int16_t> resampleToPcm16(const AudioClip& clip, double pitch, int outputRate,
                                          int outputChannels) {
    const std::size_t frames = clip.frames();
    std::vector<std::int16_t> out;
    if (frames == 0 || !(pitch > 0) || outputRate <= 0 || outputChannels <= 0) return out;

    // Source frames advanced per output frame; the output lasts exactly the clip's length over
    // the pitch, the last source frame held through its own span.
    const double step = pitch * clip.sampleRate() / outputRate;
    const auto outFrames = std::max<std::size_t>(
        1, static_cast<std::size_t>(std::ceil(static_cast<double>(frames) / step - 1e-9)));
    const int inChannels = clip.channels();
    const float* samples = clip.samples().data();
    out.resize(outFrames * static_cast<std::size_t>(outputChannels));

    for (std::size_t i = 0; i < outFrames; ++i) {
        double position = static_cast<double>(i) * step;
        auto i0 = std::min(static_cast<std::size_t>(position), frames - 1);
        std::size_t i1 = std::min(i0 + 1, frames - 1);
        auto t = static_cast<float>(position - static_cast<double>(i0));
        const float* a = samples + i0 * static_cast<std::size_t>(inChannels);
        const float* b = samples + i1 * static_cast<std::size_t>(inChannels);
        for (int c = 0; c < outputChannels; ++c) {
            float va = channelValue(a, inChannels, outputChannels, c);
            float vb = channelValue(b, inChannels, outputChannels, c);
            out[i * static_cast<std::size_t>(outputChannels) + static_cast<std::size_t>(c)] =
                toSample(va + (vb - va) * t);
        }
    }
    return out;
}

}  // namespace px
