// The audio output going away and coming back: sounds go on silently meanwhile, and when an
// output is there again every source plays through it, the music (a looping sound) going on from
// its start while finished one-shot sounds stay finished. Also when there was no output at start.
#include <gtest/gtest.h>

#include <memory>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/audio/NullAudioDevice.h"
#include "engine/core/Engine.h"
#include "tests/audio/PluggableDevice.h"

namespace px {
namespace {

using test::clipOf;
using test::PluggableDevice;

class OutputLossTest : public ::testing::Test {
protected:
    void start(bool present) {
        present_ = present;
        auto d = std::make_unique<PluggableDevice>(present_);
        card = d.get();
        audio = std::make_unique<AudioSystem>(engine, std::move(d));
        music = &engine.world().create("music").addComponent<AudioSource>(clipOf(2), 0.5f, 1.f, true);
        shot = &engine.world().create("shot").addComponent<AudioSource>(clipOf(0.1), 1.f, 1.f, false);
        engine.frame(1.f / 60);
    }
    void plug(bool present) { present_ = present; }
    std::size_t errors() {
        std::size_t n = 0;
        for (const LogLine& l : engine.log().lines()) n += l.level == LogLevel::Error;
        return n;
    }

    Engine engine;
    std::unique_ptr<AudioSystem> audio;
    PluggableDevice* card = nullptr;
    AudioSource* music = nullptr;
    AudioSource* shot = nullptr;
    bool present_ = true;
};

TEST_F(OutputLossTest, SoundsGoOnSilentlyAndTheMusicComesBackWithTheDevice) {
    start(true);
    music->play();
    shot->play();
    audio->setMasterVolume(0.8f);
    ASSERT_EQ(&audio->device(), card);

    plug(false);
    audio->outputLost();
    EXPECT_TRUE(audio->outputMissing());
    EXPECT_NE(&audio->device(), card);
    EXPECT_FALSE(card->isOpen());
    EXPECT_TRUE(music->isPlaying());  // on the silent stand-in
    EXPECT_EQ(errors(), 1u);
    audio->outputLost();  // a second report of the same loss changes nothing
    EXPECT_EQ(errors(), 1u);

    EXPECT_FALSE(audio->reopenOutput());                  // still nothing plugged in
    for (int i = 0; i < 30; ++i) engine.frame(1.f / 60);  // the shot ends meanwhile
    shot->play();
    plug(true);
    ASSERT_TRUE(audio->reopenOutput());
    EXPECT_FALSE(audio->outputMissing());
    ASSERT_EQ(&audio->device(), card);
    EXPECT_TRUE(music->isPlaying());
    EXPECT_TRUE(card->owns(music->voice()));
    EXPECT_FLOAT_EQ(card->volume(music->voice()), 0.5f);
    EXPECT_FLOAT_EQ(card->masterVolume(), 0.8f);
    EXPECT_FALSE(shot->isPlaying());  // a one-shot is not replayed late
    shot->play();
    EXPECT_TRUE(shot->isPlaying());
    EXPECT_EQ(errors(), 1u);
}

TEST_F(OutputLossTest, AnOutputThatAppearsAfterASilentStartIsUsed) {
    start(false);
    EXPECT_TRUE(audio->fellBack());
    EXPECT_TRUE(audio->outputMissing());
    music->play();
    plug(true);
    ASSERT_TRUE(audio->reopenOutput());
    EXPECT_FALSE(audio->fellBack());
    EXPECT_EQ(&audio->device(), card);
    EXPECT_TRUE(music->isPlaying());
}

TEST_F(OutputLossTest, APausedGameStaysPausedOnTheNewOutput) {
    start(true);
    music->play();
    audio->pause();
    audio->outputLost();
    ASSERT_TRUE(audio->reopenOutput());
    EXPECT_TRUE(audio->paused());
    audio->resume();
    EXPECT_TRUE(music->isPlaying());
}

}  // namespace
}  // namespace px
