/*
 * Produces a tune's loop block by block in two stages. plan lays out where each note sounds, then
 * mixes the whole loop once to find the scale and final gain; streams share that finished plan
 * read-only. When read runs out of samples, nextBlock has mixBlock sum the notes into block_ and
 * converts the result into pcm_. After the last block the stream returns to block 0, so it has no
 * end.
 */
#include "engine/audio/LoopStream.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <stdexcept>

namespace px {

namespace {

// The saturation that rounds off the rare stacked peaks, as Synth::softClip applies it.
constexpr float drive = 1.4f;
// Samples this close to the mix's peak are the only ones that can be the loudest after the clip.
constexpr float nearPeak = 0.999f;

// With a mix peak of 2, unit is 0.5 and the peak sample becomes tanh(1.4), about 0.885.
float clipped(const LoopStream::Plan& plan, float v) {
    return std::tanh(drive * (plan.scaled ? v * plan.unit : v));
}

}  // namespace

std::shared_ptr<const LoopStream::Plan> LoopStream::plan(const Sequencer& sequencer, const Tune& tune,
                                                         float peak) {
    auto plan = std::make_shared<Plan>(Plan{sequencer, tune});
    plan->secondsPerBeat = tune.secondsPerBeat();
    plan->loopFrames = sequencer.loopFrames(tune);
    // Rounded up so a partial block counts: 10000 frames make 3 blocks of up to 4096, the last
    // holding 1808.
    plan->blocks = (plan->loopFrames + blockFrames - 1) / blockFrames;
    const std::size_t loop = plan->loopFrames, blocks = plan->blocks;
    plan->voices.resize(tune.notes.size());
    for (std::size_t n = 0; n < tune.notes.size(); ++n) {
        Voice& v = plan->voices[n];
        v.frames = sequencer.voiceFrames(tune.notes[n], plan->secondsPerBeat);
        v.places = sequencer.placements(tune.notes[n], plan->secondsPerBeat, loop);
        // Starts past the last block, so a note with no frames or no placements matches no block
        // in mixBlock.
        v.firstBlock = blocks;
        for (const Sequencer::Placement& place : v.places) {
            if (v.frames == 0) continue;
            // In a loop of 10000, a sound of 3000 frames placed at 9000 covers 9000 to 9999 and
            // then 0 to 1999. One first/last pair cannot describe blocks 2 and 0 alone, so the
            // range becomes all blocks, and mixBlock skips those without overlap.
            const bool wraps = place.at + v.frames > loop;
            v.firstBlock = std::min(v.firstBlock, wraps ? 0 : place.at / blockFrames);
            v.lastBlock = std::max(v.lastBlock, wraps ? blocks - 1 : (place.at + v.frames - 1) / blockFrames);
        }
    }

    // The mix's peak, and the samples near it: the loudest after the clip is one of them (the
    // clip is monotonic, give or take its last bit, which only near-equal samples can swap).
    float mixPeak = 0;
    std::vector<float> loudest;
    // The pass reads the plan before its levels are known; this works because mixBlock uses only
    // the layout, not unit or finalGain.
    LoopStream pass(plan);
    for (std::size_t b = 0; b < blocks; ++b) {
        const std::size_t count = std::min(blockFrames, loop - b * blockFrames);
        pass.mixBlock(b, count);
        for (std::size_t i = 0; i < 2 * count; ++i) {
            const float s = pass.block_[i], a = std::abs(s);
            // Written as a negated test so that NaN is skipped as well.
            if (!(a >= nearPeak * mixPeak)) continue;
            mixPeak = std::max(mixPeak, a);
            if (std::find(loudest.begin(), loudest.end(), s) == loudest.end()) loudest.push_back(s);
            // Candidates go out of date as mixPeak rises, but are pruned only past 64 entries,
            // hence the same test again after the pass.
            if (loudest.size() > 64)
                std::erase_if(loudest, [&](float c) { return std::abs(c) < nearPeak * mixPeak; });
        }
    }
    plan->scaled = mixPeak > 0;
    plan->unit = plan->scaled ? 1.f / mixPeak : 1.f;
    for (float s : loudest)
        if (std::abs(s) >= nearPeak * mixPeak)
            plan->clipPeak = std::max(plan->clipPeak, std::abs(clipped(*plan, s)));
    // For an asked peak of 0.8 and a clipPeak of 0.885 the gain is about 0.904.
    plan->finalGain = plan->clipPeak > 0 ? peak / plan->clipPeak : 1.f;
    return plan;
}

LoopStream::LoopStream(std::shared_ptr<const Plan> plan)
    : plan_(std::move(plan)), sounds_(plan_->voices.size()), block_(2 * blockFrames), pcm_(2 * blockFrames) {}

void LoopStream::mixBlock(std::size_t b, std::size_t count) {
    const Plan& plan = *plan_;
    const std::size_t loop = plan.loopFrames, b0 = b * blockFrames;
    std::fill(block_.begin(), block_.end(), 0.f);
    for (std::size_t n = 0; n < plan.voices.size(); ++n) {
        const Voice& v = plan.voices[n];
        if (v.firstBlock > b || v.lastBlock < b) continue;
        std::vector<float>& sound = sounds_[n];
        // A voice is synthesised at the first block that needs it and kept until its last, then
        // made anew on the next time round the loop.
        if (sound.empty()) {
            sound =
                plan.sequencer.voice(plan.tune.notes[n], plan.secondsPerBeat, n + 1);  // seeds count from 1
            // The mixing below indexes the sound by v.frames, so a shorter one would be read past
            // its end.
            if (sound.size() != v.frames) throw std::logic_error("LoopStream: voice length");
        }
        // For the sound at 9000 with 3000 frames in a loop of 10000, block 0 finds nothing at wrap
        // 0; at wrap 10000 it takes 10000 to 12000, adding sound frames 1000 to 2999 to block
        // frames 0 to 1999.
        for (const Sequencer::Placement& place : v.places)
            // The sound's frames k land on (at + k) % loop: pass w covers [b0, b0 + count) + w * loop.
            for (std::size_t wrap = b0; wrap < place.at + v.frames; wrap += loop) {
                const std::size_t from = std::max(place.at, wrap);
                const std::size_t to = std::min(place.at + v.frames, wrap + count);
                if (from >= to) continue;
                float* into = block_.data() + 2 * (from - wrap) + static_cast<std::size_t>(place.side);
                for (std::size_t k = from; k < to; ++k, into += 2) *into += place.gain * sound[k - place.at];
            }
        // Swapping with an empty vector frees the memory, which clear() would keep.
        if (v.lastBlock == b) std::vector<float>().swap(sound);
    }
}

void LoopStream::nextBlock() {
    const Plan& plan = *plan_;
    const std::size_t b = next_;
    count_ = std::min(blockFrames, plan.loopFrames - b * blockFrames);
    at_ = 0;
    next_ = b + 1 == plan.blocks ? 0 : b + 1;
    mixBlock(b, count_);
    for (std::size_t i = 0; i < 2 * count_; ++i) {
        const float c = clipped(plan, block_[i]);
        const float v = plan.clipPeak > 0 ? c * plan.finalGain : c;
        // NaN has no meaningful integer value, so it becomes silence; the clamp keeps the product
        // within plus or minus 32767, which fits 16 bits.
        pcm_[i] =
            std::isnan(v) ? 0 : static_cast<std::int16_t>(std::lround(std::clamp(v, -1.f, 1.f) * 32767.f));
    }
}

void LoopStream::read(std::int16_t* out, std::size_t frames) {
    while (frames > 0) {
        // Both start at 0, so the first read makes block 0. A request larger than what is left is
        // served in pieces across blocks.
        if (at_ == count_) nextBlock();
        const std::size_t n = std::min(frames, count_ - at_);
        std::memcpy(out, pcm_.data() + 2 * at_, 2 * n * sizeof(std::int16_t));
        out += 2 * n;
        at_ += n;
        frames -= n;
    }
}

}  // namespace px
