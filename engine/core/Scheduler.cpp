/*
 * Resumes suspended coroutines and runs delayed calls for behaviours, measured against the shared
 * frame clock. Each co_await leaves a wait in the coroutine's promise, which isDue tests on every
 * pass until resume may continue the body. Work started during a pass is appended and left for the
 * next one, and ended entries are only emptied or flagged, then erased after the walk, so indices
 * hold meanwhile. runDue serves ordinary waits and calls; runEndOfFrame serves only sequences
 * waiting for the frame's end.
 */
#include "engine/core/Scheduler.h"

#include <algorithm>
#include <exception>

#include "engine/core/Behaviour.h"
#include "engine/core/Log.h"
#include "engine/core/MissingService.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"

namespace px {

namespace {
constexpr double epsilon = 1e-7;  // absorbs the rounding of summed frame deltas
}

// Runs inside resume() when the body reaches a co_await. It reads the clock through the promise,
// so start must set the scheduler there before the first resume.
void SequenceAwaiter::await_suspend(Sequence::Handle h) {
    auto& p = h.promise();
    const Time& t = p.scheduler->time();
    // Also frees the previous condition and whatever it captured.
    p.wait = {};
    p.wait.kind = kind;
    switch (kind) {
        case SequenceWait::Kind::GameTime:
            p.wait.until = t.time + amount;
            break;
        case SequenceWait::Kind::RealTime:
            p.wait.until = t.realTime + amount;
            break;
        case SequenceWait::Kind::Frame:
            // In frame 10 this stores 11, so no further pass of frame 10 can resume the sequence.
            p.wait.frame = t.frameCount + 1;
            break;
        case SequenceWait::Kind::Condition:
            p.wait.condition = std::move(condition);
            break;
        default:
            break;
    }
}

Scheduler::~Scheduler() {
    clear();
}

std::size_t Scheduler::sequenceCount() const {
    // Entries of dropped owners stay in the list with an empty handle until the next runSequences,
    // so the list's size would count too many.
    return static_cast<std::size_t>(
        std::count_if(sequences_.begin(), sequences_.end(), [](const Running& r) { return bool(r.handle); }));
}

void Scheduler::clear() {
    for (auto& r : sequences_)
        if (r.handle) r.handle.destroy();
    sequences_.clear();
    calls_.clear();
}

// The promise catches what the body throws, so errors are read from it here rather than escaping
// h.resume(). A finished coroutine stays suspended at its final point, which keeps the promise
// readable and leaves the caller to destroy the frame.
bool Scheduler::resume(Sequence::Handle h) {
    h.resume();
    if (h.promise().error) {
        try {
            std::rethrow_exception(h.promise().error);
        } catch (const MissingService&) {
            // logged where it was found missing
        } catch (const std::exception& e) {
            log_.error(std::string("exception in sequence: ") + e.what());
        } catch (...) {
            log_.error("unknown exception in sequence");
        }
        return false;
    }
    return !h.done();
}

void Scheduler::start(Behaviour& owner, Sequence sequence) {
    Sequence::Handle h = sequence.release();
    if (!h) return;
    h.promise().scheduler = this;
    // The body first runs here, as a coroutine is created suspended. One that ends without waiting
    // is destroyed at once and never listed.
    if (!resume(h)) {
        h.destroy();
        return;
    }
    sequences_.push_back({h, &owner, owner.object().handle()});
}

void Scheduler::dropOwner(const Behaviour& owner) {
    for (auto& r : sequences_)
        if (r.owner == &owner && r.handle) {
            r.handle.destroy();
            r.handle = {};
        }
    for (auto& c : calls_)
        if (c.owner == &owner) c.cancelled = true;
}

// The two passes never share a wait: the end-of-frame pass accepts EndOfFrame alone, and the
// ordinary pass rejects it through the default case.
bool Scheduler::isDue(const SequenceWait& w, bool endOfFrame) const {
    using K = SequenceWait::Kind;
    if (endOfFrame) return w.kind == K::EndOfFrame;
    switch (w.kind) {
        case K::GameTime:
            // Ten steps of 0.1 sum to 0.9999999999999999, which must still count as reaching 1.0.
            return time_.time + epsilon >= w.until;
        case K::RealTime:
            return time_.realTime + epsilon >= w.until;
        case K::Frame:
            return time_.frameCount >= w.frame;
        case K::Condition:
            // An empty condition counts as met, since calling an empty std::function throws.
            return !w.condition || w.condition();
        case K::None:
            return true;
        default:
            return false;
    }
}

void Scheduler::runSequences(bool endOfFrame) {
    // Sequences started while resuming others are appended and looked at next time.
    std::size_t n = sequences_.size();
    for (std::size_t i = 0; i < n; ++i) {
        // A copy, because the resumed body may start sequences and so reallocate the list.
        Running r = sequences_[i];
        if (!r.handle) continue;
        if (!r.ownerObject) {  // owner already gone: the sequence ends with it
            r.handle.destroy();
            sequences_[i].handle = {};
            continue;
        }
        if (!isDue(r.handle.promise().wait, endOfFrame)) continue;
        if (!resume(r.handle)) {
            // The entry may have been dropped by its owner while it ran.
            if (sequences_[i].handle) {
                sequences_[i].handle.destroy();
                sequences_[i].handle = {};
            }
        }
    }
    std::erase_if(sequences_, [](const Running& r) { return !r.handle; });
}

void Scheduler::invoke(Behaviour& owner, std::string_view name, double delay, double interval) {
    // A registered action's name is kept by the behaviour for its whole life: point at it, so
    // invoking every frame copies no text.
    const std::string* registered = owner.registeredName(name);
    // The due time is an absolute game time, so a time scale of 0 holds the call back.
    calls_.push_back({&owner, owner.object().handle(), registered,
                      registered ? std::string() : std::string(name), time_.time + delay, interval});
}

void Scheduler::cancelInvoke(const Behaviour& owner, std::string_view name) {
    for (auto& c : calls_)
        if (!c.cancelled && c.owner == &owner && (name.empty() || c.name() == name)) c.cancelled = true;
}

bool Scheduler::isInvoking(const Behaviour& owner, std::string_view name) const {
    return std::any_of(calls_.begin(), calls_.end(),
                       [&](const Call& c) { return !c.cancelled && c.owner == &owner && c.name() == name; });
}

void Scheduler::runCalls() {
    // Calls added by the actions below wait for the next pass, even with a delay of 0.
    std::size_t n = calls_.size();
    for (std::size_t i = 0; i < n; ++i) {
        if (calls_[i].cancelled || !calls_[i].ownerObject) {
            calls_[i].cancelled = true;
            continue;
        }
        if (time_.time + epsilon < calls_[i].due) continue;
        // A repeating call runs at most once per frame; it keeps its own cadence.
        if (calls_[i].interval > 0) {
            // With interval 0.5 and due 2.0, a run at 2.1 sets 2.5. A run at 3.2 finds 2.5 already
            // past and sets 3.7, dropping the missed runs instead of catching up.
            calls_[i].due += calls_[i].interval;
            if (calls_[i].due + epsilon < time_.time) calls_[i].due = time_.time + calls_[i].interval;
        } else {
            // Marked before the action runs, so inside it isInvoking no longer counts this call,
            // and invoking the same name again adds a fresh entry.
            calls_[i].cancelled = true;
        }
        Behaviour* owner = calls_[i].owner;
        callName_.assign(calls_[i].name());  // a copy: the action may add calls, moving calls_
        if (!owner->runAction(callName_)) log_.error("no action named " + callName_ + " to invoke");
    }
    std::erase_if(calls_, [](const Call& c) { return c.cancelled; });
}

void Scheduler::runDue() {
    // Sequences go first, so a call they invoke with no delay still runs in this step.
    runSequences(false);
    runCalls();
}

void Scheduler::runEndOfFrame() {
    runSequences(true);
}

}  // namespace px
