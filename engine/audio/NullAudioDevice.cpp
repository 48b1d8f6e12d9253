/*
 * Plays nothing and only keeps books: starting or stopping a slot flips its flags and raises the
 * same counter for the voice and for the device. One clock, moved by tick(), serves all slots, and
 * elapsed time and playhead are worked out from it on demand.
 */
#include "engine/audio/NullAudioDevice.h"

#include <cmath>
#include <limits>

#include "engine/audio/AudioClip.h"

namespace px {

namespace {
// Slack for clocks summed from float frame deltas, in seconds.
constexpr double clockSlack = 1e-9;
}  // namespace

bool NullAudioDevice::openOutput(std::string& /*error*/) {
    return true;
}

bool NullAudioDevice::addSlot(int slot) {
    if (slot >= maxVoices_) return false;
    // Growing the vector can move the states, so a pointer from state() must not be kept across
    // it.
    slots_.resize(static_cast<std::size_t>(slot) + 1);
    return true;
}

void NullAudioDevice::slotTaken(int slot) {
    at(slot) = VoiceState{};
}

double NullAudioDevice::duration(const VoiceState& s) {
    // Infinity keeps the comparison in tick() from ever ending a loop. Otherwise a 3 s clip at
    // pitch 1.5 lasts 2 s.
    if (s.loop || !s.clip) return std::numeric_limits<double>::infinity();
    return s.clip->seconds() / s.pitch;
}

void NullAudioDevice::tick(double seconds) {
    // Written as a negated test so that a NaN step is refused too; it would stick in the clock.
    if (paused() || !(seconds > 0)) return;
    now_ += seconds;
    for (VoiceState& s : slots_) {
        if (!s.playing || now_ - s.startedAt + clockSlack < duration(s)) continue;
        s.playing = false;
        ++s.counts.ends;
        ++totals_.ends;
    }
}

void NullAudioDevice::startSlot(int slot, const std::shared_ptr<const AudioClip>& clip, float volume,
                                float pitch, bool loop) {
    VoiceState& s = at(slot);
    ++s.counts.starts;
    ++totals_.starts;
    // Tested before the flag is set below, or each start would count as a restart.
    if (s.playing) {
        ++s.counts.restarts;
        ++totals_.restarts;
    }
    s.clip = clip;
    s.volume = volume;
    s.pitch = pitch;
    s.loop = loop;
    s.playing = true;
    s.startedAt = now_;
}

void NullAudioDevice::stopSlot(int slot) {
    VoiceState& s = at(slot);
    if (!s.playing) return;
    s.playing = false;
    ++s.counts.stops;
    ++totals_.stops;
}

bool NullAudioDevice::slotPlaying(int slot) const {
    return at(slot).playing;
}

void NullAudioDevice::applyVolume(int slot, float volume) {
    at(slot).volume = volume;
}

const NullAudioDevice::VoiceState* NullAudioDevice::state(Voice voice) const {
    return owns(voice) ? &at(voice.slot) : nullptr;
}

double NullAudioDevice::elapsed(Voice voice) const {
    const VoiceState* s = state(voice);
    return s && s->playing ? now_ - s->startedAt : 0.0;
}

double NullAudioDevice::playhead(Voice voice) const {
    const VoiceState* s = state(voice);
    if (!s || !s->playing) return 0.0;
    double position = (now_ - s->startedAt) * s->pitch;
    double length = s->clip->seconds();
    // The length test keeps fmod from dividing by zero; 5 s into a 2 s loop gives 1 s.
    return s->loop && length > 0 ? std::fmod(position, length) : position;
}

int NullAudioDevice::playingCount() const {
    int n = 0;
    for (const VoiceState& s : slots_) n += s.playing ? 1 : 0;
    return n;
}

}  // namespace px
