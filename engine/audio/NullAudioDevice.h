#pragma once
// NullAudioDevice: a mixer that makes no sound but keeps honest state, for tests and headless
// runs. Each voice remembers what it plays and since when on the device's own clock, which
// tick() advances with real time (never while paused); a clip that does not loop ends after
// its length divided by its pitch. Starts, restarts, stops and natural ends are counted per
// voice and for the whole device.

#include <memory>
#include <vector>

#include "engine/audio/AudioDevice.h"

namespace px {

class NullAudioDevice : public AudioDevice {
public:
    // How often sounds began and finished.
    struct Counts {
        int starts = 0;    // every play of a clip
        int restarts = 0;  // plays that cut a sound still playing on the same voice
        int stops = 0;     // stops and releases that cut a sound still playing
        int ends = 0;      // non-looping sounds that reached their end
    };

    // What one voice is doing.
    struct VoiceState {
        std::shared_ptr<const AudioClip> clip;  // the clip last started (kept after it ends)
        float volume = 0;                       // effective volume (voice × master)
        float pitch = 1;
        bool loop = false;
        bool playing = false;
        double startedAt = 0;  // device clock at the last start, in seconds
        Counts counts;         // since the voice was handed out
    };

    // A device that can hand out at most maxVoices voices at once.
    explicit NullAudioDevice(int maxVoices = 256) : maxVoices_(maxVoices) {}

    std::string_view name() const override { return "null"; }
    // Advances the clock by seconds (ignored while paused or when not positive) and ends the
    // sounds that ran out.
    void tick(double seconds) override;

    // Seconds the device has run unpaused since it was made.
    double now() const { return now_; }
    // The voice's state, or nullptr for a stale handle.
    const VoiceState* state(Voice voice) const;
    // Seconds of device time since the voice's last start; 0 when it is silent.
    double elapsed(Voice voice) const;
    // Position in the voice's clip in clip seconds (elapsed × pitch, wrapped when looping).
    double playhead(Voice voice) const;
    // Number of voices sounding now.
    int playingCount() const;
    // Totals over every voice since the device was made.
    const Counts& totals() const { return totals_; }

protected:
    bool openOutput(std::string& error) override;
    void closeOutput() override {}
    bool addSlot(int slot) override;
    void slotTaken(int slot) override;
    void startSlot(int slot, const std::shared_ptr<const AudioClip>& clip, float volume, float pitch,
                   bool loop) override;
    void stopSlot(int slot) override;
    bool slotPlaying(int slot) const override;
    void applyVolume(int slot, float volume) override;
    void pauseOutput() override {}
    void resumeOutput() override {}

private:
    // Seconds of device time the state's sound lasts (infinite when looping).
    static double duration(const VoiceState& s);
    VoiceState& at(int slot) { return slots_[static_cast<std::size_t>(slot)]; }
    const VoiceState& at(int slot) const { return slots_[static_cast<std::size_t>(slot)]; }

    std::vector<VoiceState> slots_;
    Counts totals_;
    double now_ = 0;
    int maxVoices_;
};

}  // namespace px
