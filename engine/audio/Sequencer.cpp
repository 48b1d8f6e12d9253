#include "engine/audio/Sequencer.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <stdexcept>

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

std::size_t Sequencer::voiceFrames(const Note& note, double secondsPerBeat) const {
    // The length of the envelope each voice ends with (see pitched() and drum()).
    switch (note.instrument) {
        case Instrument::Lead:
        case Instrument::Harmony:
        case Instrument::Bass: {
            const double release = note.instrument == Instrument::Lead ? 0.07 : 0.04;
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

std::shared_ptr<const AudioClip> Sequencer::renderPcm16(const Tune& tune, std::string name,
                                                        float peak) const {
    // The same samples as converting mix()'s loop, made a block at a time: each block sums the
    // notes that sound in it in note order (so every sum is the one the whole mix makes), once
    // to find the mix's peak and once more to scale, clip and convert it. Only the voices
    // sounding around the block are held, never the whole loop in floats.
    const double secondsPerBeat = tune.secondsPerBeat();
    const std::size_t loop = std::max<std::size_t>(synth_.framesFor(tune.loopBeats() * secondsPerBeat), 1);
    constexpr std::size_t blockFrames = 1 << 14;
    const std::size_t blocks = (loop + blockFrames - 1) / blockFrames;

    struct Part {
        int side;
        std::size_t at;  // first frame in the loop
        float gain;
    };
    struct Voice {
        std::size_t frames = 0;
        std::vector<Part> parts;
        std::size_t firstBlock = 0, lastBlock = 0;
        std::vector<float> sound;  // while it sounds in the blocks being made
    };
    std::vector<Voice> voices(tune.notes.size());
    for (std::size_t n = 0; n < tune.notes.size(); ++n) {
        const Note& note = tune.notes[n];
        Voice& v = voices[n];
        v.frames = voiceFrames(note, secondsPerBeat);
        const float gain = level(note.instrument) * note.velocity;
        auto [toLeft, toRight] = panGains(pan(note.instrument));
        const std::size_t start = synth_.framesFor(note.startBeat * secondsPerBeat);
        v.parts.push_back({0, start % loop, gain * toLeft});
        v.parts.push_back({1, start % loop, gain * toRight});
        if (note.instrument == Instrument::Lead) {
            const std::size_t echo = (start + synth_.framesFor(echoBeats * secondsPerBeat)) % loop;
            v.parts.push_back({0, echo, gain * echoGain * toRight});
            v.parts.push_back({1, echo, gain * echoGain * toLeft});
        }
        v.firstBlock = blocks;
        for (const Part& part : v.parts) {
            if (v.frames == 0) continue;
            const bool wraps = part.at + v.frames > loop;
            v.firstBlock = std::min(v.firstBlock, wraps ? 0 : part.at / blockFrames);
            v.lastBlock = std::max(v.lastBlock, wraps ? blocks - 1 : (part.at + v.frames - 1) / blockFrames);
        }
    }

    std::vector<float> block(2 * blockFrames);
    // Sums block b (frames from b0, `count` of them) into `block`, in note order.
    auto mixBlock = [&](std::size_t b, std::size_t count) {
        std::fill(block.begin(), block.end(), 0.f);
        const std::size_t b0 = b * blockFrames;
        for (std::size_t n = 0; n < voices.size(); ++n) {
            Voice& v = voices[n];
            if (v.firstBlock > b || v.lastBlock < b) continue;
            if (v.sound.empty()) {
                v.sound = voice(tune.notes[n], secondsPerBeat, n + 1);  // seeds count from 1
                if (v.sound.size() != v.frames) throw std::logic_error("Sequencer: voice length");
            }
            for (const Part& part : v.parts)
                // The sound's frames k land on (at + k) % loop: pass w covers [b0, b0 + count) + w * loop.
                for (std::size_t wrap = b0; wrap < part.at + v.frames; wrap += loop) {
                    const std::size_t from = std::max(part.at, wrap);
                    const std::size_t to = std::min(part.at + v.frames, wrap + count);
                    if (from >= to) continue;
                    float* into = block.data() + 2 * (from - wrap) + static_cast<std::size_t>(part.side);
                    for (std::size_t k = from; k < to; ++k, into += 2)
                        *into += part.gain * v.sound[k - part.at];
                }
            if (v.lastBlock == b) std::vector<float>().swap(v.sound);
        }
    };
    auto eachBlock = [&](auto&& use) {
        for (std::size_t b = 0; b < blocks; ++b) {
            const std::size_t count = std::min(blockFrames, loop - b * blockFrames);
            mixBlock(b, count);
            use(b, count);
        }
        for (Voice& v : voices) std::vector<float>().swap(v.sound);  // held by a voice that wrapped
    };

    // The mix's peak, and the sample it is at, which also gives the peak after the clip.
    float mixPeak = 0, peakSample = 0;
    eachBlock([&](std::size_t, std::size_t count) {
        for (std::size_t i = 0; i < 2 * count; ++i) {
            const float a = std::abs(block[i]);
            if (mixPeak < a) mixPeak = a, peakSample = block[i];
        }
    });
    // As Synth::normalize, softClip and normalize again do it to the whole mix.
    constexpr float drive = 1.4f;
    const bool scaled = mixPeak > 0;
    const float unit = scaled ? 1.f / mixPeak : 1.f;
    auto clipped = [&](float v) { return std::tanh(drive * (scaled ? v * unit : v)); };
    float clipPeak = std::abs(clipped(peakSample));

    std::vector<std::int16_t> out(2 * loop);
    for (;;) {
        // The clip is monotonic, so the loudest sample stays the loudest; that is checked as the
        // samples are made, and the loop made again with the true peak should it ever not be.
        float seen = 0;
        const float finalGain = clipPeak > 0 ? peak / clipPeak : 1.f;
        eachBlock([&](std::size_t b, std::size_t count) {
            std::int16_t* to = out.data() + 2 * b * blockFrames;
            for (std::size_t i = 0; i < 2 * count; ++i) {
                const float c = clipped(block[i]);
                seen = std::max(seen, std::abs(c));
                const float v = clipPeak > 0 ? c * finalGain : c;
                to[i] = std::isnan(v)
                            ? 0
                            : static_cast<std::int16_t>(std::lround(std::clamp(v, -1.f, 1.f) * 32767.f));
            }
        });
        if (seen == clipPeak) break;
        clipPeak = seen;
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
