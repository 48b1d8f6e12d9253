// Synth: oscillator pitch and length, sweeps, envelopes, filters, noise and mixing helpers.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numeric>

#include "engine/audio/Synth.h"

namespace px {
namespace {

// Checks generated sample buffers by measuring them instead of comparing them with stored audio.
// Zero crossings stand for pitch, rms for loudness, and the largest step between neighbouring
// samples for clicks. The tests share nothing but the sample rate and these helpers, and expected
// values are worked out from the requested tone, envelope or filter, with tolerances for partial
// cycles and rounding to whole frames.
constexpr int rate = AudioClip::standardSampleRate;

// Zero counts as positive, so a wave passing exactly through 0 is counted once: -1, 0, 1 gives one
// crossing. Buffers of fewer than two samples give 0.
int zeroCrossings(const std::vector<float>& s) {
    int count = 0;
    for (std::size_t i = 1; i < s.size(); ++i)
        if ((s[i - 1] < 0) != (s[i] < 0)) ++count;
    return count;
}

// Passing from skips the start of the buffer, for instance while a filter settles. It must be
// below s.size(), because the sum is divided by the number of samples left.
double rms(const std::vector<float>& s, std::size_t from = 0) {
    double sum = 0;
    for (std::size_t i = from; i < s.size(); ++i) sum += double(s[i]) * s[i];
    return std::sqrt(sum / double(s.size() - from));
}

// A smooth envelope moves only a little per sample, so a large step here means a jump that would
// be heard as a click.
float largestStep(const std::vector<float>& s) {
    float best = 0;
    for (std::size_t i = 1; i < s.size(); ++i) best = std::max(best, std::abs(s[i] - s[i - 1]));
    return best;
}

struct PitchCase {
    Waveform waveform;
    double hz;
    double seconds;
};

TEST(SynthOscillator, EveryWaveformCrossesZeroTwicePerCycleAndHasTheAskedLength) {
    const PitchCase cases[] = {
        {Waveform::Sine, 440, 1.0}, {Waveform::Sine, 61.7, 0.5},      {Waveform::Square, 220, 1.0},
        {Waveform::Saw, 330, 1.0},  {Waveform::Triangle, 1000, 0.25}, {Waveform::Square, 3520, 0.2},
    };
    Synth synth;
    for (const auto& c : cases) {
        std::vector<float> s = synth.tone({.waveform = c.waveform, .startHz = c.hz}, c.seconds);
        SCOPED_TRACE(testing::Message() << int(c.waveform) << " at " << c.hz << " Hz");
        EXPECT_EQ(s.size(), std::size_t(std::lround(c.seconds * rate)));
        // 440 Hz for 1 s should give 880 crossings. The margin of 2 covers the edges and
        // unfinished cycles: 61.7 Hz for 0.5 s asks for 61.7 crossings, which no count can match.
        EXPECT_NEAR(zeroCrossings(s), 2 * c.hz * c.seconds, 2.0);
        EXPECT_LE(Synth::peak(s), 1.0f + 1e-4f);
        EXPECT_GT(Synth::peak(s), 0.9f);
    }
    EXPECT_EQ(synth.sine(440, 0.5).size(), 22050u);
    EXPECT_FLOAT_EQ(synth.sine(440, 0.5)[0], 0.f);
}

TEST(SynthOscillator, NarrowSquareHasNoDcOffset) {
    Synth synth;
    for (double duty : {0.125, 0.25, 0.5, 0.75}) {
        // A plain square between -1 and 1 at duty 0.25 would average 0.25 - 0.75 = -0.5. Whole
        // cycles matter because a cut-off one would shift the mean by itself. Taking the offset
        // away alone would raise the peak to 1.5, hence the peak check as well.
        std::vector<float> s = synth.square(441, 1.0, duty);  // exactly 441 whole cycles
        double mean = std::accumulate(s.begin(), s.end(), 0.0) / double(s.size());
        EXPECT_NEAR(mean, 0.0, 2e-3) << "duty " << duty;
        EXPECT_NEAR(Synth::peak(s), 1.0, 0.1) << "duty " << duty;
    }
}

TEST(SynthOscillator, SweepsFollowTheirShape) {
    // Zero crossings count twice the integral of frequency over time.
    struct Case {
        Tone tone;
        double expectedCycles;
    };
    // The linear sweep averages 500 Hz over its second. The exponential one integrates 200 * 4^t
    // to 600 / ln 4, about 433 cycles, the same in both directions. The last case sweeps for half
    // a second (250 cycles) and then holds 800 Hz for the other half (400).
    const Case cases[] = {
        {{.startHz = 200, .endHz = 800, .sweep = SweepShape::Linear}, 500},
        {{.startHz = 200, .endHz = 800, .sweep = SweepShape::Exponential}, 600 / std::log(4.0)},
        {{.startHz = 800, .endHz = 200, .sweep = SweepShape::Exponential}, 600 / std::log(4.0)},
        {{.startHz = 200, .endHz = 800, .sweep = SweepShape::Linear, .sweepSeconds = 0.5}, 250 + 400},
    };
    Synth synth;
    for (const auto& c : cases) {
        std::vector<float> s = synth.tone(c.tone, 1.0);
        EXPECT_NEAR(zeroCrossings(s), 2 * c.expectedCycles, 3.0)
            << c.tone.startHz << " to " << c.tone.endHz << " shape " << int(c.tone.sweep);
    }
}

TEST(SynthNoise, SeedFixesTheSamples) {
    Synth synth;
    std::vector<float> a = synth.noise(1.0, 42), b = synth.noise(1.0, 42), other = synth.noise(1.0, 43);
    EXPECT_EQ(a, b);
    std::size_t differing = 0;
    for (std::size_t i = 0; i < a.size(); ++i) differing += a[i] != other[i];
    // Two different seeds may still agree on a sample by chance, so a few equal ones are allowed.
    EXPECT_GT(differing, a.size() * 99 / 100);
    double mean = std::accumulate(a.begin(), a.end(), 0.0) / double(a.size());
    EXPECT_NEAR(mean, 0.0, 0.02);
    EXPECT_NEAR(rms(a), 1 / std::sqrt(3.0), 0.02);  // uniform on [-1, 1)
    // ASSERT ends the test at the first bad sample instead of reporting thousands of them.
    for (float s : a) ASSERT_TRUE(s >= -1.f && s < 1.f) << s;
}

TEST(SynthNoise, SteppedNoiseHoldsEachValue) {
    Synth synth;
    // A quarter of the sample rate means a new value every 4 frames: frames 0 to 3 are equal,
    // frame 4 starts the next.
    std::vector<float> s = synth.steppedNoise(0.1, rate / 4.0, 7);
    for (std::size_t i = 0; i < s.size(); ++i)
        if (i % 4 != 0) {
            ASSERT_EQ(s[i], s[i - 1]) << "frame " << i;
        }
    EXPECT_EQ(s, synth.steppedNoise(0.1, rate / 4.0, 7));
    // Without this, a buffer of one constant value would pass the holding check.
    EXPECT_NE(s[0], s[4]);
}

TEST(SynthEnvelope, AdsrRisesHoldsAndReleasesToSilence) {
    Synth synth;
    Adsr shape{.attack = 0.01, .decay = 0.02, .sustain = 0.5, .release = 0.1};
    // The 0.2 s is the time until release, which includes attack and decay; the release adds its
    // 0.1 s, making 0.3 s. The level reaches 1 at 0.01 s, has fallen to 0.5 by 0.03 s and stays
    // there until 0.2 s.
    std::vector<float> env = synth.adsr(shape, 0.2);
    ASSERT_EQ(env.size(), synth.framesFor(0.3));
    EXPECT_EQ(env.front(), 0.f);
    EXPECT_EQ(env.back(), 0.f);
    EXPECT_NEAR(env[synth.framesFor(0.01)], 1.0, 0.01);
    EXPECT_NEAR(env[synth.framesFor(0.15)], 0.5, 1e-6);
    // Starts one frame into the release, so that both samples compared belong to it.
    for (std::size_t i = synth.framesFor(0.2) + 1; i < env.size(); ++i) ASSERT_LE(env[i], env[i - 1]);
    EXPECT_LT(largestStep(env), 0.01f);
}

TEST(SynthEnvelope, ShortHoldReleasesFromWhereTheAttackGot) {
    Synth synth;
    // The hold ends a quarter of the way through the attack, at 0.005 / 0.02 = 0.25. The release
    // must fall from there; jumping to 1 or to the sustain level of 0.8 first would break both the
    // peak and the step check.
    std::vector<float> env =
        synth.adsr({.attack = 0.02, .decay = 0.02, .sustain = 0.8, .release = 0.05}, 0.005);
    EXPECT_NEAR(Synth::peak(env), 0.25, 0.01);
    EXPECT_EQ(env.back(), 0.f);
    EXPECT_LT(largestStep(env), 0.005f);
}

TEST(SynthEnvelope, DecayStartsAndEndsAtZero) {
    Synth synth;
    std::vector<float> env = synth.decay(0.5, 0.05, 0.002);
    ASSERT_EQ(env.size(), synth.framesFor(0.5));
    EXPECT_EQ(env.front(), 0.f);
    // After ten time constants the exponential is still about 0.00005, so an exact 0 needs the
    // tail to be brought down to it.
    EXPECT_EQ(env.back(), 0.f);
    // The exponential already runs during the rise, so the peak is about 0.96 and not 1.
    EXPECT_NEAR(Synth::peak(env), std::exp(-0.002 / 0.05), 0.01);  // the top of the 2 ms rise
    EXPECT_NEAR(env[synth.framesFor(0.05)], std::exp(-1.0), 0.005);
    auto top = std::size_t(std::max_element(env.begin(), env.end()) - env.begin());
    // 0.002 s is 88.2 frames, so the top can only fall on a whole frame near it.
    EXPECT_NEAR(double(top), 0.002 * rate, 1.5);
    for (std::size_t i = top + 1; i < env.size(); ++i) ASSERT_LE(env[i], env[i - 1]);
}

TEST(SynthEnvelope, ApplyAndFadeSilenceTheEdges) {
    Synth synth;
    std::vector<float> tone = synth.square(300, 0.2);
    // The envelope is half as long as the tone, and the tone is cut to the envelope's length.
    Synth::applyEnvelope(tone, synth.decay(0.1, 0.02));
    EXPECT_EQ(tone.size(), synth.framesFor(0.1));
    EXPECT_EQ(tone.front(), 0.f);
    EXPECT_EQ(tone.back(), 0.f);

    std::vector<float> flat(1000, 1.f);
    // The fades cover about 88 frames at the start and 176 at the end, so frame 500 lies outside
    // both and must stay untouched. A rise over 88 frames moves about 0.011 per frame, under the
    // 0.02 limit.
    synth.fadeEdges(flat, 0.002, 0.004);
    EXPECT_EQ(flat.front(), 0.f);
    EXPECT_EQ(flat.back(), 0.f);
    EXPECT_EQ(flat[500], 1.f);
    EXPECT_LT(largestStep(flat), 0.02f);
}

TEST(SynthFilter, OnePoleFiltersPassAndStopTheRightSide) {
    struct Case {
        bool lowPass;
        double toneHz;
        double minGain, maxGain;
    };
    // The cutoff is 500 Hz in each case. A one-pole filter falls off gently: ten times above the
    // cutoff a low-pass still lets through about 0.1, and five times below it a high-pass about
    // 0.2, so the limits cannot be near zero.
    const Case cases[] = {
        {true, 100, 0.95, 1.0},
        {true, 5000, 0.0, 0.15},
        {false, 100, 0.0, 0.25},
        {false, 5000, 0.9, 1.01},
    };
    Synth synth;
    for (const auto& c : cases) {
        std::vector<float> s = synth.sine(c.toneHz, 0.5);
        // Only the second half is measured, before and after, to keep the filter's settling out of
        // the gain.
        double before = rms(s, s.size() / 2);
        c.lowPass ? synth.lowPass(s, 500) : synth.highPass(s, 500);
        double gain = rms(s, s.size() / 2) / before;
        EXPECT_GE(gain, c.minGain) << (c.lowPass ? "low" : "high") << "-pass of " << c.toneHz << " Hz";
        EXPECT_LE(gain, c.maxGain) << (c.lowPass ? "low" : "high") << "-pass of " << c.toneHz << " Hz";
    }
}

TEST(SynthFilter, LowPassSweepClosesOverTime) {
    Synth synth;
    std::vector<float> s = synth.sine(3000, 1.0);
    synth.lowPassSweep(s, 20000, 200);
    // A full sine has an rms of about 0.71. Early on the cutoff is far above 3000 Hz and nearly
    // all of it passes; near the end, at about 200 Hz, only around 200 / 3000 of it is left.
    std::vector<float> early(s.begin() + 2000, s.begin() + 8000), late(s.end() - 6000, s.end());
    EXPECT_GT(rms(early), 0.6);
    EXPECT_LT(rms(late), 0.07);
}

TEST(SynthMix, MixIntoGrowsAndWrappedMixWrapsTails) {
    std::vector<float> dest{1, 1};
    // Added from index 1 at gain 2: 1, 1 + 2, then 4 and 6 in samples the buffer had to grow by.
    Synth::mixInto(dest, {1, 2, 3}, 1, 2.f);
    EXPECT_EQ(dest, (std::vector<float>{1, 3, 4, 6}));

    std::vector<float> loop(4, 0.f);
    Synth::mixWrapped(loop, {1, 2, 3, 4, 5, 6}, 3, 1.f);
    EXPECT_EQ(loop, (std::vector<float>{2 + 6, 3, 4, 1 + 5}));  // 5 and 6 wrap round a second time
    std::vector<float> empty;
    // An empty loop has no length to wrap round, so it is refused.
    EXPECT_THROW(Synth::mixWrapped(empty, {1}, 0), std::invalid_argument);

    EXPECT_EQ(Synth::concatenate({{1}, {}, {2, 3}}), (std::vector<float>{1, 2, 3}));
    // The shorter channel is filled up with silence, so no frame of the longer one is lost.
    EXPECT_EQ(Synth::interleave({1, 2}, {3}), (std::vector<float>{1, 3, 2, 0}));
}

TEST(SynthMix, LevelsNormaliseAndClip) {
    std::vector<float> s{0.1f, -0.4f, 0.2f};
    // The peak is the -0.4, taken without its sign, so everything is doubled.
    Synth::normalize(s, 0.8f);
    EXPECT_FLOAT_EQ(Synth::peak(s), 0.8f);
    EXPECT_FLOAT_EQ(s[0], 0.2f);

    std::vector<float> silent(10, 0.f);
    // A peak of 0 gives no usable factor; silence has to stay silence and not turn into NaN.
    Synth::normalize(silent, 0.8f);
    EXPECT_EQ(silent, std::vector<float>(10, 0.f));

    std::vector<float> hot{-50.f, -1.f, -0.01f, 0.f, 0.01f, 1.f, 50.f};
    Synth::softClip(hot, 3.f);
    for (std::size_t i = 0; i < hot.size(); ++i) {
        EXPECT_LE(std::abs(hot[i]), 1.f);
        EXPECT_FLOAT_EQ(hot[i], -hot[hot.size() - 1 - i]);
        if (i > 0) {
            // Strict growth rules out a hard limit, under which 1 and 50 driven by 3 would both
            // land on the same value.
            EXPECT_GT(hot[i], hot[i - 1]);
        }
    }
    // Small samples are simply multiplied by the drive: 0.01 * 3.
    EXPECT_NEAR(hot[4], 0.03, 1e-3);
}

TEST(SynthPitch, MidiNumbersMapToEqualTemperament) {
    // Twelve semitones double the frequency, so 81 is twice 69; 60 lies nine below it, at 440 *
    // 2^(-9/12).
    EXPECT_DOUBLE_EQ(Synth::midiToHz(69), 440.0);
    EXPECT_DOUBLE_EQ(Synth::midiToHz(81), 880.0);
    EXPECT_NEAR(Synth::midiToHz(60), 261.6256, 1e-3);
}

}  // namespace
}  // namespace px
