// The SDL_mixer back end on SDL's dummy audio driver (set by the test main): opening, playing,
// restarting on one channel, stopping, natural ends, pause, the chunk cache and its pitch
// resampling, the fallback when the output is already taken, and the mixer opened after the
// first frame taking over the music.
#include <SDL.h>
#include <SDL_mixer.h>
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <mutex>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/audio/sdl/SdlMixerDevice.h"
#include "tests/audio/CountingStream.h"

namespace px {
namespace {

std::shared_ptr<const AudioClip> toneOf(double seconds, const char* name = "tone") {
    auto frames = static_cast<std::size_t>(seconds * AudioClip::standardSampleRate);
    std::vector<float> samples(frames);
    for (std::size_t i = 0; i < frames; ++i) samples[i] = 0.2f * std::sin(0.05f * static_cast<float>(i));
    return AudioClip::create(name, std::move(samples));
}

// Waits (bounded) until the voice is silent; true when it became silent in time.
bool waitForSilence(const AudioDevice& device, Voice voice, int limitMs) {
    for (int waited = 0; waited < limitMs; waited += 5) {
        if (!device.isPlaying(voice)) return true;
        SDL_Delay(5);
    }
    return !device.isPlaying(voice);
}

class SdlMixerDeviceTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(device.open(error)) << error; }
    SdlMixerDevice device;
    std::string error;
};

TEST_F(SdlMixerDeviceTest, OpensTheRequestedLayoutOnTheDummyDriver) {
    EXPECT_STREQ(SDL_GetCurrentAudioDriver(), "dummy");
    EXPECT_EQ(device.outputRate(), 44100);
    EXPECT_EQ(device.outputChannels(), 2);
    EXPECT_GE(Mix_AllocateChannels(-1), SdlMixerDevice::initialChannels);
}

TEST_F(SdlMixerDeviceTest, RestartingUsesOneChannelAndStopCutsIt) {
    Voice v = device.createVoice();
    auto clip = toneOf(1.0);
    device.play(v, clip, 0.5f, 1.0f, true);
    device.play(v, clip, 0.5f, 1.0f, true);
    EXPECT_TRUE(device.isPlaying(v));
    EXPECT_EQ(Mix_Playing(-1), 1);  // one sound, not two layered
    EXPECT_EQ(Mix_Volume(v.slot, -1), MIX_MAX_VOLUME / 2);

    device.stop(v);
    EXPECT_FALSE(device.isPlaying(v));
    EXPECT_EQ(Mix_Playing(-1), 0);
}

TEST_F(SdlMixerDeviceTest, VoicesAreSeparateChannelsWithTheirOwnVolume) {
    Voice a = device.createVoice();
    Voice b = device.createVoice();
    EXPECT_NE(a.slot, b.slot);
    device.play(a, toneOf(1.0), 1.0f, 1.0f, true);
    device.play(b, toneOf(1.0), 0.25f, 2.0f, true);
    EXPECT_EQ(Mix_Playing(-1), 2);
    device.setMasterVolume(0.5f);
    EXPECT_EQ(Mix_Volume(a.slot, -1), 64);
    EXPECT_EQ(Mix_Volume(b.slot, -1), 16);
    device.releaseVoice(a);
    EXPECT_EQ(Mix_Playing(-1), 1);
    EXPECT_FALSE(device.isPlaying(a));
}

TEST_F(SdlMixerDeviceTest, AShortClipEndsByItselfAndALoopDoesNot) {
    Voice once = device.createVoice();
    Voice looped = device.createVoice();
    auto clip = toneOf(0.05);
    device.play(once, clip, 1.0f, 1.0f, false);
    device.play(looped, clip, 1.0f, 1.0f, true);
    EXPECT_TRUE(waitForSilence(device, once, 3000));
    EXPECT_TRUE(device.isPlaying(looped));
}

// Run as the first test of a process (as CTest does), these pause within SDL's first
// millisecond, when SDL_mixer's own pause mark would read as "not paused".
TEST_F(SdlMixerDeviceTest, PausedSoundsDoNotRunOut) {
    Voice v = device.createVoice();
    device.pauseAll();
    device.play(v, toneOf(0.05), 1.0f, 1.0f, false);  // started while in the background
    EXPECT_EQ(Mix_Paused(v.slot), 1);
    SDL_Delay(200);
    EXPECT_TRUE(device.isPlaying(v));
    device.resumeAll();
    EXPECT_TRUE(waitForSilence(device, v, 3000));
}

