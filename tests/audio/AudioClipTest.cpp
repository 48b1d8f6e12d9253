// AudioClip: layout checks, 16-bit conversion with clamping and channel changes, WAV output.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <limits>
#include <memory>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "tests/audio/CountingStream.h"

namespace px {
namespace {

// Builds clips from literal samples or from a counting stream, then checks what they report, how
// they convert to 16 bits and what they write to disk. Float samples run from -1 to 1 with
// channels interleaved, and a frame holds one sample for each channel. The factor 32767 between
// float and 16-bit samples lies behind the numbers expected in the conversion, streaming and WAV
// tests.
TEST(AudioClip, DescribesItsLayout) {
    // 44100 samples in two channels are 22050 frames, half a second at the standard rate.
    AudioClip stereo("pair", std::vector<float>(2 * 22050, 0.f), 2);
    EXPECT_EQ(stereo.frames(), 22050u);
    EXPECT_DOUBLE_EQ(stereo.seconds(), 0.5);
    EXPECT_EQ(stereo.sampleRate(), AudioClip::standardSampleRate);
    auto shared = AudioClip::create("mono", {0.5f, -0.75f, std::nanf("")}, 1, 22050);
    EXPECT_EQ(shared->name(), "mono");
    EXPECT_EQ(shared->frames(), 3u);
    // The peak is a magnitude, so -0.75 counts as 0.75, and the NaN is passed over.
    EXPECT_FLOAT_EQ(shared->peak(), 0.75f);
}

TEST(AudioClip, RejectsImpossibleLayouts) {
    // Refused in turn: three channels, three samples that do not fill stereo frames, a rate of 0
    // and a conversion to three channels.
    EXPECT_THROW(AudioClip("c", {0, 0, 0}, 3), std::invalid_argument);
    EXPECT_THROW(AudioClip("c", {0, 0, 0}, 2), std::invalid_argument);
    EXPECT_THROW(AudioClip("c", {0}, 1, 0), std::invalid_argument);
    EXPECT_THROW(AudioClip("c", {0}).toPcm16(3), std::invalid_argument);
}

TEST(AudioClip, Pcm16ClampsAndRounds) {
    const float inf = std::numeric_limits<float>::infinity();
    struct Case {
        float in;
        std::int16_t out;
    };
    // Both signs scale by 32767, so -1 gives -32767, not -32768. 0.5 gives 16383.5, which rounds
    // away from zero to 16384. NaN becomes silence.
    const Case cases[] = {{0.f, 0},       {1.f, 32767},    {-1.f, -32767}, {1.5f, 32767},
                          {-7.f, -32767}, {inf, 32767},    {-inf, -32767}, {std::nanf(""), 0},
                          {0.5f, 16384},  {-0.5f, -16384}, {1e-6f, 0},     {0.25f, 8192}};
    std::vector<float> in;
    for (const auto& c : cases) in.push_back(c.in);
    std::vector<std::int16_t> out = AudioClip("c", in).toPcm16();
    ASSERT_EQ(out.size(), in.size());
    for (std::size_t i = 0; i < in.size(); ++i) EXPECT_EQ(out[i], cases[i].out) << "input " << in[i];
}

// Going to stereo repeats each sample; going to mono averages the pair, so 1 and 0 give 0.5, which
// is 16384.
TEST(AudioClip, Pcm16ConvertsChannelCounts) {
    AudioClip mono("m", {0.5f, -1.f});
    EXPECT_EQ(mono.toPcm16(2), (std::vector<std::int16_t>{16384, 16384, -32767, -32767}));
    AudioClip stereo("s", {1.f, 0.f, -0.5f, -0.5f}, 2);
    EXPECT_EQ(stereo.toPcm16(1), (std::vector<std::int16_t>{16384, -16384}));
    EXPECT_EQ(stereo.toPcm16(), stereo.toPcm16(2));
}

TEST(AudioClip, AStreamedClipMakesItsSamplesOnlyWhenAskedAndEachStreamFromTheStart) {
    int opened = 0;
    auto clip = AudioClip::streamed("s", 3, [&opened] {
        ++opened;
        return std::make_unique<CountingStream>(3);
    });
    EXPECT_TRUE(clip->streamed());
    EXPECT_EQ(clip->channels(), 2);
    EXPECT_EQ(clip->frames(), 3u);
    EXPECT_EQ(opened, 0);
    std::vector<std::int16_t> a(8), b(2);
    // Four frames from a three-frame stream, so the fourth is the first again.
    clip->openStream()->read(a.data(), 4);
    clip->openStream()->read(b.data(), 1);
    EXPECT_EQ(a, (std::vector<std::int16_t>{1, -1, 2, -2, 3, -3, 1, -1}));  // loops round
    EXPECT_EQ(b, (std::vector<std::int16_t>{1, -1}));
    EXPECT_EQ(clip->pcm16(), (std::vector<std::int16_t>{1, -1, 2, -2, 3, -3}));
    EXPECT_EQ(clip->pcm16().data(), clip->pcm16().data());  // kept once made
    // One stream each for `a` and `b`, and one for the first pcm16() call.
    EXPECT_EQ(opened, 3);
    // Index 4 is the left sample of the third frame.
    EXPECT_FLOAT_EQ(clip->samples()[4], 3.f / 32767.f);
    EXPECT_FLOAT_EQ(clip->peak(), 3.f / 32767.f);
    // Left and right are opposite, so their average is 0.
    EXPECT_EQ(clip->toPcm16(1), (std::vector<std::int16_t>{0, 0, 0}));

    EXPECT_FALSE(AudioClip::create("f", {0.f})->streamed());
    EXPECT_EQ(AudioClip::create("f", {0.f})->openStream(), nullptr);
    EXPECT_THROW(AudioClip::streamed("none", 3, nullptr), std::invalid_argument);
    EXPECT_THROW(AudioClip::streamed(
                     "c", 3, [] { return std::make_unique<CountingStream>(3); }, 3),
                 std::invalid_argument);
}

TEST(AudioClip, WritesAPlayableWav) {
    AudioClip clip("w", {0.f, 0.5f, -0.5f, 1.f}, 2, 22050);
    std::string path = testing::TempDir() + "/pellarix_clip.wav";
    ASSERT_TRUE(clip.writeWav(path));
    std::ifstream file(path, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    ASSERT_EQ(bytes.size(), 44u + 8u);
    // Reads a little-endian number from its highest byte down; the cast keeps bytes above 127 from
    // turning negative.
    auto word = [&](std::size_t at, int size) {
        std::uint32_t v = 0;
        for (int i = size - 1; i >= 0; --i) v = (v << 8) | static_cast<unsigned char>(bytes[at + i]);
        return v;
    };
    EXPECT_EQ(bytes.substr(0, 4), "RIFF");
    // This size leaves out the first 8 bytes of the file: 36 more header bytes and 8 of samples.
    EXPECT_EQ(word(4, 4), 36u + 8u);
    EXPECT_EQ(bytes.substr(8, 8), "WAVEfmt ");
    EXPECT_EQ(word(22, 2), 2u);           // channels
    EXPECT_EQ(word(24, 4), 22050u);       // frames per second
    EXPECT_EQ(word(28, 4), 22050u * 4u);  // bytes per second
    EXPECT_EQ(bytes.substr(36, 4), "data");
    EXPECT_EQ(word(40, 4), 8u);
    // Samples start at byte 44, two bytes each, so this is the second one, 0.5.
    EXPECT_EQ(static_cast<std::int16_t>(word(46, 2)), 16384);
    EXPECT_EQ(static_cast<std::int16_t>(word(48, 2)), -16384);
    std::remove(path.c_str());

    // Missing folders are not created; the failure comes back as false.
    EXPECT_FALSE(clip.writeWav(testing::TempDir() + "/no/such/folder/clip.wav"));
}

}  // namespace
}  // namespace px
