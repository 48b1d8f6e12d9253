/*
 * Gives a behaviour short access to its engine's services and keeps its named actions. Sequence
 * and invoke calls go to the engine's scheduler with this behaviour as the target, while actions_
 * maps names to the functions that runAction calls.
 */
#include "engine/core/Behaviour.h"

#include "engine/core/Engine.h"

namespace px {

void Behaviour::startSequence(Sequence sequence) {
    engine().scheduler().start(*this, std::move(sequence));
}

void Behaviour::registerAction(std::string name, std::function<void()> action) {
    // Registering a name again replaces its function.
    actions_[std::move(name)] = std::move(action);
}

void Behaviour::invoke(std::string_view name, double delay) {
    engine().scheduler().invoke(*this, name, delay);
}

void Behaviour::invokeRepeating(std::string_view name, double delay, double interval) {
    // A zero, negative or NaN interval becomes 1e-6, so the scheduler receives a positive one.
    engine().scheduler().invoke(*this, name, delay, interval > 0 ? interval : 1e-6);
}

// The pointer refers to the key inside actions_, so it must not be used after that entry is gone.
const std::string* Behaviour::registeredName(std::string_view name) const {
    auto it = actions_.find(name);
    return it == actions_.end() ? nullptr : &it->first;
}

void Behaviour::cancelInvoke(std::string_view name) {
    engine().scheduler().cancelInvoke(*this, name);
}

bool Behaviour::isInvoking(std::string_view name) const {
    return engine().scheduler().isInvoking(*this, name);
}

// Returns false for an unregistered name; exceptions from the action reach the caller.
bool Behaviour::runAction(std::string_view name) {
    auto it = actions_.find(name);
    if (it == actions_.end()) return false;
    auto action = it->second;  // the action may re-register itself
    action();
    return true;
}

World& Behaviour::world() const {
    return engine().world();
}
const Time& Behaviour::time() const {
    return engine().time();
}
Time& Behaviour::mutableTime() const {
    return engine().time();
}
Random& Behaviour::random() const {
    return engine().random();
}
Log& Behaviour::log() const {
    return engine().log();
}

}  // namespace px