TEST_F(SdlMixerDeviceTest, ASoundingVoiceHoldsWhilePausedAndFinishesAfterResume) {
    Voice v = device.createVoice();
    device.play(v, toneOf(0.05), 1.0f, 1.0f, false);
    device.pauseAll();
    EXPECT_EQ(Mix_Paused(v.slot), 1);
    SDL_Delay(200);
    EXPECT_TRUE(device.isPlaying(v));
    device.resumeAll();
    EXPECT_EQ(Mix_Paused(v.slot), 0);
    EXPECT_TRUE(waitForSilence(device, v, 3000));
}

TEST_F(SdlMixerDeviceTest, PitchResamplesTheChunkLength) {
    auto clip = toneOf(1.0);
    struct Case {
        float pitch;
        double frames;
    };
    const Case cases[] = {{1.0f, 44100}, {2.0f, 22050}, {0.5f, 88200}, {3.0f, 14700}, {0.1f, 441000}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "pitch " << c.pitch);
        EXPECT_NEAR(static_cast<double>(device.chunkFrames(clip, c.pitch)), c.frames, 2.0);
    }
    EXPECT_EQ(device.cachedChunks(), std::size(cases));
}

TEST_F(SdlMixerDeviceTest, ChunksAreConvertedOncePerClipAndPitchStepAndDroppedWhenUnused) {
    auto clip = toneOf(0.2);
    Voice v = device.createVoice();
    device.play(v, clip, 1.0f, 1.5f, true);
    device.play(v, clip, 1.0f, 1.5f, true);
    device.play(v, clip, 1.0f, 1.501f, true);  // the same 0.01 step
    EXPECT_EQ(device.cachedChunks(), 1u);
    device.play(v, clip, 1.0f, 1.0f, true);
    EXPECT_EQ(device.cachedChunks(), 2u);

    // The clip's last owner lets go while it still sounds: the chunk stays until it is silent.
    std::weak_ptr<const AudioClip> watch = clip;
    clip.reset();
    device.tick(0.016);
    EXPECT_TRUE(device.isPlaying(v));
    EXPECT_EQ(device.cachedChunks(), 1u);  // the idle 1.5 chunk went at once
    device.stop(v);
    device.tick(0.016);
    EXPECT_EQ(device.cachedChunks(), 0u);
    EXPECT_TRUE(watch.expired());
}

std::shared_ptr<const AudioClip> countingClip(std::size_t loop) {
    return AudioClip::streamed("counting", loop, [loop] { return std::make_unique<CountingStream>(loop); });
}

// Everything the mixer puts out, as it puts it out.
struct Output {
    std::mutex mutex;
    std::vector<std::int16_t> samples;
    static void SDLCALL take(void* self, Uint8* stream, int bytes) {
        auto* out = static_cast<Output*>(self);
        const auto* s = reinterpret_cast<const std::int16_t*>(stream);
        const std::lock_guard lock(out->mutex);
        out->samples.insert(out->samples.end(), s, s + bytes / 2);
    }
};

TEST_F(SdlMixerDeviceTest, ALoopingStreamedClipPlaysItsStreamInOrderWithoutAConvertedCopy) {
    Output output;
    Voice v = device.createVoice();
    device.play(v, countingClip(30000), 1.0f, 1.0f, true);
    Mix_SetPostMix(&Output::take, &output);
    EXPECT_EQ(device.streamingVoices(), 1u);
    EXPECT_EQ(device.cachedChunks(), 0u);
    EXPECT_TRUE(device.isPlaying(v));
    for (int waited = 0; waited < 3000; waited += 5) {
        SDL_Delay(5);
        const std::lock_guard lock(output.mutex);
        if (output.samples.size() > 2 * 6000) break;  // past the ends of a few silent chunks below
    }
    Mix_SetPostMix(nullptr, nullptr);
    // The mixer's output is the stream at full volume, frame after frame, from the first on.
    const std::vector<std::int16_t>& out = output.samples;
    ASSERT_GT(out.size(), 2u * 6000);
    ASSERT_NE(out[0], 0);  // playing before the capture began
    const int first = out[0] - 1;
    std::size_t wrong = 0;
    for (std::size_t f = 0; f < out.size() / 2; ++f) {
        const int want = (first + static_cast<int>(f)) % 30000 + 1;
        wrong += out[2 * f] != want || out[2 * f + 1] != -want;
    }
    EXPECT_EQ(wrong, 0u);

    // Another clip on the voice, or a stop, ends the stream.
    device.play(v, toneOf(0.2), 1.0f, 1.0f, true);
    EXPECT_EQ(device.streamingVoices(), 0u);
    device.play(v, countingClip(100), 1.0f, 1.0f, true);
    EXPECT_EQ(device.streamingVoices(), 1u);
    device.stop(v);
    EXPECT_EQ(device.streamingVoices(), 0u);
    EXPECT_FALSE(device.isPlaying(v));
    // Played once or pitched, a streamed clip is converted as any other.
    const std::size_t chunks = device.cachedChunks();
    device.play(v, countingClip(100), 1.0f, 1.0f, false);
    device.play(v, countingClip(100), 1.0f, 2.0f, true);
    EXPECT_EQ(device.streamingVoices(), 0u);
    EXPECT_EQ(device.cachedChunks(), chunks + 2);
}

