#include "engine/audio/sdl/SdlMixerDevice.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

#include "engine/audio/AudioClip.h"
#include "engine/audio/sdl/Resample.h"
#include "engine/core/SharedLibrary.h"

namespace px {

namespace {

// SDL_mixer is opened with the first output rather than linked: linked, it and the thirty-odd
// decoders under it (FLAC, Opus, MOD, MIDI synthesis...) are mapped and relocated as the game
// starts, several milliseconds before the first frame, though the game plays only its own PCM.
struct Mixer {
    decltype(&Mix_OpenAudioDevice) openAudioDevice = nullptr;
    decltype(&Mix_QuerySpec) querySpec = nullptr;
    decltype(&Mix_CloseAudio) closeAudio = nullptr;
    decltype(&Mix_AllocateChannels) allocateChannels = nullptr;
    decltype(&Mix_QuickLoad_RAW) quickLoadRaw = nullptr;
    decltype(&Mix_FreeChunk) freeChunk = nullptr;
    decltype(&Mix_PlayChannelTimed) playChannelTimed = nullptr;
    decltype(&Mix_HaltChannel) haltChannel = nullptr;
    decltype(&Mix_Playing) playing = nullptr;
    decltype(&Mix_Volume) volume = nullptr;
    decltype(&Mix_Pause) pause = nullptr;
    decltype(&Mix_Resume) resume = nullptr;
    decltype(&Mix_RegisterEffect) registerEffect = nullptr;
    decltype(&Mix_UnregisterAllEffects) unregisterAllEffects = nullptr;
};

struct LoadedMixer {
    Mixer calls;
    std::string error;  // why it could not be loaded; empty when it was
};

// The library, loaded once by whichever thread asks first and never closed.
const LoadedMixer& loadedMixer() {
    static const LoadedMixer loaded = [] {
        LoadedMixer l;
        static SharedLibrary library("libSDL2_mixer-2.0.so.0");
        Mixer& m = l.calls;
        const bool all =
            library.find("Mix_OpenAudioDevice", m.openAudioDevice) &&
            library.find("Mix_QuerySpec", m.querySpec) && library.find("Mix_CloseAudio", m.closeAudio) &&
            library.find("Mix_AllocateChannels", m.allocateChannels) &&
            library.find("Mix_QuickLoad_RAW", m.quickLoadRaw) && library.find("Mix_FreeChunk", m.freeChunk) &&
            library.find("Mix_PlayChannelTimed", m.playChannelTimed) &&
            library.find("Mix_HaltChannel", m.haltChannel) && library.find("Mix_Playing", m.playing) &&
            library.find("Mix_Volume", m.volume) && library.find("Mix_Pause", m.pause) &&
            library.find("Mix_Resume", m.resume) && library.find("Mix_RegisterEffect", m.registerEffect) &&
            library.find("Mix_UnregisterAllEffects", m.unregisterAllEffects);
        if (!all) {
            l.calls = {};  // a half-found table is not used
            l.error = library.error();
        }
        return l;
    }();
    return loaded;
}

// The library's calls; only used once an output is open, so it is loaded.
const Mixer& mix() {
    return loadedMixer().calls;
}

// SDL_mixer has one output per process; only one device may hold it.
bool outputTaken = false;
// Pitches are bucketed in steps of 1/pitchSteps so near-equal pitches share a chunk.
constexpr double pitchSteps = 100.0;

// The silent chunk a streaming channel loops: the effect below writes the stream over it.
constexpr std::size_t silenceFrames = 2048;
std::int16_t silentSamples[2 * silenceFrames] = {};

// Writes a channel's next samples from its stream (on the mixer's thread).
void SDLCALL streamInto(int /*channel*/, void* samples, int bytes, void* stream) {
    constexpr std::size_t frameBytes = 2 * sizeof(std::int16_t);
    const std::size_t frames = static_cast<std::size_t>(bytes) / frameBytes;
    try {
        static_cast<SampleStream*>(stream)->read(static_cast<std::int16_t*>(samples), frames);
    } catch (...) {
        std::memset(samples, 0, static_cast<std::size_t>(bytes));  // silence rather than no game
    }
}

// Pauses one channel, or every channel for -1. SDL_mixer marks a channel paused with the tick
// count of the pause, so a pause made while SDL_GetTicks() reads 0 (the first millisecond of
// SDL's clock, or the moment it wraps) would not hold: wait for the clock to move first.
void pauseChannel(int channel) {
    for (int tries = 0; tries < 5 && SDL_GetTicks() == 0; ++tries) SDL_Delay(1);
    mix().pause(channel);
}
}  // namespace

SdlMixerDevice::~SdlMixerDevice() {
    close();
}

bool SdlMixerDevice::openOutput(std::string& error) {
    if (outputTaken) {
        error = "another SDL_mixer device is already open";
        return false;
    }
    if (const LoadedMixer& loaded = loadedMixer(); !loaded.error.empty()) {
        error = "SDL_mixer could not be loaded: " + loaded.error;
        return false;
    }
    const Mixer& m = mix();
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        error = std::string("SDL audio: ") + SDL_GetError();
        return false;
    }
    // No allowed changes: SDL converts to the hardware, and chunks are built in exactly this layout.
    if (m.openAudioDevice(requestedRate, AUDIO_S16SYS, requestedChannels, 1024, nullptr, 0) != 0) {
        error = std::string("Mix_OpenAudio: ") + Mix_GetError();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    }
    Uint16 format = 0;
    m.querySpec(&rate_, &format, &channels_);
    mixerChannels_ = m.allocateChannels(initialChannels);
    slotChunk_.assign(static_cast<std::size_t>(mixerChannels_), nullptr);
    slotStream_.clear();
    slotStream_.resize(static_cast<std::size_t>(mixerChannels_));
    silence_ = m.quickLoadRaw(reinterpret_cast<Uint8*>(silentSamples), sizeof silentSamples);
    outputTaken = true;
    return true;
}

