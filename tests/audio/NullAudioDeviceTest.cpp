// The voice table shared by every back end, exercised on the null device: stale handles,
// closing, clamping, looping playheads, pause and the fallback when a back end cannot open.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/audio/NullAudioDevice.h"

namespace px {
namespace {

// Drives a null device by hand with short constant clips: the fixture's tests take voices from it,
// play clips on them, move time on with tick() where time matters, and read back per-voice state
// and running totals. Time passes for a voice only through those ticks, so playheads and ends can
// be worked out exactly. The last test goes through AudioSystem and engine frames instead, with a
// device whose output refuses to open.
std::shared_ptr<const AudioClip> clipOf(double seconds) {
    auto frames = static_cast<std::size_t>(seconds * AudioClip::standardSampleRate);
    return AudioClip::create("tone", std::vector<float>(frames, 0.1f));
}

// gtest builds a new fixture object for each test, so totals, slots and generations start afresh
// and exact counts can be expected.
class NullAudioDeviceTest : public ::testing::Test {
protected:
    // A fatal failure in SetUp makes gtest skip the test body, so no test goes on with a device
    // that did not open.
    void SetUp() override { ASSERT_TRUE(device.open(error)); }
    NullAudioDevice device;
    std::string error;
};

TEST_F(NullAudioDeviceTest, AReleasedHandleNeverSteersTheSlotsNextOwner) {
    Voice old = device.createVoice();
    device.releaseVoice(old);
    Voice fresh = device.createVoice();
    ASSERT_EQ(fresh.slot, old.slot);  // the slot is reused...
    ASSERT_NE(fresh, old);            // ...under a new generation

    device.play(fresh, clipOf(1.0), 1.0f, 1.0f, true);
    // These calls name the slot that fresh now holds. A device that compared slots alone would
    // silence fresh, set its volume to 0, free it, or start a second clip on it; the generation
    // must match too.
    device.stop(old);
    device.setVolume(old, 0.0f);
    device.releaseVoice(old);
    device.play(old, clipOf(1.0), 1.0f, 1.0f, false);
    EXPECT_TRUE(device.isPlaying(fresh));
    EXPECT_FALSE(device.isPlaying(old));
    EXPECT_FLOAT_EQ(device.volume(fresh), 1.0f);
    EXPECT_EQ(device.totals().starts, 1);
    EXPECT_EQ(device.voiceCount(), 1u);
}

TEST_F(NullAudioDeviceTest, ClosingStopsEverythingAndStalesEveryHandle) {
    Voice a = device.createVoice();
    Voice b = device.createVoice();
    device.play(a, clipOf(1.0), 1.0f, 1.0f, true);
    // Only a was playing, so closing counts one stop although two voices were handed out.
    device.close();
    EXPECT_FALSE(device.isOpen());
    EXPECT_EQ(device.playingCount(), 0);
    EXPECT_EQ(device.totals().stops, 1);
    EXPECT_FALSE(device.createVoice().valid());  // a closed device hands out nothing

    // Opening again must not bring the old handles back to life, even though their slots are free
    // to be used once more.
    ASSERT_TRUE(device.open(error));
    EXPECT_FALSE(device.owns(a));
    EXPECT_FALSE(device.owns(b));
    EXPECT_EQ(device.voiceCount(), 0u);
}

TEST_F(NullAudioDeviceTest, PitchAndVolumeAreClampedIntoTheirRanges) {
    struct Case {
        float volume, pitch;
        float heardVolume, heardPitch;
    };
    // NaN compares false with everything, so it needs an answer of its own: silence for volume,
    // normal speed for pitch. A pitch of -2 ends at the lower limit of 0.1, as there is no playing
    // backwards.
    const Case cases[] = {
        {0.5f, 1.0f, 0.5f, 1.0f}, {2.0f, 5.0f, 1.0f, 3.0f},    {-1.0f, 0.0f, 0.0f, 0.1f},
        {NAN, NAN, 0.0f, 1.0f},   {0.25f, -2.0f, 0.25f, 0.1f},
    };
    Voice v = device.createVoice();
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "volume " << c.volume << " pitch " << c.pitch);
        device.play(v, clipOf(1.0), c.volume, c.pitch, false);
        EXPECT_FLOAT_EQ(device.state(v)->volume, c.heardVolume);
        EXPECT_FLOAT_EQ(device.state(v)->pitch, c.heardPitch);
    }
}