TEST_F(SdlMixerDeviceTest, MoreVoicesThanInitialChannelsGrowTheMixer) {
    std::vector<Voice> voices;
    for (int i = 0; i < SdlMixerDevice::initialChannels + 5; ++i) voices.push_back(device.createVoice());
    ASSERT_TRUE(voices.back().valid());
    EXPECT_GE(Mix_AllocateChannels(-1), SdlMixerDevice::initialChannels + 5);
    device.play(voices.back(), toneOf(0.5), 1.0f, 1.0f, true);
    EXPECT_TRUE(device.isPlaying(voices.back()));
}

TEST_F(SdlMixerDeviceTest, ASecondDeviceCannotTakeTheOutputAndTheSystemFallsBackToSilence) {
    SdlMixerDevice second;
    std::string reason;
    EXPECT_FALSE(second.open(reason));
    EXPECT_FALSE(second.createVoice().valid());
    EXPECT_FALSE(reason.empty());

    Engine engine;
    engine.log().setQuiet(true);
    {
        AudioSystem audio(engine, std::make_unique<SdlMixerDevice>());
        EXPECT_TRUE(audio.fellBack());
        EXPECT_EQ(audio.device().name(), "null");
        std::size_t errors = 0;
        for (const LogLine& line : engine.log().lines()) errors += line.level == LogLevel::Error ? 1 : 0;
        EXPECT_EQ(errors, 1u);
        auto& s = engine.world().create("s").addComponent<AudioSource>(toneOf(0.5));
        s.play();
        EXPECT_TRUE(s.isPlaying());
    }
    EXPECT_TRUE(device.isOpen());  // the failed attempt left the open output alone
    Voice v = device.createVoice();
    device.play(v, toneOf(0.5), 1.0f, 1.0f, true);
    EXPECT_TRUE(device.isPlaying(v));
}

TEST(SdlMixerDeviceSystem, OpenedAfterTheFirstFrameTheMixerTakesOverTheMusic) {
    Engine engine;
    AudioSystem audio(engine, std::make_unique<SdlMixerDevice>(), AudioSystem::Opening::AfterFirstFrame);
    auto& s = engine.world().create("music").addComponent<AudioSource>(toneOf(0.5), 0.5f, 1.0f, true);
    s.play();
    engine.frame(1.0f / 60.0f);
    EXPECT_EQ(audio.device().name(), "null");
    EXPECT_EQ(Mix_QuerySpec(nullptr, nullptr, nullptr), 0) << "the mixer is not open yet";
    engine.frame(1.0f / 60.0f);
    ASSERT_EQ(audio.device().name(), "SDL_mixer");
    EXPECT_FALSE(audio.fellBack());
    EXPECT_TRUE(s.isPlaying());
    EXPECT_EQ(Mix_Playing(-1), 1);
    EXPECT_EQ(Mix_Volume(s.voice().slot, -1), MIX_MAX_VOLUME / 2);
}

TEST(SdlMixerDeviceSystem, SourcesPlayThroughTheMixerAndStopWithTheirObject) {
    Engine engine;
    AudioSystem audio(engine, std::make_unique<SdlMixerDevice>());
    ASSERT_FALSE(audio.fellBack());
    auto& s = engine.world().create("music").addComponent<AudioSource>(toneOf(0.5), 0.8f, 1.0f, true);
    s.play();
    s.play();
    engine.frame(1.0f / 60.0f);
    EXPECT_TRUE(s.isPlaying());
    EXPECT_EQ(Mix_Playing(-1), 1);
    engine.world().destroy(s.object());
    engine.frame(1.0f / 60.0f);
    EXPECT_EQ(Mix_Playing(-1), 0);
    EXPECT_EQ(audio.device().voiceCount(), 0u);
}

}  // namespace
}  // namespace px
