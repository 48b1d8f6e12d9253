// AudioSource on the audio system with the null device: restart instead of overlap, stop,
// clip lengths and pitch, voices following the object's life (destroy, hide, clone, scene
// loads), pause, volume, running out of voices, and clips still being made when played.
#include <gtest/gtest.h>

#include <future>
#include <memory>
#include <stdexcept>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/audio/LateClip.h"
#include "engine/audio/NullAudioDevice.h"
#include "engine/core/Engine.h"

namespace px {
namespace {

constexpr float frameDelta = 1.0f / 60.0f;

// A mono clip of a quiet constant tone lasting `seconds`.
std::shared_ptr<const AudioClip> clipOf(double seconds) {
    auto frames = static_cast<std::size_t>(seconds * AudioClip::standardSampleRate);
    return AudioClip::create("tone", std::vector<float>(frames, 0.25f));
}

class AudioSourceTest : public ::testing::Test {
protected:
    AudioSourceTest() { makeSystem(std::make_unique<NullAudioDevice>()); }

    void makeSystem(std::unique_ptr<NullAudioDevice> d) {
        device = d.get();
        audio = std::make_unique<AudioSystem>(engine, std::move(d));
    }
    void run(int frames) {
        for (int i = 0; i < frames; ++i) engine.frame(frameDelta);
    }
    AudioSource& sourceOn(const std::string& name, std::shared_ptr<const AudioClip> clip, bool loop = false,
                          float pitch = 1) {
        return engine.world().create(name).addComponent<AudioSource>(std::move(clip), 1.0f, pitch, loop);
    }