TEST_F(NullAudioDeviceTest, PlayheadWrapsWhileLoopingAndStandsStillWhilePaused) {
    Voice v = device.createVoice();
    device.play(v, clipOf(0.5), 1.0f, 2.0f, true);
    device.tick(0.6);  // 1.2 clip seconds: the clip came round twice
    EXPECT_NEAR(device.playhead(v), 0.2, 1e-9);
    device.pauseAll();
    device.tick(10.0);
    EXPECT_NEAR(device.playhead(v), 0.2, 1e-9);
    EXPECT_TRUE(device.isPlaying(v));
    device.resumeAll();
    // 0.05 s at pitch 2 adds 0.1 clip seconds, 0.2 to 0.3; the ten seconds ticked while paused add
    // nothing.
    device.tick(0.05);
    EXPECT_NEAR(device.playhead(v), 0.3, 1e-9);
}

TEST_F(NullAudioDeviceTest, AMissingOrEmptyClipStopsTheVoice) {
    Voice v = device.createVoice();
    device.play(v, clipOf(1.0), 1.0f, 1.0f, true);
    device.play(v, nullptr, 1.0f, 1.0f, true);
    EXPECT_FALSE(device.isPlaying(v));
    // The voice has to sound again here, or the empty clip would have nothing to cut and the total
    // would stay at one stop.
    device.play(v, clipOf(1.0), 1.0f, 1.0f, true);
    device.play(v, AudioClip::create("empty", {}), 1.0f, 1.0f, true);
    EXPECT_FALSE(device.isPlaying(v));
    EXPECT_EQ(device.totals().stops, 2);
}

TEST_F(NullAudioDeviceTest, NaturalEndsAreCountedApartFromStops) {
    Voice v = device.createVoice();
    device.play(v, clipOf(0.1), 1.0f, 1.0f, false);
    // Just short of the 0.1 s clip; the next tick brings the time to 0.1001 s, past its end.
    device.tick(0.0999);
    EXPECT_TRUE(device.isPlaying(v));
    device.tick(0.0002);
    EXPECT_FALSE(device.isPlaying(v));
    EXPECT_EQ(device.state(v)->counts.ends, 1);
    EXPECT_EQ(device.state(v)->counts.stops, 0);
    EXPECT_EQ(device.state(v)->clip->name(), "tone");  // what played last is still known
}

// A back end that refuses to open, as a machine without a sound card does.
class UnopenableDevice : public NullAudioDevice {
public:
    std::string_view name() const override { return "unopenable"; }

protected:
    bool openOutput(std::string& error) override {
        error = "no output";
        return false;
    }
};

TEST(AudioSystemFallback, ABackEndThatCannotOpenIsReplacedBySilenceAfterOneError) {
    Engine engine;
    engine.log().setQuiet(true);
    auto system = std::make_unique<AudioSystem>(engine, std::make_unique<UnopenableDevice>());
    EXPECT_TRUE(system->fellBack());
    EXPECT_EQ(system->device().name(), "null");
    EXPECT_EQ(engine.log().count(LogLevel::Error,
                                 "audio: unopenable could not open (no output); running without sound"),
              1u);

    auto clip = clipOf(0.5);
    auto& s = engine.world().create("s").addComponent<AudioSource>(clip);
    s.play();
    EXPECT_TRUE(s.isPlaying());  // the game carries on with honest silent state
    // 31 frames are about 0.517 s, one frame more than the 0.5 s clip, so rounding in the summed
    // frame times cannot leave it playing.
    for (int i = 0; i < 31; ++i) engine.frame(1.0f / 60.0f);
    EXPECT_FALSE(s.isPlaying());
    system.reset();
}

}  // namespace
}  // namespace px
