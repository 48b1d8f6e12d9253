#pragma once
// AudioSystem: the engine's audio service. It owns the mixer back end, hands each live audio
// source a voice of its own and takes it back, advances the back end's clock each frame with
// real time, and pauses every sound while the application is in the background. A back end
// that cannot open is replaced by the null device after one logged error, so the game runs on
// in silence. The same happens when the output goes away while playing (headphones unplugged):
// the chosen back end is kept on standby and reopened when an output appears again, and every
// source gets a voice on it again, looping sounds (music) going on from their start.
//
// The chosen back end may also open late, after the first frame (AfterFirstFrame): loading a
// mixer library and reaching the sound server would hold up the first picture. Until then sounds
// go to a null device, and at the start of the second frame the back end opens and takes them
// over as when an output comes back (looping sounds from their start, volumes, master volume and
// pause carried over); when it cannot open, the usual fallback follows. The rule counts frames,
// not pictures, so it holds the same with and without a display.
//
// Registers itself with the engine as a service and a system when made; destroy it before the
// engine (sources still live then simply lose their voices).

#include <memory>
#include <string>
#include <vector>

#include "engine/audio/AudioDevice.h"
#include "engine/core/Engine.h"

namespace px {

class AudioSource;

class AudioSystem : public System {
public:
    // When the chosen back end opens.
    enum class Opening {
        AtOnce,           // as the system is made
        AfterFirstFrame,  // at the start of the second frame, the first played on a null device
    };

    // Opens device (falling back to a NullAudioDevice when it cannot open), now or after the
    // first frame, and registers with the engine.
    AudioSystem(Engine& engine, std::unique_ptr<AudioDevice> device, Opening opening = Opening::AtOnce);
    ~AudioSystem() override;
    AudioSystem(const AudioSystem&) = delete;
    AudioSystem& operator=(const AudioSystem&) = delete;

    // The engine's audio system, or nullptr when none was made.
    static AudioSystem* of(Engine& engine);

    // The back end in use (the fallback null device if the chosen one could not open).
    AudioDevice& device() { return *device_; }
    const AudioDevice& device() const { return *device_; }
    // True when the chosen back end could not open and sounds go to the null device.
    bool fellBack() const { return fellBack_; }
    // The output device went away: sounds go on silently on the null device (one log line).
    void outputLost();
    // Tries to open the chosen back end again while it is on standby; true when sounds go to it
    // again (one log line).
    bool reopenOutput();
    // True while the chosen back end waits for an output (sounds go to the null device).
    bool outputMissing() const { return standby_ != nullptr; }
    // True while the chosen back end waits for the second frame to open (AfterFirstFrame).
    bool openingLater() const { return later_ != nullptr; }

    // Freezes every sound (the application went to the background).
    void pause();
    // Lets every sound go on from where it was.
    void resume();
    bool paused() const { return device_->paused(); }
    // Scales every sound's volume; clamped to [0, 1].
    void setMasterVolume(float volume) { device_->setMasterVolume(volume); }
    float masterVolume() const { return device_->masterVolume(); }

    // Number of sources holding a voice.
    std::size_t sourceCount() const { return sources_.size(); }

    // Advances the back end by the real time of the frame that begins, before any update can
    // start a sound, so a sound started in a frame is first aged by the following frame; opens
    // a back end left for after the first frame.
    void beginFrame() override;

private:
    friend class AudioSource;
    // Gives source a voice and records it; an invalid voice (logged once) when none is left.
    Voice attach(AudioSource& source);
    // Stops and releases the source's voice.
    void detach(AudioSource& source);
    // Gives every source a voice on next, restarting the looping sounds that play now, and makes
    // next the device in use; the previous one is closed and returned.
    std::unique_ptr<AudioDevice> switchTo(std::unique_ptr<AudioDevice> next);
    // Opens the back end left for later and moves the sounds to it, or falls back.
    void openLater();
    // The chosen back end could not open: logs it and keeps it on standby behind the null device.
    void fallBack(std::unique_ptr<AudioDevice> chosen, const std::string& error);

    Engine& engine_;
    std::unique_ptr<AudioDevice> device_;
    std::unique_ptr<AudioDevice> standby_;  // the chosen back end while it has no output
    std::unique_ptr<AudioDevice> later_;    // the chosen back end until it opens after the first frame
    int framesBegun_ = 0;                   // frames begun while later_ waits
    std::vector<AudioSource*> sources_;
    bool fellBack_ = false;
    bool reportedExhaustion_ = false;
};

}  // namespace px
