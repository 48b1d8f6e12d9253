/*
 * Ties a scene component to one voice of the audio system. Going live takes the voice and ceasing
 * to be live gives it back; system_ is set only while a voice is held, so testing it guards the
 * device calls. A play() that finds the late clip unfinished leaves playWhenReady_ set, and the
 * audio system's beginFrame completes the start through playIfReady.
 */
#include "engine/audio/AudioSource.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/SceneObject.h"

namespace px {

AudioSource::AudioSource(std::shared_ptr<const AudioClip> clip, float volume, float pitch, bool loop)
    : clip_(std::move(clip)), loop_(loop) {
    // The setters do the clamping; system_ is still null here, so they only store the values.
    setVolume(volume);
    setPitch(pitch);
}

// voice_, system_ and playWhenReady_ keep their defaults: with a shared voice, one source's detach
// would cut the other's sound.
AudioSource::AudioSource(const AudioSource& other)
    : ComponentOf<AudioSource>(other),
      clip_(other.clip_),
      late_(other.late_),
      volume_(other.volume_),
      pitch_(other.pitch_),
      loop_(other.loop_) {}

AudioSource::~AudioSource() {
    if (system_) system_->detach(*this);
}

void AudioSource::setVolume(float volume) {
    volume_ = std::isnan(volume) ? 0.0f : std::clamp(volume, 0.0f, 1.0f);
    if (system_) system_->device().setVolume(voice_, volume_);
}

void AudioSource::setPitch(float pitch) {
    pitch_ = std::isnan(pitch) ? 1.0f : std::clamp(pitch, AudioDevice::minPitch, AudioDevice::maxPitch);
}

void AudioSource::acquireVoice() {
    if (system_) return;
    AudioSystem* system = AudioSystem::of(engine());
    if (!system) return;
    voice_ = system->attach(*this);
    // Set only on success, so a source refused a voice tries again at its next play().
    if (voice_.valid()) system_ = system;
}

void AudioSource::play() {
    if (!clip_ && late_) {
        clip_ = late_->ready();
        playWhenReady_ = !clip_ && isLive();
    }
    if (!clip_ || !isLive()) return;
    acquireVoice();  // the audio system may have come after this source went live
    if (system_) system_->device().play(voice_, clip_, volume_, pitch_, loop_);
}

void AudioSource::playIfReady() {
    if (late_ && late_->ready()) {
        playWhenReady_ = false;
        play();
    }
}

void AudioSource::stop() {
    playWhenReady_ = false;
    if (system_) system_->device().stop(voice_);
}

bool AudioSource::isPlaying() const {
    return (playWhenReady_ && system_) || (system_ && system_->device().isPlaying(voice_));
}

void AudioSource::onEnable() {
    acquireVoice();
}

void AudioSource::onDisable() {
    playWhenReady_ = false;
    if (system_) system_->detach(*this);
    // Cleared after detach, which still needs voice_ to release it; the null also keeps the
    // destructor from detaching twice.
    system_ = nullptr;
    voice_ = {};
}

}  // namespace px