    Engine engine;
    std::unique_ptr<AudioSystem> audio;  // destroyed before the engine
    NullAudioDevice* device = nullptr;
};

TEST_F(AudioSourceTest, PlayingAgainRestartsTheSameVoiceInsteadOfLayering) {
    AudioSource& shot = sourceOn("gun", clipOf(0.5));
    shot.play();
    run(10);
    Voice first = shot.voice();
    shot.play();

    EXPECT_EQ(shot.voice(), first);
    EXPECT_EQ(device->totals().starts, 2);
    EXPECT_EQ(device->totals().restarts, 1);
    EXPECT_EQ(device->playingCount(), 1);
    EXPECT_DOUBLE_EQ(device->elapsed(first), 0.0);  // from the beginning again
    // The restarted sound lasts its full length from the second start.
    run(29);
    EXPECT_TRUE(shot.isPlaying());
    run(1);
    EXPECT_FALSE(shot.isPlaying());
}

TEST_F(AudioSourceTest, StopCutsASoundStillPlaying) {
    AudioSource& music = sourceOn("music", clipOf(1.0), true);
    music.play();
    run(5);
    ASSERT_TRUE(music.isPlaying());
    music.stop();
    EXPECT_FALSE(music.isPlaying());
    EXPECT_EQ(device->totals().stops, 1);
    EXPECT_EQ(device->playingCount(), 0);
    music.stop();  // stopping silence counts nothing
    EXPECT_EQ(device->totals().stops, 1);
    // Playing after a stop starts afresh, not as a restart.
    music.play();
    EXPECT_TRUE(music.isPlaying());
    EXPECT_EQ(device->totals().restarts, 0);
}

// A sound lasts its clip's length divided by its pitch; looping sounds never end by themselves.
TEST_F(AudioSourceTest, SoundsLastTheirLengthOverPitch) {
    struct Case {
        double clipSeconds;
        float pitch;
        bool loop;
        int lastSoundingFrame;  // frames after play() that still sound; -1: keeps sounding
    };
    const Case cases[] = {
        {0.5, 1.0f, false, 29},   // 0.5 s = 30 frames
        {0.5, 2.0f, false, 14},   // twice as fast: 15 frames
        {0.25, 0.5f, false, 29},  // half as fast: 30 frames
        {0.1, 1.0f, true, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << c.clipSeconds << " s at pitch " << c.pitch << (c.loop ? " looping" : ""));
        AudioSource& s = sourceOn("s", clipOf(c.clipSeconds), c.loop, c.pitch);
        s.play();
        if (c.lastSoundingFrame < 0) {
            run(120);
            EXPECT_TRUE(s.isPlaying());
            EXPECT_LT(device->playhead(s.voice()), c.clipSeconds);  // wrapped around
        } else {
            run(c.lastSoundingFrame);
            EXPECT_TRUE(s.isPlaying());
            run(1);
            EXPECT_FALSE(s.isPlaying());
        }
        s.stop();
    }
}

TEST_F(AudioSourceTest, DestroyedObjectStopsItsSoundAndGivesItsVoiceBack) {
    AudioSource& music = sourceOn("music", clipOf(1.0), true);
    music.play();
    Voice voice = music.voice();
    ASSERT_TRUE(device->owns(voice));
    EXPECT_EQ(audio->sourceCount(), 1u);

    engine.world().destroy(music.object());
    run(1);

    EXPECT_EQ(device->playingCount(), 0);
    EXPECT_EQ(device->totals().stops, 1);
    EXPECT_FALSE(device->owns(voice));
    EXPECT_EQ(device->voiceCount(), 0u);
    EXPECT_EQ(audio->sourceCount(), 0u);
}

TEST_F(AudioSourceTest, HidingAnObjectCutsItsSoundAndShowingItGetsAFreshVoice) {
    AudioSource& music = sourceOn("music", clipOf(1.0), true);
    music.play();
    Voice before = music.voice();
    music.object().setActive(false);
    EXPECT_FALSE(music.isPlaying());
    EXPECT_FALSE(device->owns(before));
    music.play();  // not live: nothing happens
    EXPECT_EQ(device->playingCount(), 0);

    music.object().setActive(true);
    EXPECT_TRUE(device->owns(music.voice()));
    EXPECT_NE(music.voice(), before);  // same slot maybe, never the same handle
    EXPECT_FALSE(music.isPlaying());   // showing does not start the sound by itself
    music.setEnabled(false);
    EXPECT_FALSE(music.voice().valid());
    EXPECT_EQ(device->voiceCount(), 0u);
}

TEST_F(AudioSourceTest, ClonesCopyTheSettingsAndGetVoicesOfTheirOwn) {
    auto clip = clipOf(0.5);
    SceneObject& prototype = engine.world().createTemplate("shot");
    AudioSource& original = prototype.addComponent<AudioSource>(clip, 0.4f, 1.5f, true);
    EXPECT_FALSE(original.voice().valid());  // templates are never live

    auto* a = engine.world().clone(prototype, {}).getComponent<AudioSource>();
    auto* b = engine.world().clone(prototype, {}).getComponent<AudioSource>();
    ASSERT_TRUE(a && b);
    EXPECT_EQ(a->clip(), clip);
    EXPECT_FLOAT_EQ(a->volume(), 0.4f);
    EXPECT_FLOAT_EQ(a->pitch(), 1.5f);
    EXPECT_TRUE(a->loop());
    ASSERT_TRUE(device->owns(a->voice()) && device->owns(b->voice()));
    EXPECT_NE(a->voice(), b->voice());

    a->play();
    run(3);
    b->play();
    EXPECT_EQ(device->playingCount(), 2);  // two objects, two sounds
    EXPECT_EQ(device->totals().restarts, 0);
    EXPECT_FLOAT_EQ(device->state(b->voice())->pitch, 1.5f);
    // A clone of a live, playing object gets its own silent voice.
    auto* c = engine.world().clone(a->object(), {}).getComponent<AudioSource>();
    EXPECT_NE(c->voice(), a->voice());
    EXPECT_FALSE(c->isPlaying());
}

TEST_F(AudioSourceTest, SourcesKeptAcrossLoadsPlayOnWhileTheSceneIsReplaced) {
    engine.scenes().add(0, "First", [](Engine&) {});
    engine.scenes().add(1, "Second", [](Engine&) {});
    AudioSource& music = sourceOn("music", clipOf(1.0), true);
    music.object().setKeepAcrossLoads(true);
    AudioSource& shot = sourceOn("shot", clipOf(1.0), true);
    music.play();
    shot.play();
    Voice musicVoice = music.voice();
    run(10);

    engine.scenes().load("Second");
    run(1);

    EXPECT_TRUE(music.isPlaying());
    EXPECT_EQ(music.voice(), musicVoice);
    EXPECT_EQ(device->totals().starts, 2);  // never restarted by the load
    EXPECT_EQ(device->playingCount(), 1);   // the scene's own source went with it
    EXPECT_GT(device->elapsed(musicVoice), 10 * frameDelta);
}

TEST_F(AudioSourceTest, PauseFreezesSoundsAndResumeLetsThemFinish) {
    AudioSource& s = sourceOn("s", clipOf(0.5));
    s.play();
    run(20);
    audio->pause();
    double heard = device->elapsed(s.voice());
    run(100);
    EXPECT_TRUE(s.isPlaying());
    EXPECT_DOUBLE_EQ(device->elapsed(s.voice()), heard);
    audio->resume();
    run(9);
    EXPECT_TRUE(s.isPlaying());
    run(1);
    EXPECT_FALSE(s.isPlaying());
}

TEST_F(AudioSourceTest, VolumeFollowsAtOnceAndSettingsAreClamped) {
    AudioSource& s = sourceOn("s", clipOf(1.0), true);
    s.play();
    s.setVolume(0.3f);
    EXPECT_FLOAT_EQ(device->state(s.voice())->volume, 0.3f);
    audio->setMasterVolume(0.5f);
    EXPECT_FLOAT_EQ(device->state(s.voice())->volume, 0.15f);

    s.setVolume(2.0f);
    EXPECT_FLOAT_EQ(s.volume(), 1.0f);
    s.setVolume(-1.0f);
    EXPECT_FLOAT_EQ(s.volume(), 0.0f);
    s.setPitch(10.0f);
    EXPECT_FLOAT_EQ(s.pitch(), 3.0f);
    s.setPitch(0.0f);
    EXPECT_FLOAT_EQ(s.pitch(), 0.1f);
    // A new pitch waits for the next play.
    EXPECT_FLOAT_EQ(device->state(s.voice())->pitch, 1.0f);
    s.play();
    EXPECT_FLOAT_EQ(device->state(s.voice())->pitch, 0.1f);
}

TEST_F(AudioSourceTest, WithoutAClipPlayDoesNothing) {
    AudioSource& s = sourceOn("s", nullptr);
    s.play();
    EXPECT_FALSE(s.isPlaying());
    EXPECT_EQ(device->totals().starts, 0);
}

TEST_F(AudioSourceTest, RunningOutOfVoicesIsLoggedOnceAndHealsWhenOneIsFree) {
    audio.reset();
    makeSystem(std::make_unique<NullAudioDevice>(2));
    auto clip = clipOf(1.0);
    AudioSource& a = sourceOn("a", clip);
    sourceOn("b", clip);
    AudioSource& c = sourceOn("c", clip);
    AudioSource& d = sourceOn("d", clip);
    EXPECT_FALSE(c.voice().valid());
    c.play();
    d.play();
    EXPECT_FALSE(c.isPlaying());
    EXPECT_EQ(engine.log().count(LogLevel::Error, "audio: no voice left for the source on c"), 1u);
    EXPECT_EQ(engine.log().count(LogLevel::Error, "audio: no voice left for the source on d"), 0u);

    engine.world().destroy(a.object());
    run(1);
    c.play();  // takes the freed voice on demand
    EXPECT_TRUE(c.isPlaying());
}

TEST_F(AudioSourceTest, SourcesOutliveTheirSystemAndFindALaterOne) {
    AudioSource& s = sourceOn("s", clipOf(1.0), true);
    s.play();
    audio.reset();  // sources lose their voices, nothing dangles
    EXPECT_FALSE(s.isPlaying());
    EXPECT_EQ(AudioSystem::of(engine), nullptr);
    s.play();
    EXPECT_FALSE(s.isPlaying());

    makeSystem(std::make_unique<NullAudioDevice>());
    EXPECT_EQ(AudioSystem::of(engine), audio.get());
    s.play();
    EXPECT_TRUE(s.isPlaying());
    EXPECT_EQ(audio->sourceCount(), 1u);
}

}  // namespace
}  // namespace px

