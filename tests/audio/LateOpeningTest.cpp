// The back end opened after the first frame (AudioSystem::Opening::AfterFirstFrame): nothing
// opens before the second frame begins, then the sounds of the first frame move over to it (the
// music with its volume, the master volume, the pause), and a back end that cannot open leaves
// the game on the null device with the back end on standby, as at a silent start.
#include <gtest/gtest.h>

#include <future>
#include <memory>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/audio/LateClip.h"
#include "engine/audio/NullAudioDevice.h"
#include "engine/core/Engine.h"
#include "tests/audio/PluggableDevice.h"

namespace px {
namespace {

constexpr float frameDelta = 1.0f / 60.0f;

using test::clipOf;
using test::PluggableDevice;

class LateOpeningTest : public ::testing::Test {
protected:
    void start(bool present) {
        present_ = present;
        engine.log().setQuiet(true);
        auto d = std::make_unique<PluggableDevice>(present_, "card");
        card = d.get();
        audio = std::make_unique<AudioSystem>(engine, std::move(d), AudioSystem::Opening::AfterFirstFrame);
        music = &engine.world().create("music").addComponent<AudioSource>(clipOf(2), 0.5f, 1.f, true);
        shot = &engine.world().create("shot").addComponent<AudioSource>(clipOf(0.1), 1.f, 1.f, false);
    }
    void run(int frames) {
        for (int i = 0; i < frames; ++i) engine.frame(frameDelta);
    }
    std::size_t count(LogLevel level) {
        std::size_t n = 0;
        for (const LogLine& l : engine.log().lines()) n += l.level == level;
        return n;
    }

    Engine engine;
    std::unique_ptr<AudioSystem> audio;  // destroyed before the engine
    PluggableDevice* card = nullptr;
    AudioSource* music = nullptr;
    AudioSource* shot = nullptr;
    bool present_ = true;
};

TEST_F(LateOpeningTest, TheBackEndOpensAtTheSecondFrameAndTheMusicOfTheFirstGoesOnThere) {
    start(true);
    EXPECT_TRUE(audio->openingLater());
    EXPECT_FALSE(audio->outputMissing());  // nothing to retry meanwhile
    EXPECT_FALSE(audio->fellBack());
    // The first frame starts the music and a one-shot, as the home scene does.
    music->play();
    shot->play();
    audio->setMasterVolume(0.8f);
    run(1);
    EXPECT_EQ(card->opens, 0);
    EXPECT_NE(&audio->device(), card);
    EXPECT_TRUE(music->isPlaying());  // on the null stand-in
    // Neither a device event nor a retry opens it before its frame.
    audio->outputLost();
    EXPECT_FALSE(audio->reopenOutput());
    EXPECT_EQ(card->opens, 0);

    run(1);
    EXPECT_EQ(card->opens, 1);
    EXPECT_FALSE(audio->openingLater());
    ASSERT_EQ(&audio->device(), card);
    EXPECT_TRUE(card->isOpen());
    EXPECT_TRUE(music->isPlaying());
    EXPECT_TRUE(card->owns(music->voice()));
    const NullAudioDevice::VoiceState* playing = card->state(music->voice());
    ASSERT_NE(playing, nullptr);
    EXPECT_TRUE(playing->loop);
    EXPECT_FLOAT_EQ(card->volume(music->voice()), 0.5f);
    EXPECT_FLOAT_EQ(playing->volume, 0.5f * 0.8f);
    EXPECT_FLOAT_EQ(card->masterVolume(), 0.8f);
    EXPECT_FALSE(shot->isPlaying());  // a one-shot is not replayed late
    EXPECT_EQ(card->totals().starts, 1);
    EXPECT_EQ(count(LogLevel::Error), 0u);
    EXPECT_EQ(engine.log().count(LogLevel::Info, "audio: card open"), 1u);

    // From then on the sources play on the back end itself, and it is not opened again.
    music->setVolume(0.25f);
    EXPECT_FLOAT_EQ(card->state(music->voice())->volume, 0.25f * 0.8f);
    shot->play();
    EXPECT_TRUE(card->isPlaying(shot->voice()));
    run(120);
    EXPECT_EQ(card->opens, 1);
    EXPECT_TRUE(music->isPlaying());
}

TEST_F(LateOpeningTest, AMutedOrPausedStartStaysSoOnTheBackEnd) {
    start(true);
    music->play();
    music->stop();  // the sound setting is off: the manager stops what it asked for
    audio->pause();
    run(2);
    ASSERT_EQ(&audio->device(), card);
    EXPECT_TRUE(audio->paused());
    EXPECT_FALSE(music->isPlaying());
    EXPECT_EQ(card->totals().starts, 0);
    audio->resume();
    music->play();
    EXPECT_TRUE(card->isPlaying(music->voice()));
}

TEST_F(LateOpeningTest, AClipStillBeingMadeStartsOnTheBackEndOnceReady) {
    start(true);
    std::promise<void> release;
    std::shared_future<void> go = release.get_future().share();
    auto late = LateClip::start([go] {
        go.wait();
        return clipOf(2);
    });
    music->setClip(nullptr);
    music->setLateClip(late);
    music->play();
    run(2);
    ASSERT_EQ(&audio->device(), card);
    EXPECT_TRUE(music->isPlaying());  // still waiting for its clip
    EXPECT_EQ(card->totals().starts, 0);
    release.set_value();
    late->wait();
    run(1);
    EXPECT_TRUE(card->isPlaying(music->voice()));
    EXPECT_FLOAT_EQ(card->volume(music->voice()), 0.5f);
}

TEST_F(LateOpeningTest, ABackEndThatCannotOpenLeavesTheGameSilentWithItOnStandby) {
    start(false);
    music->play();
    run(2);
    EXPECT_EQ(card->opens, 1);
    EXPECT_FALSE(audio->openingLater());
    EXPECT_TRUE(audio->fellBack());
    EXPECT_TRUE(audio->outputMissing());
    EXPECT_EQ(audio->device().name(), "null");
    EXPECT_TRUE(music->isPlaying());  // honest silent state goes on
    EXPECT_EQ(
        engine.log().count(LogLevel::Error, "audio: card could not open (no device); running without sound"),
        1u);
    run(10);
    EXPECT_EQ(card->opens, 1);  // tried once; retries are the platform's, as after a loss

    present_ = true;
    ASSERT_TRUE(audio->reopenOutput());
    EXPECT_EQ(&audio->device(), card);
    EXPECT_FALSE(audio->fellBack());
    EXPECT_TRUE(card->isPlaying(music->voice()));
    EXPECT_EQ(count(LogLevel::Error), 1u);
}

}  // namespace
}  // namespace px