void SdlMixerDevice::closeOutput() {
    const Mixer& m = mix();
    m.haltChannel(-1);
    for (int slot = 0; slot < static_cast<int>(slotStream_.size()); ++slot) endStream(slot);
    slotStream_.clear();
    for (auto& [key, entry] : cache_) freeChunk(entry);
    cache_.clear();
    slotChunk_.clear();
    if (silence_) m.freeChunk(silence_);
    silence_ = nullptr;
    m.closeAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    outputTaken = false;
    rate_ = channels_ = mixerChannels_ = 0;
}

bool SdlMixerDevice::addSlot(int slot) {
    if (slot >= maxChannels) return false;
    if (slot >= mixerChannels_) {
        mixerChannels_ =
            mix().allocateChannels(std::min(maxChannels, std::max(slot + 1, mixerChannels_ * 2)));
        slotChunk_.resize(static_cast<std::size_t>(mixerChannels_), nullptr);
        slotStream_.resize(static_cast<std::size_t>(mixerChannels_));
    }
    return slot < mixerChannels_;
}

Mix_Chunk* SdlMixerDevice::chunkFor(const std::shared_ptr<const AudioClip>& clip, float pitch) {
    long step = std::lround(pitch * pitchSteps);
    Key key{clip.get(), step};
    if (auto it = cache_.find(key); it != cache_.end()) return it->second.chunk;

    CachedChunk entry;
    entry.clip = clip;
    // A 16-bit clip already in the device's format plays from its own samples; anything else is
    // converted once per pitch.
    const std::vector<std::int16_t>& own = clip->pcm16();
    const bool inPlace = !own.empty() && step == std::lround(pitchSteps) && clip->sampleRate() == rate_ &&
                         clip->channels() == channels_;
    if (!inPlace)
        entry.pcm = resampleToPcm16(*clip, static_cast<double>(step) / pitchSteps, rate_, channels_);
    const std::vector<std::int16_t>& pcm = inPlace ? own : entry.pcm;
    if (pcm.empty()) return nullptr;
    auto bytes = static_cast<Uint32>(pcm.size() * sizeof(std::int16_t));
    // SDL_mixer only reads a chunk's buffer, though Mix_QuickLoad_RAW takes a mutable pointer.
    entry.chunk = mix().quickLoadRaw(const_cast<Uint8*>(reinterpret_cast<const Uint8*>(pcm.data())), bytes);
    if (!entry.chunk) return nullptr;
    // The vector's buffer does not move when the entry is moved into the map.
    return cache_.emplace(key, std::move(entry)).first->second.chunk;
}

void SdlMixerDevice::freeChunk(CachedChunk& entry) {
    std::replace(slotChunk_.begin(), slotChunk_.end(), entry.chunk, static_cast<Mix_Chunk*>(nullptr));
    mix().freeChunk(entry.chunk);  // halts any channel still playing it
    entry.chunk = nullptr;
}

