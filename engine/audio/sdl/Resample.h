#pragma once
// Conversion of a clip into the mixer's sample layout: signed 16-bit frames at the output
// rate and channel count, with the pitch applied by resampling (linear interpolation), so a
// pitch of 2 gives half as many frames, sounding an octave higher in half the time.

#include <cstdint>
#include <vector>

namespace px {

class AudioClip;

// The clip's samples played `pitch` times as fast, as interleaved 16-bit frames at outputRate
// with outputChannels channels (mono is copied to every side, stereo is averaged for mono).
// The result lasts the clip's length divided by pitch, to within one output frame. Samples
// are clamped to [-1, 1] (NaN gives silence). An empty clip, or a pitch, rate or channel count
// that is not positive, gives no samples.
std::vector<std::int16_t> resampleToPcm16(const AudioClip& clip, double pitch, int outputRate,
                                          int outputChannels);

}  // namespace px
