#include "engine/audio/Sequencer.h"

#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdint>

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
        default:
            return 0.f;
    }
}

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
    Synth::applyEnvelope(sound, synth_.adsr(shape, gateSeconds));
    return sound;
}

std::vector<float> Sequencer::drum(Instrument instrument, std::uint64_t noiseSeed) const {
    std::vector<float> sound;
    if (instrument == Instrument::Kick) {
        sound = synth_.tone({.startHz = 160, .endHz = 45, .sweepSeconds = 0.12}, 0.22);
        Synth::applyEnvelope(sound, synth_.decay(0.22, 0.07, 0.002));
    } else if (instrument == Instrument::Snare) {
        sound = synth_.noise(0.18, noiseSeed);
        synth_.highPass(sound, 1200);
        Synth::applyEnvelope(sound, synth_.decay(0.18, 0.045, 0.001));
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
            return pitched(note, note.lengthBeats * secondsPerBeat * gateFraction);
        default:
            return drum(note.instrument, noiseSeed);
    }
}

std::shared_ptr<const AudioClip> Sequencer::render(const Tune& tune, std::string name, float peak) const {
    return AudioClip::create(std::move(name), mix(tune, peak), 2, synth_.sampleRate());
}

std::shared_ptr<const AudioClip> Sequencer::renderPcm16(const Tune& tune, std::string name,
                                                        float peak) const {
    std::vector<float> mixed = mix(tune, peak);
    std::vector<std::int16_t> out;
    out.reserve(mixed.size());
    // Whole pages of the mix already converted are returned as the conversion goes (read as
    // zeros afterwards, never read again); the partial pages at both ends stay with the block.
    const auto page = static_cast<std::uintptr_t>(::sysconf(_SC_PAGESIZE));
    const auto start = reinterpret_cast<std::uintptr_t>(mixed.data());
    std::uintptr_t released = (start + page - 1) / page * page;
    constexpr std::size_t block = 1 << 16;  // samples converted between releases
    for (std::size_t i = 0; i < mixed.size(); ++i) {
        const float v = mixed[i];
        out.push_back(
            std::isnan(v) ? 0 : static_cast<std::int16_t>(std::lround(std::clamp(v, -1.f, 1.f) * 32767.f)));
        if ((i + 1) % block != 0) continue;
        const std::uintptr_t upto = (start + (i + 1) * sizeof(float)) / page * page;
        if (upto > released) {
            // NOLINTNEXTLINE(performance-no-int-to-ptr): page addresses are computed as integers
            ::madvise(reinterpret_cast<void*>(released), upto - released, MADV_DONTNEED);
            released = upto;
        }
    }
    return AudioClip::fromPcm16(std::move(name), std::move(out), 2, synth_.sampleRate());
}

std::vector<float> Sequencer::mix(const Tune& tune, float peak) const {
    double secondsPerBeat = tune.secondsPerBeat();
    std::size_t loopFrames = std::max<std::size_t>(synth_.framesFor(tune.loopBeats() * secondsPerBeat), 1);
    // Mixed straight into the interleaved loop (no separate channel buffers to copy from), so
    // that synthesising holds one clip's worth of samples, not three.
    std::vector<float> mixed(2 * loopFrames, 0.f);
    auto mixInto = [&](int side, const std::vector<float>& sound, std::size_t offsetFrames, float gain) {
        std::size_t at = offsetFrames % loopFrames;
        for (float v : sound) {
            mixed[2 * at + static_cast<std::size_t>(side)] += gain * v;
            if (++at == loopFrames) at = 0;
        }
    };
    std::uint64_t seed = 1;
    for (const Note& note : tune.notes) {
        std::vector<float> sound = voice(note, secondsPerBeat, seed++);
        float gain = level(note.instrument) * note.velocity;
        auto [toLeft, toRight] = panGains(pan(note.instrument));
        std::size_t start = synth_.framesFor(note.startBeat * secondsPerBeat);
        mixInto(0, sound, start, gain * toLeft);
        mixInto(1, sound, start, gain * toRight);
        if (note.instrument == Instrument::Lead) {
            std::size_t echo = start + synth_.framesFor(echoBeats * secondsPerBeat);
            mixInto(0, sound, echo, gain * echoGain * toRight);
            mixInto(1, sound, echo, gain * echoGain * toLeft);
        }
    }
    // Gentle saturation rounds off the rare stacked peaks so the normalised level stays full.
    Synth::normalize(mixed, 1.f);
    Synth::softClip(mixed, 1.4f);
    Synth::normalize(mixed, peak);
    return mixed;
}

}  // namespace px
