/*
 * Keeps the voice table and leaves the sound itself to the back end's slot operations. A call that
 * takes a handle resolves it through find first, and reaches the back end only when the slot is in
 * use and its generation matches. A slot stores the voice's own clamped volume; master_ is
 * multiplied in on the way to the back end, so either factor can change without losing the other.
 */
#include "engine/audio/AudioDevice.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/AudioClip.h"

namespace px {

namespace {

// Volumes outside [0, 1] are clamped; NaN counts as silence.
float clampVolume(float v) {
    // NaN compares false with both bounds, so std::clamp alone would let it through to the back
    // end.
    return std::isnan(v) ? 0.0f : std::clamp(v, 0.0f, 1.0f);
}

// Pitches outside the accepted range are clamped; NaN counts as the natural pitch.
float clampPitch(float p) {
    return std::isnan(p) ? 1.0f : std::clamp(p, AudioDevice::minPitch, AudioDevice::maxPitch);
}

}  // namespace

bool AudioDevice::open(std::string& error) {
    if (open_) return true;
    if (!openOutput(error)) return false;
    open_ = true;
    paused_ = false;
    return true;
}

void AudioDevice::close() {
    if (!open_) return;
    for (int i = 0; i < slotCount(); ++i) {
        Slot& s = slots_[static_cast<std::size_t>(i)];
        if (s.inUse) stopSlot(i);
        s.inUse = false;
        // The entries stay in slots_ for the next open, so the generation must move on: a handle
        // with generation 5 then meets 6 and reads as stale.
        ++s.generation;
    }
    live_ = 0;
    closeOutput();
    open_ = false;
    paused_ = false;
}

const AudioDevice::Slot* AudioDevice::find(Voice voice) const {
    if (!open_ || voice.slot < 0 || voice.slot >= slotCount()) return nullptr;
    const Slot& s = slots_[static_cast<std::size_t>(voice.slot)];
    return s.inUse && s.generation == voice.generation ? &s : nullptr;
}

AudioDevice::Slot* AudioDevice::find(Voice voice) {
    // Casting const away is sound here because this overload runs only on a non-const device.
    return const_cast<Slot*>(static_cast<const AudioDevice*>(this)->find(voice));
}

Voice AudioDevice::createVoice() {
    if (!open_) return {};
    auto it = std::find_if(slots_.begin(), slots_.end(), [](const Slot& s) { return !s.inUse; });
    if (it == slots_.end()) {
        // The table grows only after the back end has accepted the slot, so slotCount() never
        // counts a refused one. Freed slots are reused first, lowest index first.
        if (!addSlot(slotCount())) return {};
        slots_.emplace_back();
        it = slots_.end() - 1;
    }
    it->inUse = true;
    // A reused slot still holds the volume of its previous voice.
    it->volume = 1;
    ++live_;
    int slot = static_cast<int>(it - slots_.begin());
    slotTaken(slot);
    return Voice{slot, it->generation};
}

void AudioDevice::releaseVoice(Voice voice) {
    Slot* s = find(voice);
    if (!s) return;
    stopSlot(voice.slot);
    s->inUse = false;
    ++s->generation;
    --live_;
}

bool AudioDevice::owns(Voice voice) const {
    return find(voice) != nullptr;
}

void AudioDevice::play(Voice voice, const std::shared_ptr<const AudioClip>& clip, float volume, float pitch,
                       bool loop) {
    Slot* s = find(voice);
    if (!s) return;
    if (!clip || clip->frames() == 0) {
        stopSlot(voice.slot);
        return;
    }
    s->volume = clampVolume(volume);
    // A voice at 0.5 under a master of 0.4 starts at 0.2, while s->volume keeps 0.5 for later
    // master changes.
    startSlot(voice.slot, clip, s->volume * master_, clampPitch(pitch), loop);
}

void AudioDevice::stop(Voice voice) {
    if (find(voice)) stopSlot(voice.slot);
}

bool AudioDevice::isPlaying(Voice voice) const {
    return find(voice) && slotPlaying(voice.slot);
}

void AudioDevice::setVolume(Voice voice, float volume) {
    Slot* s = find(voice);
    if (!s) return;
    s->volume = clampVolume(volume);
    applyVolume(voice.slot, s->volume * master_);
}

float AudioDevice::volume(Voice voice) const {
    const Slot* s = find(voice);
    return s ? s->volume : 0.0f;
}

void AudioDevice::pauseAll() {
    if (!open_ || paused_) return;
    paused_ = true;
    pauseOutput();
}

void AudioDevice::resumeAll() {
    if (!open_ || !paused_) return;
    paused_ = false;
    resumeOutput();
}

void AudioDevice::setMasterVolume(float volume) {
    master_ = clampVolume(volume);
    // While closed, only the factor is remembered; play and setVolume multiply it in later.
    if (!open_) return;
    for (int i = 0; i < slotCount(); ++i) {
        const Slot& s = slots_[static_cast<std::size_t>(i)];
        if (s.inUse) applyVolume(i, s.volume * master_);
    }
}

}  // namespace px
