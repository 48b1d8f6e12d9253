// The ready-made game sounds: lengths, levels, click-free edges, determinism, and the music loop.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "content/ArcadeSounds.h"
#include "engine/audio/Sequencer.h"
#include "engine/audio/sdl/Resample.h"

namespace px {
namespace {

struct SoundCase {
    const char* name;
    std::shared_ptr<const AudioClip> (*make)();
    double minSeconds, maxSeconds;
    float peak;
};

const SoundCase sounds[] = {
    {"bullet_fire", makeBulletFire, 0.07, 0.09, 0.35f},
    {"ball_explosion", makeBallExplosion, 0.4, 0.6, 0.75f},
    {"coin_pickup", makeCoinPickup, 0.15, 0.4, 0.4f},
    {"button_click", makeButtonClick, 0.015, 0.06, 0.3f},
    {"level_up", makeLevelUp, 0.3, 0.8, 0.45f},
    {"game_over", makeGameOver, 1.0, 2.5, 0.5f},
    {"jackpot", makeJackpot, 1.2, 2.0, 0.5f},
};

float largestStep(const std::vector<float>& s, std::size_t from, std::size_t to) {
    float best = 0;
    for (std::size_t i = std::max<std::size_t>(from, 1); i < to; ++i)
        best = std::max(best, std::abs(s[i] - s[i - 1]));
    return best;
}

TEST(ArcadeSounds, EffectsAreShortMonoAndStartAndEndInSilence) {
    for (const auto& c : sounds) {
        SCOPED_TRACE(c.name);
        auto clip = c.make();
        const auto& s = clip->samples();
        EXPECT_EQ(clip->name(), c.name);
        EXPECT_EQ(clip->channels(), 1);
        EXPECT_EQ(clip->sampleRate(), AudioClip::standardSampleRate);
        EXPECT_GE(clip->seconds(), c.minSeconds);
        EXPECT_LE(clip->seconds(), c.maxSeconds);
        for (float v : s) ASSERT_TRUE(std::isfinite(v));
        EXPECT_NEAR(clip->peak(), c.peak, 1e-4f);
        EXPECT_LT(std::abs(s.front()), 1e-3f);
        EXPECT_LT(std::abs(s.back()), 1e-3f);
        // Soft edges: nothing leaps in the first quarter millisecond or the last 5 ms.
        EXPECT_LT(largestStep(s, 0, 11), 0.1f);
        EXPECT_LT(largestStep(s, s.size() - 220, s.size()), 0.01f);
        EXPECT_EQ(c.make()->samples(), s);  // the same samples every time
    }
}

TEST(ArcadeSounds, SoundsStartedEarlyAreTheSameAsSoundsMadeOnTheSpot) {
    // Started at start-up, each maker's next call hands over the early clip; the one after makes
    // it afresh. Both must hold the very same samples, and starting twice changes nothing.
    const SoundCase* early[] = {&sounds[0], &sounds[1], &sounds[6]};
    startArcadeSounds();
    startArcadeSounds();
    for (const SoundCase* c : early) {
        SCOPED_TRACE(c->name);
        const auto handed = c->make();
        const auto fresh = c->make();
        ASSERT_NE(handed, nullptr);
        EXPECT_NE(handed, fresh) << "the early clip is handed over once";
        EXPECT_EQ(handed->name(), c->name);
        EXPECT_EQ(handed->samples(), fresh->samples());
    }
}

TEST(ArcadeSounds, BulletFireStaysSmoothEnoughToRepeatRapidly) {
    auto clip = makeBulletFire();
    const auto& s = clip->samples();
    EXPECT_LT(largestStep(s, 0, s.size()), 0.25f);
    // A soft attack: still well under the peak 1 ms in, loudest after 2 ms.
    float firstMillisecond = 0;
    for (std::size_t i = 0; i < 44; ++i) firstMillisecond = std::max(firstMillisecond, std::abs(s[i]));
    EXPECT_LT(firstMillisecond, 0.5f * clip->peak());
    auto loudest =
        std::max_element(s.begin(), s.end(), [](float a, float b) { return std::abs(a) < std::abs(b); });
    EXPECT_GT(loudest - s.begin(), 88);
    // Its energy sits in the first half: a "pew", not a drone.
    double early = 0, late = 0;
    for (std::size_t i = 0; i < s.size(); ++i) (i < s.size() / 2 ? early : late) += double(s[i]) * s[i];
    EXPECT_GT(early, 4 * late);
}

class BackgroundMusic : public testing::Test {
protected:
    static void SetUpTestSuite() { music = makeBackgroundMusic(); }
    static void TearDownTestSuite() { music.reset(); }
    static std::shared_ptr<const AudioClip> music;
};
std::shared_ptr<const AudioClip> BackgroundMusic::music;

TEST_F(BackgroundMusic, IsAStereoLoopWithHeadroom) {
    EXPECT_EQ(music->channels(), 2);
    EXPECT_GE(music->seconds(), 16.0);
    EXPECT_LE(music->seconds(), 32.0);
    EXPECT_NEAR(music->peak(), 0.6f, 1e-4f);
    double sum = 0;
    for (float v : music->samples()) {
        ASSERT_TRUE(std::isfinite(v));
        sum += double(v) * v;
    }
    double rms = std::sqrt(sum / double(music->samples().size()));
    EXPECT_GT(rms, 0.08);  // full music, not a few blips
    EXPECT_LT(rms, 0.4);
}

TEST_F(BackgroundMusic, JoinsItsStartWithoutAClick) {
    const auto& s = music->samples();
    std::size_t frames = music->frames();
    for (int channel = 0; channel < 2; ++channel) {
        auto at = [&](std::size_t frame) { return s[frame * 2 + channel]; };
        float seam = std::abs(at(0) - at(frames - 1));
        std::vector<float> steps;  // every step of the loop, to see what is typical
        for (std::size_t i = 1; i < frames; ++i) steps.push_back(std::abs(at(i) - at(i - 1)));
        std::nth_element(steps.begin(), steps.begin() + steps.size() * 99 / 100, steps.end());
        float typicalSteep = steps[steps.size() * 99 / 100];
        EXPECT_LT(seam, 0.05f) << "channel " << channel;
        EXPECT_LE(seam, typicalSteep) << "channel " << channel;
    }
}

// Streamed in the mixer's format: the very samples the mixer used to convert the float mix to.
TEST_F(BackgroundMusic, StreamsTheMixersSixteenBitSamples) {
    const std::shared_ptr<const AudioClip> mixed = Sequencer().render(backgroundTune(), "mix", 0.6f);
    EXPECT_TRUE(music->streamed());
    ASSERT_EQ(music->pcm16().size(), 2 * music->frames());
    EXPECT_EQ(music->sampleRate(), AudioClip::standardSampleRate);
    EXPECT_TRUE(music->pcm16() == resampleToPcm16(*mixed, 1.0, AudioClip::standardSampleRate, 2));
}

TEST_F(BackgroundMusic, IsTheSameEveryRun) {
    EXPECT_EQ(makeBackgroundMusic()->samples(), music->samples());
}

}  // namespace
}  // namespace px
