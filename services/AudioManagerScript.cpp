/*
 * Gives each authored sound its own audio source and plays or stops it by name according to the
 * saved sound setting. The first manager to awake registers itself in the engine's state and is
 * kept across scene loads; a later one only marks itself as a duplicate and is destroyed.
 */
#include "services/AudioManagerScript.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/Engine.h"
#include "engine/store/SavedStore.h"
#include "interface/SavedKeys.h"

namespace {
struct Instance {
    px::ComponentRef<AudioManagerScript> live;
};
}  // namespace

px::ComponentRef<AudioManagerScript>& AudioManagerScript::instance(px::Engine& engine) {
    return engine.state<Instance>().live;
}

void AudioManagerScript::awake() {
    auto& one = instance(engine());
    if (AudioManagerScript* live = one.get(); live && live != this) {
        // Destruction may not take effect before start() is called, and this flag keeps the
        // duplicate from touching the music.
        duplicate_ = true;
        world().destroy(object());
        return;
    }
    one = this;
    object().setKeepAcrossLoads(true);
    for (Sounds& s : sound) {
        s.audioSource = &object().addComponent<px::AudioSource>(s.clip, s.volume, s.pitch, s.loop);
        if (s.late) s.audioSource->setLateClip(s.late);
    }
}

int AudioManagerScript::readSetting() const {
    px::SavedStore* store = engine().find<px::SavedStore>();
    return store ? keys::get(*store, keys::SoundOff_pref) : keys::SoundOff_pref.def;
}

void AudioManagerScript::start() {
    if (duplicate_) return;
    soundoff = readSetting();
    backgroundMusicPlay();
}

void AudioManagerScript::update() {
    // Only refreshes the public field; sounds already playing are not stopped by a change of the
    // setting.
    soundoff = readSetting();
}

void AudioManagerScript::backgroundMusicPlay() {
    if (soundoff == 1) playSound("BackgroundMusic");
}

void AudioManagerScript::playSound(const std::string& soundName) {
    // Read again so that a setting changed earlier in the same frame already counts.
    soundoff = readSetting();
    Sounds* entry = nullptr;
    // With duplicate names the first entry in authored order wins.
    for (Sounds& s : sound)
        if (s.name == soundName) {
            entry = &s;
            break;
        }
    if (soundoff == 1) {
        // An unknown name is reported only while sound is on; with sound off it is passed over
        // silently.
        if (!entry) {
            log().error("Sound clip " + soundName + " not found");
            return;
        }
        if (entry->audioSource) entry->audioSource->play();
    } else if (entry && entry->audioSource) {
        entry->audioSource->stop();
    }
}
