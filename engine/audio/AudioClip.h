#pragma once
// AudioClip: an immutable block of samples (mono, or stereo interleaved left/right) at a fixed
// sample rate, kept either as floats or as signed 16-bit samples, the mixer's own format (a
// long clip such as the music is kept that way once, and the mixer plays it in place). Clips
// are shared by every source that plays them, so APIs pass std::shared_ptr<const AudioClip>.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace px {

class AudioClip {
public:
    // The rate every built-in clip uses and the mixer opens the device at, in frames per second.
    static constexpr int standardSampleRate = 44100;

    // A clip of `samples` (channels 1 or 2; stereo is interleaved L, R, L, R...). Values are
    // nominally in [-1, 1]. Throws std::invalid_argument for a channel count other than 1 or 2,
    // a sample count that is not a whole number of frames, or a non-positive sample rate.
    AudioClip(std::string name, std::vector<float> samples, int channels = 1,
              int sampleRate = standardSampleRate);

    // Same as the constructor, returned as a shared clip ready for sources.
    static std::shared_ptr<const AudioClip> create(std::string name, std::vector<float> samples,
                                                   int channels = 1, int sampleRate = standardSampleRate);

    // A clip kept as signed 16-bit samples (value / 32767 is the float sample); the same checks
    // as the constructor.
    static std::shared_ptr<const AudioClip> fromPcm16(std::string name, std::vector<std::int16_t> samples,
                                                      int channels = 1, int sampleRate = standardSampleRate);

    const std::string& name() const { return name_; }
    // Frames per second.
    int sampleRate() const { return sampleRate_; }
    // 1 (mono) or 2 (stereo interleaved).
    int channels() const { return channels_; }
    // All samples, interleaved when stereo. A 16-bit clip makes this float copy on the first
    // call and keeps it (for tools and tests; playing reads pcm16()).
    const std::vector<float>& samples() const;
    // The samples of a 16-bit clip, interleaved when stereo; empty for a float clip.
    const std::vector<std::int16_t>& pcm16() const { return pcm_; }
    // Number of frames (samples per channel).
    std::size_t frames() const {
        return (pcm_.empty() ? samples_.size() : pcm_.size()) / static_cast<std::size_t>(channels_);
    }
    // Duration in seconds.
    double seconds() const { return static_cast<double>(frames()) / sampleRate_; }
    // Largest absolute sample value (NaN samples are ignored).
    float peak() const;

    // Signed 16-bit samples, each clamped to [-1, 1] first (NaN gives 0), scaled by 32767 and
    // rounded. outputChannels 0 keeps the clip's layout; 1 or 2 converts (mono is duplicated to
    // both sides, stereo is averaged to mono). Throws std::invalid_argument for other counts.
    std::vector<std::int16_t> toPcm16(int outputChannels = 0) const;

    // Writes a 16-bit PCM WAV file, for inspecting sounds by ear or with tools. False when the
    // file cannot be written.
    bool writeWav(const std::string& path) const;

private:
    void check() const;

    std::string name_;
    mutable std::vector<float> samples_;  // a 16-bit clip's float copy, made on demand
    std::vector<std::int16_t> pcm_;       // the samples of a 16-bit clip
    int channels_;
    int sampleRate_;
    mutable std::once_flag floatCopy_;
};

}  // namespace px
