// The one audio manager: across scene loads, restarting sounds, the sound setting.
#include <gtest/gtest.h>

#include "engine/audio/AudioSource.h"
#include "interface/SavedKeys.h"
#include "interface/SceneNames.h"
#include "services/AudioManagerScript.h"
#include "tests/support/GameFixture.h"

namespace {

// Every test asks for the manager and its entries again through these helpers rather than keeping
// its own, and drives sound only by loading scenes, changing the stored sound setting or calling
// playSound.
class AudioManagerTest : public GameFixture {
protected:
    AudioManagerScript& manager() {
        // Throwing on a missing manager ends the test with a message instead of dereferencing
        // null.
        AudioManagerScript* m = AudioManagerScript::instance(engine).get();
        if (!m) throw std::runtime_error("no audio manager");
        return *m;
    }
    // Returns a reference into the manager's own list, so a test sees the live audio source and
    // not a copy of the entry.
    Sounds& entry(const std::string& name) {
        for (Sounds& s : manager().sound)
            if (s.name == name) return s;
        throw std::runtime_error("no sound " + name);
    }
};

TEST_F(AudioManagerTest, OneManagerLivesAcrossLoadsAndTheMusicPlaysOn) {
    load(scenes::HomeScene);
    AudioManagerScript* first = &manager();
    ASSERT_TRUE(entry("BackgroundMusic").audioSource->isPlaying()) << "music starts on a fresh install";
    // The start counter is compared as well as isPlaying, because music that was stopped and
    // started again would also report that it is playing.
    const int startsBefore = audio().totals().starts;
    load(scenes::PlayScene);
    step();
    EXPECT_EQ(&manager(), first);
    EXPECT_EQ(world().findObjectsOfType<AudioManagerScript>().size(), 1u) << "the newcomer removed itself";
    EXPECT_TRUE(entry("BackgroundMusic").audioSource->isPlaying());
    EXPECT_EQ(audio().totals().starts, startsBefore) << "the music was not restarted";
}

TEST_F(AudioManagerTest, ShotsRestartRatherThanOverlapAndTheSettingIsReadEachTime) {
    load(scenes::HomeScene);
    Sounds& shot = entry("BulletFire");
    manager().playSound("BulletFire");
    step();
    manager().playSound("BulletFire");
    // The first request starts the voice and the second restarts that same voice, so one restart
    // is counted for two requests.
    EXPECT_EQ(audio().state(shot.audioSource->voice())->counts.restarts, 1);
    EXPECT_TRUE(shot.audioSource->isPlaying());
    keys::set(store(), keys::SoundOff_pref, 0);
    manager().playSound("BulletFire");
    EXPECT_FALSE(shot.audioSource->isPlaying()) << "with sound off a request silences the entry";
    // The music has been playing since the load; asking for it while the setting is 0 stops it.
    manager().playSound("BackgroundMusic");
    EXPECT_FALSE(entry("BackgroundMusic").audioSource->isPlaying());
    keys::set(store(), keys::SoundOff_pref, 1);
    manager().playSound("BackgroundMusic");
    EXPECT_TRUE(entry("BackgroundMusic").audioSource->isPlaying());
}

TEST_F(AudioManagerTest, UnknownNamesLogOnlyWhileSoundIsOn) {
    load(scenes::HomeScene);
    manager().playSound("Trumpet");
    EXPECT_EQ(engine.log().count(px::LogLevel::Error, "Sound clip Trumpet not found"), 1u);
    keys::set(store(), keys::SoundOff_pref, 0);
    manager().playSound("Trumpet");
    // The count is still 1 because the second request came with sound off and logged nothing.
    EXPECT_EQ(engine.log().count(px::LogLevel::Error, "Sound clip Trumpet not found"), 1u);
}

TEST_F(AudioManagerTest, SoundOffAtStartKeepsTheMusicSilent) {
    // Set before the load, since the music starts while the home scene comes up.
    keys::set(store(), keys::SoundOff_pref, 0);
    load(scenes::HomeScene);
    step();
    EXPECT_FALSE(entry("BackgroundMusic").audioSource->isPlaying());
}

}  // namespace
