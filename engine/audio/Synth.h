#pragma once
// Synth: builds mono sample buffers for sound effects and music in code: band-limited
// oscillators with pitch sweeps, seeded noise, envelopes, one-pole filters and mixing.
// Buffers are std::vector<float> at the synth's sample rate, nominally in [-1, 1]. Everything
// is deterministic: the same calls give the same samples on every run.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/audio/AudioClip.h"

namespace px {

enum class Waveform { Sine, Square, Saw, Triangle };

// How a pitch sweep moves between its end points: evenly in hertz, or evenly in octaves.
enum class SweepShape { Linear, Exponential };

// One oscillator voice: waveform, pitch (optionally swept) and vibrato.
struct Tone {
    Waveform waveform = Waveform::Sine;
    double startHz = 440;
    double endHz = 0;  // 0: no sweep, the pitch stays at startHz
    SweepShape sweep = SweepShape::Exponential;
    double sweepSeconds = 0;      // 0: the sweep lasts the whole tone, then holds
    double duty = 0.5;            // square only: high fraction of each period (0, 1)
    double vibratoHz = 0;         // pitch wobble rate
    double vibratoSemitones = 0;  // pitch wobble depth, peak
};

// Attack, decay and release times in seconds; sustain level in [0, 1].
struct Adsr {
    double attack = 0.005;
    double decay = 0.05;
    double sustain = 0.7;
    double release = 0.05;
};

class Synth {
public:
    // A synth producing buffers at `sampleRate` frames per second.
    explicit Synth(int sampleRate = AudioClip::standardSampleRate);

    int sampleRate() const { return sampleRate_; }
    // Frames in `seconds` (rounded to nearest, never negative).
    std::size_t framesFor(double seconds) const;

    // --- Sources. Each starts at phase 0 (value 0 for sine, saw and triangle), amplitude 1.
    // An oscillator `seconds` long; square and saw are band-limited (PolyBLEP) to avoid the
    // harsh aliasing of naive edges. Squares of any duty are centred on 0 (no DC offset), the
    // larger side peaking at 1.
    std::vector<float> tone(const Tone& tone, double seconds) const;
    std::vector<float> sine(double hz, double seconds) const;
    std::vector<float> square(double hz, double seconds, double duty = 0.5) const;
    std::vector<float> saw(double hz, double seconds) const;
    std::vector<float> triangle(double hz, double seconds) const;
    // White noise in [-1, 1), fixed by `seed`.
    std::vector<float> noise(double seconds, std::uint64_t seed) const;
    // Noise holding each random value for 1/changeHz seconds: the gritty noise of old sound chips.
    std::vector<float> steppedNoise(double seconds, double changeHz, std::uint64_t seed) const;
    // Zeros, `seconds` long.
    std::vector<float> silence(double seconds) const;

    // --- Envelopes (gain curves, to multiply into a signal with applyEnvelope).
    // ADSR held for holdSeconds, then released: holdSeconds + release long; starts and ends
    // at exactly 0. A hold shorter than attack + decay releases from wherever it got to.
    std::vector<float> adsr(const Adsr& shape, double holdSeconds) const;
    // A linear rise over attackSeconds, then exponential decay with the given time constant
    // (seconds to fall to 1/e), bent to reach exactly 0 at `seconds`.
    std::vector<float> decay(double seconds, double timeConstant, double attackSeconds = 0.002) const;
    // Multiplies signal by envelope sample by sample; the signal is cut (or zero-padded) to the
    // envelope's length.
    static void applyEnvelope(std::vector<float>& signal, const std::vector<float>& envelope);
    // Raised-cosine fades over the first inSeconds and last outSeconds (no click at the edges).
    void fadeEdges(std::vector<float>& signal, double inSeconds, double outSeconds) const;

    // --- One-pole filters (6 dB per octave), in place, starting from silence.
    void lowPass(std::vector<float>& signal, double cutoffHz) const;
    void highPass(std::vector<float>& signal, double cutoffHz) const;
    // A low-pass whose cutoff glides exponentially from startHz to endHz across the signal.
    void lowPassSweep(std::vector<float>& signal, double startHz, double endHz) const;

    // --- Mixing and levels.
    // Adds source * gain into destination from offsetFrames on, growing destination as needed.
    static void mixInto(std::vector<float>& destination, const std::vector<float>& source,
                        std::size_t offsetFrames = 0, float gain = 1.f);
    // Adds source * gain into a loop buffer from offsetFrames on; samples past the end wrap to
    // the start, so tails ring on into the next repeat. Destination must not be empty.
    static void mixWrapped(std::vector<float>& destination, const std::vector<float>& source,
                           std::size_t offsetFrames, float gain = 1.f);
    // The buffers one after another.
    static std::vector<float> concatenate(const std::vector<std::vector<float>>& parts);
    // Multiplies every sample by gain.
    static void amplify(std::vector<float>& signal, float gain);
    // Scales so the largest magnitude becomes targetPeak; silence stays silence.
    static void normalize(std::vector<float>& signal, float targetPeak);
    // Saturates each sample as tanh(drive * x): output within (-1, 1), small signals gain drive.
    static void softClip(std::vector<float>& signal, float drive);
    // Largest absolute sample (0 for an empty buffer).
    static float peak(const std::vector<float>& signal);
    // Interleaves left and right into one stereo buffer; the shorter side is padded with silence.
    static std::vector<float> interleave(const std::vector<float>& left, const std::vector<float>& right);

    // Frequency in Hz of a MIDI note number (69 = A4 = 440 Hz, 12 per octave).
    static double midiToHz(double midiNote);

private:
    int sampleRate_;
};

}  // namespace px
