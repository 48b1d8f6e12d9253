#pragma once
// SdlMixerDevice: the mixer back end on SDL_mixer. Every voice is one mixer channel for as long
// as it is handed out, so starting a voice again replays on the same channel and cuts the sound
// it had. Clips are converted once per (clip, pitch step of 0.01) into 16-bit chunks in the
// output layout, the pitch applied by resampling; the chunks are cached and dropped once no
// one holds their clip and no channel plays them. A streamed clip looping at its own pitch in
// the output's layout is not converted: its channel loops a short silent chunk whose samples an
// effect replaces with the clip's stream as the mixer asks for them (so channel volume, pause
// and halt work as for any chunk). SDL_mixer itself is loaded (dlopen) when an output first
// opens, not at start. Opening fails cleanly (SDL_mixer missing, no device, or another
// SdlMixerDevice already open), leaving the device closed and silent.

#include <cstdint>
#include <map>
#include <memory>
#include <utility>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioDevice.h"

struct Mix_Chunk;

namespace px {

class SdlMixerDevice : public AudioDevice {
public:
    // Rate and channel count asked of the output; the mixer converts if the hardware differs.
    static constexpr int requestedRate = 44100;
    static constexpr int requestedChannels = 2;
    // Mixer channels allocated when opening; more are added when voices run out.
    static constexpr int initialChannels = 32;
    // The most mixer channels this device will allocate.
    static constexpr int maxChannels = 1024;

    SdlMixerDevice() = default;
    ~SdlMixerDevice() override;

    std::string_view name() const override { return "SDL_mixer"; }
    // Drops cached chunks that no one can play any more.
    void tick(double seconds) override;

    // Frames per second and channels of the open output (0 when closed).
    int outputRate() const { return rate_; }
    int outputChannels() const { return channels_; }
    // Output frames of the chunk that plays clip at pitch, converting it if needed (0 when
    // closed or for an empty clip).
    std::size_t chunkFrames(const std::shared_ptr<const AudioClip>& clip, float pitch);
    // Number of voices playing a clip from its stream.
    std::size_t streamingVoices() const;
    // Number of converted chunks in the cache.
    std::size_t cachedChunks() const { return cache_.size(); }

protected:
    bool openOutput(std::string& error) override;
    void closeOutput() override;
    bool addSlot(int slot) override;
    void startSlot(int slot, const std::shared_ptr<const AudioClip>& clip, float volume, float pitch,
                   bool loop) override;
    void stopSlot(int slot) override;
    bool slotPlaying(int slot) const override;
    void applyVolume(int slot, float volume) override;
    void pauseOutput() override;
    void resumeOutput() override;

private:
    struct CachedChunk {
        std::shared_ptr<const AudioClip> clip;  // keeps the samples' source alive for the key
        std::vector<std::int16_t> pcm;          // the chunk's buffer (the chunk does not own it); empty
                                                // when the chunk plays the clip's own 16-bit samples
        Mix_Chunk* chunk = nullptr;
    };
    using Key = std::pair<const AudioClip*, long>;  // clip and pitch step

    // A clip the mixer feeds from its stream rather than from a converted chunk.
    bool streamsInPlace(const AudioClip& clip, float pitch, bool loop) const;
    // Starts clip's stream on the slot, looping; false when it cannot.
    bool startStream(int slot, const AudioClip& clip);
    // Ends the slot's stream, if any (the slot must not be feeding from it any more).
    void endStream(int slot);
    // The cached chunk for clip at pitch, made on first use; nullptr on failure.
    Mix_Chunk* chunkFor(const std::shared_ptr<const AudioClip>& clip, float pitch);
    void freeChunk(CachedChunk& entry);
    void dropUnusedChunks();

    std::map<Key, CachedChunk> cache_;
    std::vector<Mix_Chunk*> slotChunk_;                      // chunk last started on each channel
    std::vector<std::unique_ptr<SampleStream>> slotStream_;  // the stream each channel plays, if any
    Mix_Chunk* silence_ = nullptr;                           // looped under a stream
    int rate_ = 0;
    int channels_ = 0;
    int mixerChannels_ = 0;
};

}  // namespace px
