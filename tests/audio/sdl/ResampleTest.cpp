// Conversion of clips into mixer chunks: channel layouts, pitch by linear interpolation,
// output rates, clamping.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/audio/AudioClip.h"
#include "engine/audio/sdl/Resample.h"

namespace px {
namespace {

using Pcm = std::vector<std::int16_t>;

// Checks the step that turns a float clip into the 16-bit interleaved samples a mixer plays. Each
// case passes a clip, pitch, output rate and channel count through resampleToPcm16 and compares
// exact samples, then lengths, then requests that must give an empty result.
TEST(Resample, ConvertsLayoutsAndPitchesAsTabled) {
    struct Case {
        const char* what;
        std::vector<float> samples;
        int clipChannels;
        double pitch;
        int outRate;
        int outChannels;
        Pcm expected;
    };
    // The frame count is rounded up: 5 frames at pitch 2 give 3, and one frame at pitch 3 still
    // gives 1. At pitch 0.5 the last position, 2.5, lies past the final frame and repeats it.
    // Averaging -1 and -0.5 gives -0.75 * 32767, rounded to -24575.
    const Case cases[] = {
        {"mono to stereo copies both sides", {0.5f, -0.5f}, 1, 1.0, 44100, 2, {16384, 16384, -16384, -16384}},
        {"stereo to mono averages", {1.0f, 0.0f, -1.0f, -0.5f}, 2, 1.0, 44100, 1, {16384, -24575}},
        {"stereo stays stereo", {1.0f, -1.0f}, 2, 1.0, 44100, 2, {32767, -32767}},
        {"pitch 2 takes every other frame",
         {0.0f, 0.1f, 0.2f, 0.3f, 0.4f},
         1,
         2.0,
         44100,
         1,
         {0, 6553, 13107}},
        {"pitch 0.5 interpolates midpoints",
         {0.0f, 0.5f, 1.0f},
         1,
         0.5,
         44100,
         1,
         {0, 8192, 16384, 24575, 32767, 32767}},
        {"a half-rate output halves the frames", {0.0f, 0.1f, 0.2f, 0.3f}, 1, 1.0, 22050, 1, {0, 6553}},
        {"out of range and NaN are clamped", {3.0f, -3.0f, NAN}, 1, 1.0, 44100, 1, {32767, -32767, 0}},
        {"a single frame stays one frame", {0.25f}, 1, 3.0, 44100, 1, {8192}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        AudioClip clip("c", c.samples, c.clipChannels);
        EXPECT_EQ(resampleToPcm16(clip, c.pitch, c.outRate, c.outChannels), c.expected);
    }
}

TEST(Resample, ChunkLengthIsTheClipLengthOverPitch) {
    AudioClip second("second", std::vector<float>(44100, 0.1f));
    for (double pitch : {0.1, 0.37, 1.0, 1.5, 2.0, 3.0}) {
        SCOPED_TRACE(pitch);
        // The result counts samples, so stereo is halved to frames. One frame of leeway covers
        // lengths such as 44100 / 0.37 that are not whole.
        double frames = static_cast<double>(resampleToPcm16(second, pitch, 44100, 2).size()) / 2;
        EXPECT_NEAR(frames, 44100 / pitch, 1.0);
    }
    // A clip made at another rate plays for its own length at the output rate.
    AudioClip slow("slow", std::vector<float>(22050, 0.1f), 1, 22050);
    EXPECT_NEAR(static_cast<double>(resampleToPcm16(slow, 1.0, 44100, 1).size()), 44100, 1.0);
}

TEST(Resample, AnEmptyClipOrImpossibleRequestGivesNothing) {
    AudioClip empty("empty", {});
    AudioClip one("one", {0.5f});
    EXPECT_TRUE(resampleToPcm16(empty, 1.0, 44100, 2).empty());
    EXPECT_TRUE(resampleToPcm16(one, 0.0, 44100, 2).empty());
    // NaN fails every ordered comparison, so a test for pitch <= 0 alone would let it pass.
    EXPECT_TRUE(resampleToPcm16(one, NAN, 44100, 2).empty());
    EXPECT_TRUE(resampleToPcm16(one, 1.0, 0, 2).empty());
    EXPECT_TRUE(resampleToPcm16(one, 1.0, 44100, 0).empty());
}

}  // namespace
}  // namespace px
