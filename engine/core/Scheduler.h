#pragma once
// Scheduler: runs timed sequences and delayed calls for behaviours, and timed destruction.
// Everything it holds belongs to an owner behaviour and ends when the owner goes.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Handle.h"
#include "engine/core/Sequence.h"

namespace px {

class Behaviour;
class Log;
struct Time;

class Scheduler {
public:
    Scheduler(const Time& time, Log& log) : time_(time), log_(log) {
        calls_.reserve(128);  // room for a busy frame's delayed calls and sequences
        sequences_.reserve(256);
    }
    ~Scheduler();
    Scheduler(const Scheduler&) = delete;
    Scheduler& operator=(const Scheduler&) = delete;

    // Starts a sequence owned by `owner`: it runs at once up to its first wait.
    void start(Behaviour& owner, Sequence sequence);
    // Ends every sequence and delayed call of `owner` (when it is destroyed).
    void dropOwner(const Behaviour& owner);
    // Ends every sequence and delayed call.
    void clear();

    // Calls owner's action `name` after `delay` seconds of game time; repeats every `interval`
    // seconds when interval > 0.
    void invoke(Behaviour& owner, std::string_view name, double delay, double interval = -1);
    // Cancels owner's pending calls of `name` (all names when name is empty).
    void cancelInvoke(const Behaviour& owner, std::string_view name);
    // True when owner has a pending call of `name`.
    bool isInvoking(const Behaviour& owner, std::string_view name) const;

    // Resumes the sequences due in this frame's sequence step and runs the delayed calls due.
    void runDue();
    // Resumes the sequences waiting for the end of the frame.
    void runEndOfFrame();
    // Number of live sequences (for tests and diagnostics).
    std::size_t sequenceCount() const;

    const Time& time() const { return time_; }

private:
    struct Running {
        Sequence::Handle handle;
        Behaviour* owner;
        ObjectHandle ownerObject;
    };
    struct Call {
        Behaviour* owner;
        ObjectHandle ownerObject;
        const std::string* registered;  // the owner's stored name of the action, when registered
        std::string unregistered;       // else the name as asked for (looked up when due)
        double due;
        double interval;
        bool cancelled = false;
        const std::string& name() const { return registered ? *registered : unregistered; }
    };
    // Resumes h; returns false when it has finished (or failed) and must be dropped.
    bool resume(Sequence::Handle h);
    bool isDue(const SequenceWait& w, bool endOfFrame) const;
    void runSequences(bool endOfFrame);
    void runCalls();

    const Time& time_;
    Log& log_;
    std::vector<Running> sequences_;
    std::vector<Call> calls_;
    std::string callName_;  // the name of the call being run (its memory kept between calls)
};

}  // namespace px
