#pragma once
// AudioManagerScript: the one place that plays the game's sounds. One manager lives for the
// whole run and survives every scene load; a later one removes itself at once.

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/SceneObject.h"

namespace px {
class AudioClip;
class AudioSource;
class Engine;
class LateClip;
}  // namespace px

// One named sound of the manager's authored list.
struct Sounds {
    std::string name;  // compared exactly
    std::shared_ptr<const px::AudioClip> clip;
    float volume = 1;  // 0..1
    float pitch = 1;   // 0.1..3
    bool loop = false;
    px::AudioSource* audioSource = nullptr;  // made by the manager, never authored
    std::shared_ptr<px::LateClip> late;      // a clip still being made (music), when clip is empty
};

class AudioManagerScript : public px::BehaviourOf<AudioManagerScript> {
public:
    std::vector<Sounds> sound;  // the authored list, in order
    int soundoff = 1;           // last read "SoundOff_pref": 1 sound on
    // The one live manager of this engine's application; empty until the first is created.
    static px::ComponentRef<AudioManagerScript>& instance(px::Engine& engine);

    void awake() override;
    void start() override;
    void update() override;

    // Plays the named entry from its start when sound is on; stops it when sound is off.
    void playSound(const std::string& soundName);
    // Asks for "BackgroundMusic" when the sound setting is on.
    void backgroundMusicPlay();

private:
    bool duplicate_ = false;
    int readSetting() const;
};
