#pragma once
// Sequence: a timed routine written as a C++20 coroutine. It is owned by the behaviour that
// started it and ends with it. Inside, co_await waitSeconds(t) (game time), waitRealSeconds(t),
// nextFrame(), endOfFrame() or waitUntil(predicate).

#include <coroutine>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <functional>
#include <utility>

#include "engine/core/BlockPool.h"

namespace px {

class Scheduler;

// What a suspended sequence waits for.
struct SequenceWait {
    enum class Kind { None, GameTime, RealTime, Frame, EndOfFrame, Condition };
    Kind kind = Kind::None;
    double until = 0;         // game or real clock value to reach
    std::uint64_t frame = 0;  // frame number to reach
    std::function<bool()> condition;
};

class Sequence {
public:
    struct promise_type {
        Scheduler* scheduler = nullptr;
        SequenceWait wait;
        std::exception_ptr error;
        Sequence get_return_object() {
            return Sequence(std::coroutine_handle<promise_type>::from_promise(*this));
        }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { error = std::current_exception(); }
        // Frames come from the BlockPool: a sequence started every frame reuses the last one's.
        static void* operator new(std::size_t size) { return BlockPool::allocate(size); }
        static void operator delete(void* frame, std::size_t size) noexcept {
            BlockPool::release(frame, size);
        }
    };
    using Handle = std::coroutine_handle<promise_type>;

    Sequence() = default;
    Sequence(Sequence&& o) noexcept : handle_(std::exchange(o.handle_, {})) {}
    Sequence& operator=(Sequence&& o) noexcept {
        if (this != &o) {
            reset();
            handle_ = std::exchange(o.handle_, {});
        }
        return *this;
    }
    ~Sequence() { reset(); }
    // Gives up ownership of the coroutine frame (the scheduler takes it).
    Handle release() { return std::exchange(handle_, {}); }

private:
    explicit Sequence(Handle h) : handle_(h) {}
    void reset() {
        if (handle_) handle_.destroy();
        handle_ = {};
    }
    Handle handle_{};
};

// Awaitable that records a wait in the sequence's promise; the scheduler resumes it when due.
struct SequenceAwaiter {
    SequenceWait::Kind kind;
    double amount = 0;
    std::function<bool()> condition;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Sequence::Handle h);
    void await_resume() const noexcept {}
};

// Waits t seconds of game time (stands still while the time scale is 0).
inline SequenceAwaiter waitSeconds(double t) {
    return {SequenceWait::Kind::GameTime, t, {}};
}
// Waits t seconds of real time.
inline SequenceAwaiter waitRealSeconds(double t) {
    return {SequenceWait::Kind::RealTime, t, {}};
}
// Resumes in the next frame's sequence step.
inline SequenceAwaiter nextFrame() {
    return {SequenceWait::Kind::Frame, 0, {}};
}
// Resumes at the end of this frame, after it has been drawn.
inline SequenceAwaiter endOfFrame() {
    return {SequenceWait::Kind::EndOfFrame, 0, {}};
}
// Resumes in the first sequence step in which condition() is true (checked once per frame).
inline SequenceAwaiter waitUntil(std::function<bool()> condition) {
    return {SequenceWait::Kind::Condition, 0, std::move(condition)};
}

}  // namespace px
