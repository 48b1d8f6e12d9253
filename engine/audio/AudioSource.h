#pragma once
// AudioSource: a component that plays one clip at a time. While it is live (enabled on an
// active object in the world) it owns one voice of the audio system, so playing it again while
// it still sounds restarts the clip instead of layering a second copy. When it stops being live
// (disabled, hidden or destroyed) its sound is cut and the voice given back; a source on an
// object kept across scene loads therefore plays on through a load. Clones copy the settings
// (clip, volume, pitch, loop) and get a voice of their own. A source may be given a LateClip
// (music still being synthesised): asked to play before the clip is ready, it starts it when
// it is, the audio system looking at the start of each frame.

#include <memory>

#include "engine/audio/AudioDevice.h"
#include "engine/audio/LateClip.h"
#include "engine/core/Component.h"

namespace px {

class AudioClip;
class AudioSystem;

class AudioSource : public ComponentOf<AudioSource> {
public:
    AudioSource() = default;
    // A source set up to play clip; volume in [0, 1], pitch in [0.1, 3] (both clamped).
    explicit AudioSource(std::shared_ptr<const AudioClip> clip, float volume = 1, float pitch = 1,
                         bool loop = false);
    // Copies the settings, not the voice or what is playing.
    AudioSource(const AudioSource& other);
    ~AudioSource() override;

    const std::shared_ptr<const AudioClip>& clip() const { return clip_; }
    // The clip the next play() starts; what sounds now goes on until then.
    void setClip(std::shared_ptr<const AudioClip> clip) { clip_ = std::move(clip); }
    // A clip still being made, played once it is ready (the clip set above, if any, first).
    void setLateClip(std::shared_ptr<LateClip> late) { late_ = std::move(late); }
    float volume() const { return volume_; }
    // Volume in [0, 1] (clamped); a sound playing now follows at once.
    void setVolume(float volume);
    float pitch() const { return pitch_; }
    // Playback-rate factor in [0.1, 3] (clamped); takes effect at the next play().
    void setPitch(float pitch);
    bool loop() const { return loop_; }
    // Whether the clip repeats until stopped; takes effect at the next play().
    void setLoop(bool loop) { loop_ = loop; }

    // Starts the clip from its beginning, cutting this source's sound if it still plays.
    // Nothing happens without a clip, while the source is not live or without an audio system.
    void play();
    // Cuts this source's sound at once.
    void stop();
    // True while this source's sound is playing, or waits for its late clip to start.
    bool isPlaying() const;
    // The voice owned while live (invalid otherwise).
    Voice voice() const { return voice_; }

protected:
    void onEnable() override;
    void onDisable() override;

private:
    friend class AudioSystem;
    // Takes a voice from the engine's audio system, when there is one and none is held.
    void acquireVoice();
    // Starts the late clip if it is ready now.
    void playIfReady();

    std::shared_ptr<const AudioClip> clip_;
    std::shared_ptr<LateClip> late_;
    bool playWhenReady_ = false;  // asked to play before the late clip was ready
    float volume_ = 1;
    float pitch_ = 1;
    bool loop_ = false;
    AudioSystem* system_ = nullptr;  // the system the voice came from, while one is held
    Voice voice_;
};

}  // namespace px