namespace px {
namespace {

// A clip made on a worker thread that finishes only when the test lets it.
struct HeldClip {
    std::promise<void> release;
    std::shared_ptr<LateClip> late;
    HeldClip() {
        std::shared_future<void> go = release.get_future().share();
        late = LateClip::start([go] {
            go.wait();
            return clipOf(1.0);
        });
    }
    void finish() {
        release.set_value();
        late->wait();
    }
};

TEST_F(AudioSourceTest, LateClipStartsWhenReadyUnlessStoppedMeanwhile) {
    HeldClip music, other;
    AudioSource& asked = sourceOn("music", nullptr, true);
    asked.setLateClip(music.late);
    asked.play();
    run(3);
    EXPECT_EQ(device->totals().starts, 0) << "nothing to play yet, and nothing waits for it";
    EXPECT_TRUE(asked.isPlaying()) << "asked to play: it plays as soon as it can";
    music.finish();
    run(1);
    EXPECT_EQ(device->totals().starts, 1);
    EXPECT_TRUE(asked.isPlaying());

    AudioSource& stopped = sourceOn("quiet", nullptr, true);
    stopped.setLateClip(other.late);
    stopped.play();
    stopped.stop();  // the sound was turned off before the music was ready
    other.finish();
    run(2);
    EXPECT_EQ(device->totals().starts, 1);
    EXPECT_FALSE(stopped.isPlaying());
    stopped.play();  // ready now: plays at once
    EXPECT_EQ(device->totals().starts, 2);
}

TEST(LateClip, AFailedMakerGivesNoClipRatherThanAnError) {
    auto late = LateClip::start([]() -> std::shared_ptr<const AudioClip> { throw std::runtime_error("no"); });
    EXPECT_EQ(late->wait(), nullptr);
    EXPECT_EQ(late->ready(), nullptr);
}

}  // namespace
}  // namespace px
