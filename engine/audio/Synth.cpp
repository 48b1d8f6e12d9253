/*
 * Builds sounds as plain float buffers in stages: a source fills a buffer, then filters, envelopes
 * and mixing change it in place. All the pitched sources go through tone(), which steps a phase in
 * [0, 1) and asks the helpers for the frequency and wave value of each frame. Durations become
 * frame counts through framesFor() alone, so buffers made for the same time have the same length.
 * The synth holds nothing but its sample rate, and noise takes its seed from the caller.
 */
#include "engine/audio/Synth.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "engine/audio/NoiseGenerator.h"
#include "engine/core/Math.h"

namespace px {

namespace {

// One full turn in radians, used for sines and for filter cutoffs.
constexpr double twoPi = 2 * pi64;

// PolyBLEP correction for a unit step at phase 0 of a phase in [0, 1) advancing dt per frame:
// smooths the edge over one frame each side so square and saw do not alias harshly.
double polyBlep(double phase, double dt) {
    // Just after the jump the correction runs from -1 up to 0. Added to a wave that has jumped to
    // +1 it gives 0 at the edge, 0.75 half a frame later and the plain value after a full frame.
    if (phase < dt) {
        double t = phase / dt;
        return t + t - t * t - 1.0;
    }
    // The mirror image before the jump, rising from 0 to 1. The two windows stay apart only while
    // dt is below 0.5, which tone() ensures.
    if (phase > 1.0 - dt) {
        double t = (phase - 1.0) / dt;
        return t * t + t + t + 1.0;
    }
    return 0.0;
}

double wrapPhase(double phase) {
    // Using floor brings negative phases into range as well: -0.25 becomes 0.75.
    return phase - std::floor(phase);
}

double waveValue(const Tone& tone, double phase, double dt) {
    switch (tone.waveform) {
        case Waveform::Sine:
            return std::sin(twoPi * phase);
        case Waveform::Square: {
            // Keeps the rising and falling edges from meeting at the same phase, where the pulse
            // would vanish.
            double duty = std::clamp(tone.duty, 0.01, 0.99);
            double value = phase < duty ? 1.0 : -1.0;
            // The rising edge is at phase 0 and the falling one at duty. Shifting the phase by 1 -
            // duty moves the falling edge to 0, where polyBlep() expects it, and the minus sign
            // turns the correction round.
            value += polyBlep(phase, dt) - polyBlep(wrapPhase(phase + 1.0 - duty), dt);
            // A pulse narrower or wider than half has a DC offset of 2 * duty - 1: take it out (an
            // enveloped offset thumps) and rescale so the larger side peaks at 1.
            double offset = 2.0 * duty - 1.0;
            // For a duty of 0.25 the offset is -0.5, so the high side becomes 1.5 / 1.5 = 1 and
            // the low side -0.5 / 1.5 = -1/3. Over a period 0.25 * 1 - 0.75 / 3 is 0.
            return (value - offset) / (1.0 + std::abs(offset));
        }
        case Waveform::Saw: {
            double shifted = wrapPhase(phase + 0.5);  // start at 0 on the rising ramp
            // The drop from 1 to -1 comes at phase 0.5 of the tone. It is a falling edge, so the
            // correction is subtracted.
            return 2.0 * shifted - 1.0 - polyBlep(shifted, dt);
        }
        case Waveform::Triangle:
            // Rises to 1 at a quarter, falls to -1 at three quarters and returns to 0. It has
            // corners but no jumps, so it needs no edge correction.
            if (phase < 0.25) return 4.0 * phase;
            if (phase < 0.75) return 2.0 - 4.0 * phase;
            return 4.0 * phase - 4.0;
    }
    return 0.0;
}

double toneFrequency(const Tone& tone, double t, double seconds) {
    double hz = tone.startHz;
    if (tone.endHz > 0 && tone.endHz != tone.startHz) {
        // A sweep set longer than the tone is squeezed to fit, so the end pitch is still
        // approached by the tone's end.
        double span = tone.sweepSeconds > 0 ? std::min(tone.sweepSeconds, seconds) : seconds;
        // Capping at 1 holds the end pitch once the sweep is over.
        double u = span > 0 ? std::min(t / span, 1.0) : 1.0;
        // Halfway from 800 to 200 Hz the linear sweep is at 500 Hz and the exponential one at 400
        // Hz, one octave from each end.
        if (tone.sweep == SweepShape::Linear)
            hz = tone.startHz + (tone.endHz - tone.startHz) * u;
        else
            hz = tone.startHz * std::pow(tone.endHz / tone.startHz, u);
    }
    // The depth is a ratio, so the wobble sounds equally wide at any pitch: 0.1 semitones is about
    // 2.5 Hz either way at 440 Hz.
    if (tone.vibratoHz > 0 && tone.vibratoSemitones != 0)
        hz *= std::exp2(tone.vibratoSemitones * std::sin(twoPi * tone.vibratoHz * t) / 12.0);
    return hz;
}

// Smoothing coefficient of a one-pole low-pass at cutoffHz.
double onePoleCoefficient(double cutoffHz, int sampleRate) {
    // Lies between 0 and 1, so the filters cannot overshoot. A cutoff of 0 or less gives 0, which
    // mutes a low-pass and leaves a high-pass unchanged; 1000 Hz at 48000 Hz gives about 0.12.
    return 1.0 - std::exp(-twoPi * std::max(cutoffHz, 0.0) / sampleRate);
}

}  // namespace

Synth::Synth(int sampleRate) : sampleRate_(sampleRate) {
    // The rate is a divisor throughout, so zero is refused once here.
    if (sampleRate_ <= 0) throw std::invalid_argument("Synth: sample rate must be positive");
}

std::size_t Synth::framesFor(double seconds) const {
    // The negated test also sends NaN to 0, which could not be rounded to a frame count.
    if (!(seconds > 0)) return 0;
    return static_cast<std::size_t>(std::llround(seconds * sampleRate_));
}

std::vector<float> Synth::tone(const Tone& tone, double seconds) const {
    std::vector<float> out(framesFor(seconds));
    double phase = 0;
    double nyquistStep = 0.49;  // keeps the PolyBLEP window valid for absurd pitches
    for (std::size_t n = 0; n < out.size(); ++n) {
        double t = static_cast<double>(n) / sampleRate_;
        // At 48000 Hz the cap holds the pitch at 23520 Hz.
        double dt = std::min(toneFrequency(tone, t, seconds) / sampleRate_, nyquistStep);
        out[n] = static_cast<float>(waveValue(tone, phase, dt));
        // The phase is summed step by step rather than computed from the time, so the wave stays
        // continuous while sweep and vibrato change the frequency.
        phase = wrapPhase(phase + dt);
    }
    return out;
}

std::vector<float> Synth::sine(double hz, double seconds) const {
    return tone({.waveform = Waveform::Sine, .startHz = hz}, seconds);
}

std::vector<float> Synth::square(double hz, double seconds, double duty) const {
    return tone({.waveform = Waveform::Square, .startHz = hz, .duty = duty}, seconds);
}

std::vector<float> Synth::saw(double hz, double seconds) const {
    return tone({.waveform = Waveform::Saw, .startHz = hz}, seconds);
}

std::vector<float> Synth::triangle(double hz, double seconds) const {
    return tone({.waveform = Waveform::Triangle, .startHz = hz}, seconds);
}

std::vector<float> Synth::noise(double seconds, std::uint64_t seed) const {
    std::vector<float> out(framesFor(seconds));
    NoiseGenerator generator(seed);
    for (float& s : out) s = generator.nextSample();
    return out;
}

std::vector<float> Synth::steppedNoise(double seconds, double changeHz, std::uint64_t seed) const {
    std::vector<float> out(framesFor(seconds));
    NoiseGenerator generator(seed);
    // The upper limit allows one new value per frame at most, so the phase cannot run ahead. At
    // 48000 Hz a change rate of 12000 gives 0.25, holding each value for four frames.
    double step = std::clamp(changeHz / sampleRate_, 1e-6, 1.0);
    double phase = 1.0;  // draw a value on the first frame
    float value = 0;
    for (float& s : out) {
        if (phase >= 1.0) {
            value = generator.nextSample();
            // Subtracting instead of resetting keeps the fraction left over, so the average rate
            // stays right when a hold is not a whole number of frames.
            phase -= 1.0;
        }
        s = value;
        phase += step;
    }
    return out;
}

std::vector<float> Synth::silence(double seconds) const {
    return std::vector<float>(framesFor(seconds));
}

std::vector<float> Synth::adsr(const Adsr& shape, double holdSeconds) const {
    double frameSeconds = 1.0 / sampleRate_;
    // At least one frame, so the divisions in the curve are defined and a zero attack still begins
    // at 0.
    double attack = std::max(shape.attack, frameSeconds);
    double decay = std::max(shape.decay, frameSeconds);
    double sustain = std::clamp(shape.sustain, 0.0, 1.0);
    auto held = [&](double t) {
        if (t < attack) return t / attack;
        if (t < attack + decay) return 1.0 - (1.0 - sustain) * (t - attack) / decay;
        return sustain;
    };
    std::size_t holdFrames = framesFor(holdSeconds);
    std::size_t releaseFrames = std::max<std::size_t>(framesFor(shape.release), 1);
    std::vector<float> out(holdFrames + releaseFrames);
    for (std::size_t n = 0; n < holdFrames; ++n) out[n] = static_cast<float>(held(n * frameSeconds));
    // The level the curve has reached when the hold ends, so the release joins without a step.
    // With a 0.1 s attack and a 0.05 s hold it is 0.5.
    double from = held(holdFrames * frameSeconds);
    for (std::size_t n = 0; n < releaseFrames; ++n) {
        double left = 1.0 - static_cast<double>(n + 1) / releaseFrames;  // reaches 0 on the last frame
        // Squaring makes the fall steep at first and gentle at the end: halfway through, a quarter
        // of the level is left.
        out[holdFrames + n] = static_cast<float>(from * left * left);
    }
    return out;
}

std::vector<float> Synth::decay(double seconds, double timeConstant, double attackSeconds) const {
    std::vector<float> out(framesFor(seconds));
    if (out.empty()) return out;
    double frameSeconds = 1.0 / sampleRate_;
    double tau = std::max(timeConstant, frameSeconds);
    double attack = std::max(attackSeconds, frameSeconds);
    double end = static_cast<double>(out.size() - 1) * frameSeconds;
    // What the plain exponential would still have at the last frame. Subtracting it makes the end
    // exactly 0, and the scale restores the start to 1: for 0.2 s and a time constant of 0.1 s
    // they are about 0.135 and 1.16.
    double floorLevel = std::exp(-end / tau);
    // A one-frame buffer has a floor of 1; the 0 avoids dividing by zero and leaves it silent.
    double scale = floorLevel < 1.0 ? 1.0 / (1.0 - floorLevel) : 0.0;
    for (std::size_t n = 0; n < out.size(); ++n) {
        double t = n * frameSeconds;
        // Multiplies the decay instead of coming before it, so the peak stays a little below 1.
        double rise = std::min(t / attack, 1.0);
        out[n] = static_cast<float>(rise * (std::exp(-t / tau) - floorLevel) * scale);
    }
    return out;
}

void Synth::applyEnvelope(std::vector<float>& signal, const std::vector<float>& envelope) {
    signal.resize(envelope.size(), 0.f);
    for (std::size_t n = 0; n < signal.size(); ++n) signal[n] *= envelope[n];
}

void Synth::fadeEdges(std::vector<float>& signal, double inSeconds, double outSeconds) const {
    std::size_t size = signal.size();
    // Fades longer than the signal are cut to its length; where the two overlap, both gains apply.
    std::size_t in = std::min(framesFor(inSeconds), size);
    std::size_t out = std::min(framesFor(outSeconds), size);
    for (std::size_t n = 0; n < in; ++n) signal[n] *= static_cast<float>(0.5 - 0.5 * std::cos(pi64 * n / in));
    for (std::size_t n = 0; n < out; ++n)  // n counts back from the last frame, which becomes 0
        signal[size - 1 - n] *= static_cast<float>(0.5 - 0.5 * std::cos(pi64 * n / out));
}

void Synth::lowPass(std::vector<float>& signal, double cutoffHz) const {
    double a = onePoleCoefficient(cutoffHz, sampleRate_);
    double y = 0;
    for (float& s : signal) {
        y += a * (s - y);
        s = static_cast<float>(y);
    }
}

void Synth::highPass(std::vector<float>& signal, double cutoffHz) const {
    double a = onePoleCoefficient(cutoffHz, sampleRate_);
    double low = 0;
    for (float& s : signal) {
        low += a * (s - low);
        // Takes away what a low-pass of the same cutoff would keep, so the two filters' outputs
        // add up to the input.
        s = static_cast<float>(s - low);
    }
}

void Synth::lowPassSweep(std::vector<float>& signal, double startHz, double endHz) const {
    if (signal.empty()) return;
    // If either cutoff is not positive there is no ratio to glide by, and the cutoff stays at
    // startHz.
    double ratio = startHz > 0 && endHz > 0 ? endHz / startHz : 1.0;
    double last = std::max<double>(static_cast<double>(signal.size()) - 1, 1);
    double y = 0;
    for (std::size_t n = 0; n < signal.size(); ++n) {
        // Recomputed for each sample. From 8000 to 500 Hz the cutoff is 2000 Hz halfway.
        double a = onePoleCoefficient(startHz * std::pow(ratio, n / last), sampleRate_);
        y += a * (signal[n] - y);
        signal[n] = static_cast<float>(y);
    }
}

void Synth::mixInto(std::vector<float>& destination, const std::vector<float>& source,
                    std::size_t offsetFrames, float gain) {
    // New room is filled with zeros: 20 samples at offset 150 in a buffer of 100 give 170 samples,
    // silent from 100 to 149.
    if (destination.size() < offsetFrames + source.size())
        destination.resize(offsetFrames + source.size(), 0.f);
    for (std::size_t n = 0; n < source.size(); ++n) destination[offsetFrames + n] += gain * source[n];
}

void Synth::mixWrapped(std::vector<float>& destination, const std::vector<float>& source,
                       std::size_t offsetFrames, float gain) {
    if (destination.empty()) throw std::invalid_argument("Synth::mixWrapped: empty loop buffer");
    std::size_t size = destination.size();
    // The offset may lie beyond the loop: 2900 in a loop of 1000 starts at 900 and wraps after 100
    // samples.
    std::size_t at = offsetFrames % size;
    for (float s : source) {
        destination[at] += gain * s;
        if (++at == size) at = 0;
    }
}

std::vector<float> Synth::concatenate(const std::vector<std::vector<float>>& parts) {
    std::vector<float> out;
    for (const auto& part : parts) out.insert(out.end(), part.begin(), part.end());
    return out;
}

void Synth::amplify(std::vector<float>& signal, float gain) {
    for (float& s : signal) s *= gain;
}

void Synth::normalize(std::vector<float>& signal, float targetPeak) {
    float current = peak(signal);
    // The test spares silence a division by zero. Quiet signals are raised as well as loud ones
    // lowered.
    if (current > 0) amplify(signal, targetPeak / current);
}

void Synth::softClip(std::vector<float>& signal, float drive) {
    for (float& s : signal) s = std::tanh(drive * s);
}

float Synth::peak(const std::vector<float>& signal) {
    float best = 0;
    for (float s : signal) best = std::max(best, std::abs(s));
    return best;
}

std::vector<float> Synth::interleave(const std::vector<float>& left, const std::vector<float>& right) {
    // Sized by the longer side; the zero fill supplies the rest of the shorter one.
    std::size_t frames = std::max(left.size(), right.size());
    std::vector<float> out(frames * 2, 0.f);
    for (std::size_t n = 0; n < left.size(); ++n) out[2 * n] = left[n];
    for (std::size_t n = 0; n < right.size(); ++n) out[2 * n + 1] = right[n];
    return out;
}

double Synth::midiToHz(double midiNote) {
    // Fractional notes give the pitches in between; note 60 is about 261.6 Hz and note 81 is 880
    // Hz.
    return 440.0 * std::exp2((midiNote - 69.0) / 12.0);
}

}  // namespace px
