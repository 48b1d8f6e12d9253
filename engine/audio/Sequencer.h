#pragma once
// Sequencer: renders a Tune into one seamless loop of stereo chiptune music. Each note is
// voiced by its instrument (square lead with a soft echo, thin square harmony, triangle bass,
// noise drums); tails ringing past the loop end wrap round to its start, so the clip repeats
// exactly like the music playing on forever, with no click at the seam.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/Synth.h"
#include "engine/audio/Tune.h"

namespace px {

class Sequencer {
public:
    // A sequencer voicing notes with `synth` (whose sample rate the clips get).
    explicit Sequencer(Synth synth = Synth());

    // One loop of `tune` (Tune::loopBeats() long at its tempo) as a stereo clip named `name`,
    // scaled so its largest sample is `peak`. Deterministic: noise seeds come from note order.
    std::shared_ptr<const AudioClip> render(const Tune& tune, std::string name, float peak = 0.6f) const;
    // The same loop as 16-bit samples at the synth's rate (the mixer's format): the very samples
    // render()'s converted, made a block at a time without holding the float mix.
    std::shared_ptr<const AudioClip> renderPcm16(const Tune& tune, std::string name, float peak = 0.6f) const;
    // The same 16-bit loop as a streamed clip, made as it plays (LoopStream): finding its level
    // makes the loop once here, keeping nothing; each playing then makes its samples again.
    std::shared_ptr<const AudioClip> stream(const Tune& tune, std::string name, float peak = 0.6f) const;

    // Where a note's sound lands in a loop: a side (0 left, 1 right), the loop frame of its
    // first sample and its gain; each side once, and again for the lead's echo.
    struct Placement {
        int side;
        std::size_t at;
        float gain;
    };
    // The placements of note in a loop of loopFrames frames, in the order the mix sums them.
    std::vector<Placement> placements(const Note& note, double secondsPerBeat, std::size_t loopFrames) const;
    // Frames in one loop of tune (at least 1).
    std::size_t loopFrames(const Tune& tune) const;

    // The mono sound of one note, from its start to the end of its release tail, before pan and
    // gain; drums ignore pitch and length. noiseSeed feeds the drums' noise.
    std::vector<float> voice(const Note& note, double secondsPerBeat, std::uint64_t noiseSeed) const;
    // The number of frames voice() gives for note, without making it.
    std::size_t voiceFrames(const Note& note, double secondsPerBeat) const;

    // Level of an instrument in the mix and its stereo position (-1 left .. 1 right).
    static float level(Instrument instrument);
    static float pan(Instrument instrument);

private:
    // render()'s interleaved stereo samples.
    std::vector<float> mix(const Tune& tune, float peak) const;
    std::vector<float> pitched(const Note& note, double gateSeconds) const;
    std::vector<float> drum(Instrument instrument, std::uint64_t noiseSeed) const;

    Synth synth_;
};

}  // namespace px
