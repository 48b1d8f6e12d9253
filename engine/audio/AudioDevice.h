#pragma once
// AudioDevice: the mixer back end that audio sources play through. A device hands out voices;
// a voice plays one clip at a time, so starting a voice that still sounds cuts its previous
// sound and starts again from the beginning. This base class keeps the voice table (handles
// with generations, so a released handle reads as stale instead of steering someone else's
// sound), per-voice and master volume and the pause state; back ends implement the slot
// operations below.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace px {

class AudioClip;

// A handle to one voice of a device. Default-constructed handles are invalid.
struct Voice {
    int slot = -1;
    std::uint32_t generation = 0;
    // True for a handle that was handed out (it may have been released since).
    bool valid() const { return slot >= 0; }
    friend bool operator==(const Voice&, const Voice&) = default;
};

class AudioDevice {
public:
    // The lowest and highest pitch a voice accepts; other values are clamped.
    static constexpr float minPitch = 0.1f;
    static constexpr float maxPitch = 3.0f;

    AudioDevice() = default;
    virtual ~AudioDevice() = default;
    AudioDevice(const AudioDevice&) = delete;
    AudioDevice& operator=(const AudioDevice&) = delete;

    // A short name of the back end for logs ("null", "SDL_mixer").
    virtual std::string_view name() const = 0;

    // Opens the output. False, with the reason in `error`, when no output can be used; the
    // device then stays closed and hands out no voices. Opening an open device is a no-op.
    bool open(std::string& error);
    // Stops every sound and closes the output; every voice handle goes stale.
    void close();
    bool isOpen() const { return open_; }

    // A fresh silent voice, or an invalid handle when the device is closed or out of voices.
    Voice createVoice();
    // Stops the voice and gives it back; the handle goes stale. Stale handles are ignored.
    void releaseVoice(Voice voice);
    // True for a handle of this device that has not been released.
    bool owns(Voice voice) const;
    // Voices handed out and not yet released.
    std::size_t voiceCount() const { return live_; }

    // Plays clip on the voice from its first frame, cutting whatever the voice was playing.
    // volume in [0, 1] and pitch in [minPitch, maxPitch] (a playback-rate factor: 2 plays an
    // octave higher in half the time) are clamped; loop repeats the clip until stopped. A null
    // clip stops the voice.
    void play(Voice voice, const std::shared_ptr<const AudioClip>& clip, float volume, float pitch,
              bool loop);
    // Cuts the voice's sound at once.
    void stop(Voice voice);
    // True while the voice is sounding (a paused device still counts its sounds as playing).
    bool isPlaying(Voice voice) const;
    // Changes the volume of the voice in [0, 1], also while it sounds.
    void setVolume(Voice voice, float volume);
    // The voice's volume in [0, 1] (0 for a stale handle).
    float volume(Voice voice) const;

    // Freezes every voice where it is (the application went to the background).
    void pauseAll();
    // Lets paused voices go on from where they were.
    void resumeAll();
    bool paused() const { return paused_; }

    // Scales every voice's volume; clamped to [0, 1].
    void setMasterVolume(float volume);
    float masterVolume() const { return master_; }

    // Advances the device by `seconds` of real time; called once a frame by the audio system.
    virtual void tick(double seconds) { (void)seconds; }

protected:
    // Opens the output; false with a reason when impossible.
    virtual bool openOutput(std::string& error) = 0;
    // Closes the output after every slot has been stopped.
    virtual void closeOutput() = 0;
    // Makes slot index `slot` usable (slots are added in order 0, 1, 2...); false when the back
    // end cannot have that many voices.
    virtual bool addSlot(int slot) = 0;
    // The slot is handed out as a fresh voice (silent already).
    virtual void slotTaken(int slot) { (void)slot; }
    // Starts clip on the slot from its beginning, cutting what it played. volume is the
    // effective volume (voice × master) and pitch is already clamped.
    virtual void startSlot(int slot, const std::shared_ptr<const AudioClip>& clip, float volume, float pitch,
                           bool loop) = 0;
    // Cuts the slot's sound.
    virtual void stopSlot(int slot) = 0;
    // Whether the slot is sounding.
    virtual bool slotPlaying(int slot) const = 0;
    // Applies an effective volume (voice × master) to the slot.
    virtual void applyVolume(int slot, float volume) = 0;
    // Freezes or unfreezes every slot.
    virtual void pauseOutput() = 0;
    virtual void resumeOutput() = 0;

    // Number of slots made so far.
    int slotCount() const { return static_cast<int>(slots_.size()); }

private:
    struct Slot {
        std::uint32_t generation = 1;
        bool inUse = false;
        float volume = 1;
    };
    const Slot* find(Voice voice) const;
    Slot* find(Voice voice);

    std::vector<Slot> slots_;
    std::size_t live_ = 0;
    float master_ = 1;
    bool open_ = false;
    bool paused_ = false;
};

}  // namespace px
