#pragma once
// LateClip: an audio clip made on a worker thread (music takes a while to synthesise), handed
// to audio sources before it exists so that nothing waits for it: a source asked to play it
// early starts it as soon as it is ready.

#include <functional>
#include <future>
#include <memory>

namespace px {

class AudioClip;

class LateClip {
public:
    // Starts make() on a worker thread at once.
    static std::shared_ptr<LateClip> start(std::function<std::shared_ptr<const AudioClip>()> make);
    // Waits for the worker (a clip being made is finished first).
    ~LateClip();
    LateClip(const LateClip&) = delete;
    LateClip& operator=(const LateClip&) = delete;

    // The clip once made, else nullptr; never waits.
    std::shared_ptr<const AudioClip> ready() const;
    // The clip, waiting for it when needed (nullptr when making it failed).
    std::shared_ptr<const AudioClip> wait() const;

private:
    LateClip() = default;
    std::shared_future<std::shared_ptr<const AudioClip>> clip_;
};

}  // namespace px
