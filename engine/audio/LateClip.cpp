/*
 * Runs the maker on its own thread and shares its result through a future, which ready() polls and
 * wait() blocks on.
 */
#include "engine/audio/LateClip.h"

#include <chrono>

#include "engine/audio/AudioClip.h"

namespace px {

std::shared_ptr<LateClip> LateClip::start(std::function<std::shared_ptr<const AudioClip>()> make) {
    std::shared_ptr<LateClip> late(new LateClip);
    late->clip_ =
        std::async(std::launch::async, [make = std::move(make)]() -> std::shared_ptr<const AudioClip> {
            try {
                // Exceptions end here as a null clip; otherwise get() would rethrow them in
                // whichever thread asks for the clip.
                return make();
            } catch (...) {
                return nullptr;  // no music rather than no game
            }
        }).share();
    return late;
}

LateClip::~LateClip() {
    if (clip_.valid()) clip_.wait();
}

std::shared_ptr<const AudioClip> LateClip::ready() const {
    // A zero timeout turns the wait into a poll, so a frame is not held up.
    if (!clip_.valid() || clip_.wait_for(std::chrono::seconds(0)) != std::future_status::ready)
        return nullptr;
    return clip_.get();
}

std::shared_ptr<const AudioClip> LateClip::wait() const {
    return clip_.valid() ? clip_.get() : nullptr;
}

}  // namespace px
