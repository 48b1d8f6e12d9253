#pragma once
// LoopStream: a tune's loop made as it plays, a block of frames at a time, as 16-bit stereo
// samples: each block sums the notes sounding in it in note order (so every sum is the one the
// whole float mix makes), then scales, clips and converts it as Sequencer::render's loop is.
// Only the block and the voices sounding around it are held, never the whole loop. A Plan,
// shared by every stream of one tune, holds where each note lands and the loop's level, found
// by making the loop once, keeping nothing.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/Sequencer.h"

namespace px {

class LoopStream : public SampleStream {
public:
    // Frames made at a time.
    static constexpr std::size_t blockFrames = 1 << 12;

    struct Voice {
        std::size_t frames = 0;                     // of the note's sound
        std::vector<Sequencer::Placement> places;   // where it lands in the loop
        std::size_t firstBlock = 0, lastBlock = 0;  // the blocks it sounds in (all for a wrapping tail)
    };
    struct Plan {
        Sequencer sequencer;
        Tune tune;
        double secondsPerBeat = 0;
        std::size_t loopFrames = 1, blocks = 1;
        std::vector<Voice> voices;  // one per note
        float unit = 1;             // scales the mix to its peak (1 for a silent mix)
        bool scaled = false;        // the mix has a peak to scale to
        float clipPeak = 0;         // the loudest sample after the clip
        float finalGain = 1;        // brings clipPeak to the asked peak
    };
    // The plan of `tune`'s loop scaled so its largest sample is `peak`. Makes the loop once.
    static std::shared_ptr<const Plan> plan(const Sequencer& sequencer, const Tune& tune, float peak);

    // A stream of the plan's loop from its first frame.
    explicit LoopStream(std::shared_ptr<const Plan> plan);
    void read(std::int16_t* out, std::size_t frames) override;

private:
    // Sums the block b (`count` frames) into block_, in note order.
    void mixBlock(std::size_t b, std::size_t count);
    // Makes the next block's 16-bit samples.
    void nextBlock();

    std::shared_ptr<const Plan> plan_;
    std::vector<std::vector<float>> sounds_;  // the voices sounding in the blocks being made
    std::vector<float> block_;                // the float mix of one block, interleaved
    std::vector<std::int16_t> pcm_;           // the block made, interleaved
    std::size_t next_ = 0;                    // the block made next
    std::size_t at_ = 0, count_ = 0;          // frames of pcm_ read, and made
};

}  // namespace px
