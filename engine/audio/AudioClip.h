#pragma once
// AudioClip: an immutable block of samples (mono, or stereo interleaved left/right) at a fixed
// sample rate, kept either as floats or as signed 16-bit samples, the mixer's own format, or
// made as it plays: a streamed clip (a long one such as the music) holds only the means to make
// its 16-bit samples, and each playing opens a SampleStream of its own that makes them a little
// ahead of the mixer. Clips are shared by every source that plays them, so APIs pass
// std::shared_ptr<const AudioClip>.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace px {

// The 16-bit samples of a streamed clip, in order from its first frame, looping round to it
// again after its last.
class SampleStream {
public:
    virtual ~SampleStream() = default;
    // Writes the next `frames` frames (interleaved when stereo) to out.
    virtual void read(std::int16_t* out, std::size_t frames) = 0;
};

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

    // Opens a stream of the clip's samples from its first frame.
    using OpenStream = std::function<std::unique_ptr<SampleStream>()>;
    // A clip of `frames` frames whose samples open() streams as it plays; nothing is made until
    // it plays (or its samples are asked for). Throws as the constructor does, and for no open.
    static std::shared_ptr<const AudioClip> streamed(std::string name, std::size_t frames, OpenStream open,
                                                     int channels = 2, int sampleRate = standardSampleRate);

    const std::string& name() const { return name_; }
    // Frames per second.
    int sampleRate() const { return sampleRate_; }
    // 1 (mono) or 2 (stereo interleaved).
    int channels() const { return channels_; }
    // All samples, interleaved when stereo. A 16-bit or streamed clip makes this float copy on
    // the first call and keeps it (for tools and tests; playing reads pcm16() or the stream).
    const std::vector<float>& samples() const;
    // The samples of a 16-bit clip, interleaved when stereo; empty for a float clip. A streamed
    // clip makes one loop of them on the first call and keeps it (for tools and tests).
    const std::vector<std::int16_t>& pcm16() const;
    // True for a clip made as it plays.
    bool streamed() const { return static_cast<bool>(open_); }
    // A stream of a streamed clip's samples from its first frame; nullptr for other clips.
    std::unique_ptr<SampleStream> openStream() const { return open_ ? open_() : nullptr; }
    // Number of frames (samples per channel).
    std::size_t frames() const {
        if (open_) return streamedFrames_;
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
    mutable std::vector<float> samples_;     // a 16-bit clip's float copy, made on demand
    mutable std::vector<std::int16_t> pcm_;  // the samples of a 16-bit clip (of a streamed one on demand)
    OpenStream open_;                        // a streamed clip's samples
    std::size_t streamedFrames_ = 0;
    int channels_;
    int sampleRate_;
    mutable std::once_flag floatCopy_;
    mutable std::once_flag pcmCopy_;
};

}  // namespace px
