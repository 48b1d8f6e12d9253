/*
 * Turns a list of notes into a stereo loop. Each note is synthesised as a mono sound, then added
 * at the frames and gains that placements() gives, wrapping at the loop end. The float path sums
 * the whole loop at once and levels it, while the 16-bit paths hand the tune to a LoopStream plan.
 * The public helpers for placement, length and voicing must agree with each other, since
 * voiceFrames() predicts a sound's size without making it.
 */
#include "engine/audio/Sequencer.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <stdexcept>

#include "engine/audio/LoopStream.h"
#include "engine/core/Math.h"

namespace px {

namespace {

// Echo on the lead: a dotted eighth later, quieter, on the other side.
constexpr double echoBeats = 0.75;
constexpr float echoGain = 0.28f;

// Notes are gated a little short of their length so repeated pitches stay distinct.
constexpr double gateFraction = 0.9;

// Constant-power gains of a pan position: {left, right}.
std::pair<float, float> panGains(float pan) {
    // Maps -1..1 onto a quarter circle, so the squares of the two gains add up to 1 and loudness
    // does not change with position. Centre gives about 0.707 on both sides; 0.35 gives about 0.49
    // left and 0.87 right.
    double angle = (std::clamp(pan, -1.f, 1.f) + 1.0) * pi64 / 4.0;
    return {static_cast<float>(std::cos(angle)), static_cast<float>(std::sin(angle))};
}

}  // namespace

Sequencer::Sequencer(Synth synth) : synth_(synth) {}

float Sequencer::level(Instrument instrument) {
    switch (instrument) {
        case Instrument::Lead:
            return 0.45f;
        case Instrument::Harmony:
            return 0.2f;
        case Instrument::Bass:
            return 0.3f;
        case Instrument::Kick:
            return 0.5f;
        case Instrument::Snare:
        case Instrument::HiHat:
            return 0.3f;
    }
    // Reached only by a value that matches no case; a gain of 0 makes such a note silent.
    return 0.f;
}

float Sequencer::pan(Instrument instrument) {
    switch (instrument) {
        case Instrument::Lead:
            return -0.15f;
        case Instrument::Harmony:
            return 0.35f;
        case Instrument::Snare:
            return 0.1f;
        case Instrument::HiHat:
            return 0.3f;
        // Bass and kick stay in the centre, with equal gain on both sides.
        default:
            return 0.f;
    }
}

// Makes each oscillator a little longer than the gate plus the release, then lets the envelope cut
// it to length. The spare time (0.1 or 0.05 s) must stay above the release (0.07 or 0.04 s), or
// the tail would run into zero padding and break off.
std::vector<float> Sequencer::pitched(const Note& note, double gateSeconds) const {
    double hz = Synth::midiToHz(note.pitch);
    std::vector<float> sound;
    Adsr shape;
    if (note.instrument == Instrument::Lead) {
        sound = synth_.tone({.waveform = Waveform::Square,
                             .startHz = hz,
                             .duty = 0.25,
                             .vibratoHz = 5.5,
                             .vibratoSemitones = 0.1},
                            gateSeconds + 0.1);
        // Has the same length as the square, so mixing does not grow the buffer. It carries no
        // vibrato, which leaves a steady pitch under the wobbling one.
        Synth::mixInto(sound, synth_.triangle(hz, gateSeconds + 0.1), 0, 0.35f);
        synth_.lowPass(sound, 5000);
        shape = {.attack = 0.004, .decay = 0.09, .sustain = 0.6, .release = 0.07};
    } else if (note.instrument == Instrument::Harmony) {
        sound = synth_.square(hz, gateSeconds + 0.05, 0.125);
        synth_.lowPass(sound, 3500);
        shape = {.attack = 0.003, .decay = 0.07, .sustain = 0.35, .release = 0.04};
    } else {  // bass: triangle body with a filtered square edge so small speakers still hear it
        sound = synth_.triangle(hz, gateSeconds + 0.05);
        std::vector<float> edge = synth_.square(hz, gateSeconds + 0.05);
        synth_.lowPass(edge, 900);
        Synth::mixInto(sound, edge, 0, 0.25f);
        shape = {.attack = 0.004, .decay = 0.12, .sustain = 0.75, .release = 0.04};
    }
    // Comes after the filters on purpose: a filter lags behind its input, so filtering last would
    // leave a non-zero final sample and a click.
    Synth::applyEnvelope(sound, synth_.adsr(shape, gateSeconds));
    return sound;
}

std::vector<float> Sequencer::drum(Instrument instrument, std::uint64_t noiseSeed) const {
    std::vector<float> sound;
    if (instrument == Instrument::Kick) {
        // The pitch falls evenly in octaves, passing about 85 Hz halfway at 0.06 s, and then holds
        // 45 Hz for the last 0.1 s.
        sound = synth_.tone({.startHz = 160, .endHz = 45, .sweepSeconds = 0.12}, 0.22);
        Synth::applyEnvelope(sound, synth_.decay(0.22, 0.07, 0.002));
    } else if (instrument == Instrument::Snare) {
        sound = synth_.noise(0.18, noiseSeed);
        synth_.highPass(sound, 1200);
        Synth::applyEnvelope(sound, synth_.decay(0.18, 0.045, 0.001));
        // Shorter than the 0.18 s of noise, so the mix below keeps the length that voiceFrames()
        // reports. It has its own, faster decay and so must be enveloped before mixing.
        std::vector<float> body = synth_.triangle(190, 0.1);
        Synth::applyEnvelope(body, synth_.decay(0.1, 0.03, 0.001));
        Synth::mixInto(sound, body, 0, 0.6f);
    } else {
        sound = synth_.noise(0.05, noiseSeed);
        synth_.highPass(sound, 7000);
        Synth::applyEnvelope(sound, synth_.decay(0.05, 0.012, 0.001));
    }
    return sound;
}

std::vector<float> Sequencer::voice(const Note& note, double secondsPerBeat, std::uint64_t noiseSeed) const {
    switch (note.instrument) {
        case Instrument::Lead:
        case Instrument::Harmony:
        case Instrument::Bass:
            // At 0.5 s per beat a one-beat note is held for 0.45 s; its release then rings on into
            // the gap.
            return pitched(note, note.lengthBeats * secondsPerBeat * gateFraction);
        default:
            return drum(note.instrument, noiseSeed);
    }
}

std::shared_ptr<const AudioClip> Sequencer::render(const Tune& tune, std::string name, float peak) const {
    return AudioClip::create(std::move(name), mix(tune, peak), 2, synth_.sampleRate());
}

std::size_t Sequencer::voiceFrames(const Note& note, double secondsPerBeat) const {
    // The length of the envelope each voice ends with (see pitched() and drum()).
    switch (note.instrument) {
        case Instrument::Lead:
        case Instrument::Harmony:
        case Instrument::Bass: {
            // Repeats the release times set in pitched(), just as the drum lengths below repeat
            // those in drum(). Change both places together, or the predicted length no longer
            // matches the sound.
            const double release = note.instrument == Instrument::Lead ? 0.07 : 0.04;
            // Rounds hold and release separately and gives the release at least one frame, exactly
            // as Synth::adsr() does. At 48000 Hz a lead held for 0.45 s takes 21600 + 3360 = 24960
            // frames.
            return synth_.framesFor(note.lengthBeats * secondsPerBeat * gateFraction) +
                   std::max<std::size_t>(synth_.framesFor(release), 1);
        }
        case Instrument::Kick:
            return synth_.framesFor(0.22);
        case Instrument::Snare:
            return synth_.framesFor(0.18);
        case Instrument::HiHat:
            return synth_.framesFor(0.05);
    }
    return 0;
}

std::vector<Sequencer::Placement> Sequencer::placements(const Note& note, double secondsPerBeat,
                                                        std::size_t loopFrames) const {
    const float gain = level(note.instrument) * note.velocity;
    auto [toLeft, toRight] = panGains(pan(note.instrument));
    // Left unwrapped here because the echo below is counted from it; each position is reduced by
    // the loop length on its own. The loop length must not be 0.
    const std::size_t start = synth_.framesFor(note.startBeat * secondsPerBeat);
    std::vector<Placement> out{{0, start % loopFrames, gain * toLeft},
                               {1, start % loopFrames, gain * toRight}};
    if (note.instrument == Instrument::Lead) {
        // With 0.5 s beats at 48000 Hz the echo comes 18000 frames later. In a loop of 96000
        // frames, a lead starting at 84000 has its echo at 102000, which wraps to 6000.
        const std::size_t echo = (start + synth_.framesFor(echoBeats * secondsPerBeat)) % loopFrames;
        // The side gains are swapped, which mirrors the lead's position for the echo.
        out.push_back({0, echo, gain * echoGain * toRight});
        out.push_back({1, echo, gain * echoGain * toLeft});
    }
    return out;
}

std::size_t Sequencer::loopFrames(const Tune& tune) const {
    // The minimum of one frame keeps the modulo in placements() and the wrapping in mix() valid
    // for an empty tune.
    return std::max<std::size_t>(synth_.framesFor(tune.loopBeats() * tune.secondsPerBeat()), 1);
}

std::shared_ptr<const AudioClip> Sequencer::renderPcm16(const Tune& tune, std::string name,
                                                        float peak) const {
    const std::shared_ptr<const LoopStream::Plan> plan = LoopStream::plan(*this, tune, peak);
    // Two samples per frame, while read() is given its count in frames.
    std::vector<std::int16_t> out(2 * plan->loopFrames);
    LoopStream(plan).read(out.data(), plan->loopFrames);
    return AudioClip::fromPcm16(std::move(name), std::move(out), 2, synth_.sampleRate());
}

std::shared_ptr<const AudioClip> Sequencer::stream(const Tune& tune, std::string name, float peak) const {
    std::shared_ptr<const LoopStream::Plan> plan = LoopStream::plan(*this, tune, peak);
    // Taken out before the call because the lambda moves the plan away, and the order in which
    // arguments are evaluated is not fixed.
    const std::size_t frames = plan->loopFrames;
    return AudioClip::streamed(
        std::move(name), frames, [plan = std::move(plan)] { return std::make_unique<LoopStream>(plan); }, 2,
        synth_.sampleRate());
}

std::vector<float> Sequencer::mix(const Tune& tune, float peak) const {
    const double secondsPerBeat = tune.secondsPerBeat();
    const std::size_t frames = loopFrames(tune);
    // Mixed straight into the interleaved loop (no separate channel buffers to copy from), so
    // that synthesising holds one clip's worth of samples, not three.
    std::vector<float> mixed(2 * frames, 0.f);
    // Goes up for every note, pitched ones included, so inserting or reordering notes changes the
    // noise of the drums after them.
    std::uint64_t seed = 1;
    for (const Note& note : tune.notes) {
        const std::vector<float> sound = voice(note, secondsPerBeat, seed++);
        for (const Placement& place : placements(note, secondsPerBeat, frames)) {
            std::size_t at = place.at;
            for (float v : sound) {
                mixed[2 * at + static_cast<std::size_t>(place.side)] += place.gain * v;
                // Wraps as often as needed, so a sound longer than the loop is laid over itself.
                if (++at == frames) at = 0;
            }
        }
    }
    // Gentle saturation rounds off the rare stacked peaks so the normalised level stays full.
    Synth::normalize(mixed, 1.f);
    // The scaling to 1 before this makes the amount of saturation independent of how many notes
    // stack up. A sample at 0.5 becomes about 0.60 and the peak about 0.89, so quieter parts gain
    // on the peaks.
    Synth::softClip(mixed, 1.4f);
    // Needed again because the saturation moved the peak.
    Synth::normalize(mixed, peak);
    return mixed;
}

}  // namespace px
