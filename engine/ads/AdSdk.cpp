/*
 * Offers the SDK as an engine service and carries events posted from other threads over to the
 * main thread once a frame.
 */
#include "engine/ads/AdSdk.h"

namespace px {

AdSdk::AdSdk(Engine& engine) : engine_(engine) {
    engine_.provide<AdSdk>(this);
    engine_.addSystem(this);
}

AdSdk::~AdSdk() {
    engine_.removeSystem(this);
    // Another SDK may have taken over the service since; then its registration stays.
    if (engine_.find<AdSdk>() == this) engine_.provide<AdSdk>(nullptr);
}

AdSdk* AdSdk::of(Engine& engine) {
    return engine.find<AdSdk>();
}

void AdSdk::post(std::function<void()> event) {
    std::lock_guard lock(mutex_);
    queue_.push_back(std::move(event));
}

void AdSdk::deliverPending() {
    std::vector<std::function<void()>> due;
    {
        // The queue is emptied under the lock but the events run outside it, so an event can call
        // post() without a deadlock.
        std::lock_guard lock(mutex_);
        due.swap(queue_);
    }
    for (auto& event : due)
        if (event) event();
}

void AdSdk::beginFrame() {
    step();
    deliverPending();
}

}  // namespace px
