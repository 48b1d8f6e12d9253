/*
 * Holds a sound as floats, as 16-bit samples or as a function that opens a stream, and converts
 * between these on demand. For a streamed clip pcm16() reads one loop into memory, and samples()
 * builds the float copy from that; each copy has its own once-flag, so it is made a single time
 * even when several threads ask. toPcm16() draws on both, and writeWav() saves what toPcm16()
 * returns.
 */
#include "engine/audio/AudioClip.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <stdexcept>

namespace px {

namespace {

// NaN is tested first because clamp would let it through and lround has no defined result for it.
// Full scale is 32767 both ways: -1 gives -32767, and 0.5 gives 16383.5, which rounds away from
// zero to 16384.
std::int16_t toPcmSample(float value) {
    if (std::isnan(value)) return 0;
    float clamped = std::clamp(value, -1.f, 1.f);
    return static_cast<std::int16_t>(std::lround(clamped * 32767.f));
}

// Appends an unsigned integer as `bytes` little-endian bytes (WAV headers are little-endian).
void putLittleEndian(std::string& out, std::uint32_t value, int bytes) {
    // Lowest byte first: 44100 is 0xAC44, so four bytes come out as 44 AC 00 00.
    for (int i = 0; i < bytes; ++i) out.push_back(static_cast<char>((value >> (8 * i)) & 0xff));
}

}  // namespace

AudioClip::AudioClip(std::string name, std::vector<float> samples, int channels, int sampleRate)
    : name_(std::move(name)), samples_(std::move(samples)), channels_(channels), sampleRate_(sampleRate) {
    check();
}

void AudioClip::check() const {
    if (channels_ != 1 && channels_ != 2)
        throw std::invalid_argument("AudioClip '" + name_ + "': channels must be 1 or 2");
    // At most one of the two vectors is filled when this runs, so the sum is the sample count. The
    // channel test above must come first, as it keeps a zero out of this modulo.
    if ((samples_.size() + pcm_.size()) % static_cast<std::size_t>(channels_) != 0)
        throw std::invalid_argument("AudioClip '" + name_ + "': stereo samples must come in pairs");
    if (sampleRate_ <= 0)
        throw std::invalid_argument("AudioClip '" + name_ + "': sample rate must be positive");
}

std::shared_ptr<const AudioClip> AudioClip::create(std::string name, std::vector<float> samples, int channels,
                                                   int sampleRate) {
    return std::make_shared<const AudioClip>(std::move(name), std::move(samples), channels, sampleRate);
}

std::shared_ptr<const AudioClip> AudioClip::fromPcm16(std::string name, std::vector<std::int16_t> samples,
                                                      int channels, int sampleRate) {
    // The constructor sees an empty mono clip, so it tests only the rate. The second check, after
    // the samples and real channel count are in place, catches the rest: 3 samples with 2 channels
    // throw.
    auto clip = std::make_shared<AudioClip>(std::move(name), std::vector<float>{}, 1, sampleRate);
    clip->pcm_ = std::move(samples);
    clip->channels_ = channels;
    clip->check();
    return clip;
}

std::shared_ptr<const AudioClip> AudioClip::streamed(std::string name, std::size_t frames, OpenStream open,
                                                     int channels, int sampleRate) {
    if (!open) throw std::invalid_argument("AudioClip '" + name + "': a streamed clip needs its stream");
    auto clip = std::make_shared<AudioClip>(std::move(name), std::vector<float>{}, 1, sampleRate);
    clip->channels_ = channels;
    clip->check();
    clip->open_ = std::move(open);
    clip->streamedFrames_ = frames;
    return clip;
}

const std::vector<std::int16_t>& AudioClip::pcm16() const {
    std::call_once(pcmCopy_, [this] {
        // A float or 16-bit clip has nothing to make: pcm_ stays as it was built.
        if (!open_) return;
        pcm_.resize(streamedFrames_ * static_cast<std::size_t>(channels_));
        if (!pcm_.empty()) open_()->read(pcm_.data(), streamedFrames_);
    });
    return pcm_;
}

const std::vector<float>& AudioClip::samples() const {
    std::call_once(floatCopy_, [this] {
        // Calling pcm16() inside this call_once does not deadlock, because it waits on a different
        // flag. For a float clip it returns an empty vector, and samples_ keeps the constructor's
        // values.
        const std::vector<std::int16_t>& pcm = pcm16();
        if (pcm.empty()) return;
        samples_.reserve(pcm.size());
        for (std::int16_t s : pcm) samples_.push_back(static_cast<float>(s) / 32767.f);
    });
    return samples_;
}

float AudioClip::peak() const {
    if (const std::vector<std::int16_t>& pcm = pcm16(); !pcm.empty()) {
        int best = 0;
        // Widened to int so that -32768 has an absolute value; such a sample makes the peak
        // slightly more than 1.
        for (std::int16_t s : pcm) best = std::max(best, std::abs(int(s)));
        return static_cast<float>(best) / 32767.f;
    }
    float best = 0;
    for (float s : samples_)
        if (std::abs(s) > best) best = std::abs(s);  // false for NaN, so NaN never wins
    return best;
}

std::vector<std::int16_t> AudioClip::toPcm16(int outputChannels) const {
    if (outputChannels == 0) outputChannels = channels_;
    if (outputChannels != 1 && outputChannels != 2)
        throw std::invalid_argument("AudioClip::toPcm16: output channels must be 0, 1 or 2");
    std::vector<std::int16_t> out;
    out.reserve(frames() * static_cast<std::size_t>(outputChannels));
    // pcm16() has to run before pcm_ is returned, since it fills pcm_ for a streamed clip.
    // Matching layouts are copied without passing through floats.
    if (!pcm16().empty() && outputChannels == channels_) return pcm_;
    const std::vector<float>& in = samples();  // a 16-bit clip converted to mix its channels
    if (outputChannels == channels_) {
        for (float s : in) out.push_back(toPcmSample(s));
    } else if (outputChannels == 2) {  // mono to both sides
        for (float s : in) {
            out.push_back(toPcmSample(s));
            out.push_back(toPcmSample(s));
        }
    } else {  // stereo averaged to mono
        // Left 1.0 and right 0.5 average to 0.75, stored as 24575. A NaN on either side makes the
        // whole frame 0.
        for (std::size_t i = 0; i + 1 < in.size(); i += 2)
            out.push_back(toPcmSample(0.5f * (in[i] + in[i + 1])));
    }
    return out;
}

bool AudioClip::writeWav(const std::string& path) const {
    std::vector<std::int16_t> pcm = toPcm16();
    auto dataBytes = static_cast<std::uint32_t>(pcm.size() * 2);
    // Bytes per frame: 4 for stereo, which at 44100 frames per second gives a byte rate of 176400
    // below.
    auto blockAlign = static_cast<std::uint32_t>(channels_ * 2);
    std::string bytes;
    bytes.reserve(44 + dataBytes);
    bytes += "RIFF";
    // The RIFF size leaves out its own 8 bytes of tag and length, hence 36 of the 44 header bytes
    // plus the data.
    putLittleEndian(bytes, 36 + dataBytes, 4);
    bytes += "WAVEfmt ";
    putLittleEndian(bytes, 16, 4);  // format chunk size
    putLittleEndian(bytes, 1, 2);   // integer PCM
    putLittleEndian(bytes, static_cast<std::uint32_t>(channels_), 2);
    putLittleEndian(bytes, static_cast<std::uint32_t>(sampleRate_), 4);
    putLittleEndian(bytes, static_cast<std::uint32_t>(sampleRate_) * blockAlign, 4);
    putLittleEndian(bytes, blockAlign, 2);
    putLittleEndian(bytes, 16, 2);  // bits per sample
    bytes += "data";
    putLittleEndian(bytes, dataBytes, 4);
    // The cast to unsigned keeps the two's complement bits, so -1 is written as FF FF.
    for (std::int16_t s : pcm) putLittleEndian(bytes, static_cast<std::uint16_t>(s), 2);

    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    if (!file) return false;
    file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(file);
}

}  // namespace px