bool SdlMixerDevice::streamsInPlace(const AudioClip& clip, float pitch, bool loop) const {
    // Anything else (played once, pitched, another layout) is converted from the whole clip.
    return clip.streamed() && loop && std::lround(pitch * pitchSteps) == std::lround(pitchSteps) &&
           clip.sampleRate() == rate_ && clip.channels() == channels_ && channels_ == 2 && silence_ &&
           clip.frames() > 0;
}

bool SdlMixerDevice::startStream(int slot, const AudioClip& clip) {
    std::unique_ptr<SampleStream>& stream = slotStream_[static_cast<std::size_t>(slot)];
    stream = clip.openStream();
    if (!stream) return false;
    // The effect goes on the halted channel before it starts, so that its first samples are the
    // stream's (a channel drops its effects only when it stops playing).
    const bool started = mix().registerEffect(slot, &streamInto, nullptr, stream.get()) != 0 &&
                         mix().playChannelTimed(slot, silence_, -1, -1) >= 0;
    if (!started) endStream(slot);
    return started;
}

void SdlMixerDevice::endStream(int slot) {
    std::unique_ptr<SampleStream>& stream = slotStream_[static_cast<std::size_t>(slot)];
    if (!stream) return;
    mix().unregisterAllEffects(slot);  // under the mixer's lock: the stream is not being read after it
    stream.reset();
}

std::size_t SdlMixerDevice::streamingVoices() const {
    return static_cast<std::size_t>(
        std::count_if(slotStream_.begin(), slotStream_.end(), [](const auto& s) { return s != nullptr; }));
}

std::size_t SdlMixerDevice::chunkFrames(const std::shared_ptr<const AudioClip>& clip, float pitch) {
    if (!isOpen() || !clip) return 0;
    Mix_Chunk* chunk = chunkFor(clip, std::clamp(pitch, minPitch, maxPitch));
    if (!chunk) return 0;
    return chunk->alen / (sizeof(std::int16_t) * static_cast<std::size_t>(channels_));
}

void SdlMixerDevice::dropUnusedChunks() {
    // A clip is held by no one else when the cache's own entries are all its owners.
    std::map<const AudioClip*, long> entriesPerClip;
    for (auto& [key, entry] : cache_) ++entriesPerClip[key.first];
    for (auto it = cache_.begin(); it != cache_.end();) {
        CachedChunk& entry = it->second;
        bool sounding = false;
        for (std::size_t i = 0; i < slotChunk_.size() && !sounding; ++i)
            sounding = slotChunk_[i] == entry.chunk && mix().playing(static_cast<int>(i));
        long& owners = entriesPerClip[it->first.first];
        if (entry.clip.use_count() == owners && !sounding) {
            --owners;
            freeChunk(entry);
            it = cache_.erase(it);
        } else {
            ++it;
        }
    }
}

void SdlMixerDevice::tick(double /*seconds*/) {
    if (isOpen()) dropUnusedChunks();
}

void SdlMixerDevice::startSlot(int slot, const std::shared_ptr<const AudioClip>& clip, float volume,
                               float pitch, bool loop) {
    if (streamsInPlace(*clip, pitch, loop)) {
        stopSlot(slot);
        applyVolume(slot, volume);
        if (!startStream(slot, *clip)) return;
        slotChunk_[static_cast<std::size_t>(slot)] = silence_;
        if (paused()) pauseChannel(slot);
        return;
    }
    endStream(slot);  // a stream's effect would write over the chunk
    Mix_Chunk* chunk = chunkFor(clip, pitch);
    if (!chunk) {
        stopSlot(slot);
        return;
    }
    applyVolume(slot, volume);
    // Playing on the voice's own channel cuts what it played before.
    if (mix().playChannelTimed(slot, chunk, loop ? -1 : 0, -1) < 0) return;
    slotChunk_[static_cast<std::size_t>(slot)] = chunk;
    // Starting a channel unpauses it; a sound started in the background waits for resumeAll.
    if (paused()) pauseChannel(slot);
}

void SdlMixerDevice::stopSlot(int slot) {
    mix().haltChannel(slot);
    endStream(slot);
}

bool SdlMixerDevice::slotPlaying(int slot) const {
    return mix().playing(slot) != 0;
}

void SdlMixerDevice::applyVolume(int slot, float volume) {
    mix().volume(slot, static_cast<int>(std::lround(volume * MIX_MAX_VOLUME)));
}

void SdlMixerDevice::pauseOutput() {
    pauseChannel(-1);
}

void SdlMixerDevice::resumeOutput() {
    mix().resume(-1);
}

}  // namespace px
