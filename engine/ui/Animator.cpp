/*
 * Runs the state machine: an update enters the default state if none is current, tries the
 * transitions, advances the clip time, fires the events passed and then writes the pose. States
 * are known by their index in the graph, which clones share until one of them changes it. enter
 * and rewind both bump entries_, and the event and pose loops compare that count to notice that a
 * call they made replaced the state under them.
 */
#include "engine/ui/Animator.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Behaviour.h"
#include "engine/core/Engine.h"
#include "engine/core/SceneObject.h"

namespace px {

AnimatorTransition& AnimatorTransition::whenBool(std::string parameter, bool value) {
    conditions.push_back({AnimatorCondition::Kind::BoolIs, std::move(parameter), value});
    return *this;
}

AnimatorTransition& AnimatorTransition::whenTrigger(std::string parameter) {
    conditions.push_back({AnimatorCondition::Kind::Trigger, std::move(parameter), true});
    return *this;
}

AnimatorTransition& AnimatorTransition::afterExitTime(float normalized) {
    exitTime = normalized;
    return *this;
}

// Playback position and bindings are left at their defaults, so the copy holds no handles to the
// source's objects. Parameters come over with their current values as well as their initial ones.
Animator::Animator(const Animator& o)
    : ComponentOf<Animator>(o),
      speed(o.speed),
      unscaledTime(o.unscaledTime),
      graph_(o.graph_),
      parameters_(o.parameters_),
      defaultState_(o.defaultState_) {}

void Animator::addBool(std::string name, bool initial) {
    // Declaring a known name again reuses its slot and overwrites its kind and both values, so
    // names stay unique.
    if (Parameter* p = findParameter(name, false)) {
        *p = {p->name, AnimatorCondition::Kind::BoolIs, initial, initial};
        return;
    }
    parameters_.push_back({std::move(name), AnimatorCondition::Kind::BoolIs, initial, initial});
}

void Animator::addTrigger(std::string name) {
    if (Parameter* p = findParameter(name, false)) {
        *p = {p->name, AnimatorCondition::Kind::Trigger, false, false};
        return;
    }
    parameters_.push_back({std::move(name), AnimatorCondition::Kind::Trigger, false, false});
}

// Every change to states or transitions must go through here: a use count above 1 means a clone
// shares the graph, and an edit in place would change that clone too.
Animator::Graph& Animator::ownGraph() {
    if (graph_.use_count() > 1) graph_ = std::make_shared<Graph>(*graph_);
    return *graph_;
}

AnimationClip& Animator::addState(std::string name, AnimationClip clip) {
    return ownGraph().states.emplace_back(State{std::move(name), std::move(clip)}).clip;
}

// An unknown name leaves the default as it was, so add the state first.
void Animator::setDefaultState(std::string_view name) {
    if (int s = findState(name); s >= 0) defaultState_ = s;
}

AnimatorTransition& Animator::addTransition(std::string from, std::string to) {
    AnimatorTransition& t = ownGraph().transitions.emplace_back();
    t.from = std::move(from);
    t.to = std::move(to);
    return t;
}

// The result points into parameters_, so adding a parameter may invalidate it. Callers pass report
// = false where a missing name is an ordinary answer.
Animator::Parameter* Animator::findParameter(std::string_view name, bool report) const {
    for (Parameter& p : parameters_)
        if (p.name == name) return &p;
    if (report && std::find(reported_.begin(), reported_.end(), name) == reported_.end()) {
        reported_.emplace_back(name);
        object().engine().log().error("Animator on '" + object().name() + "' has no parameter '" +
                                      std::string(name) + "'");
    }
    return nullptr;
}

int Animator::findState(std::string_view name) const {
    for (std::size_t i = 0; i < graph_->states.size(); ++i)
        if (graph_->states[i].name == name) return static_cast<int>(i);
    return -1;
}

// A trigger of this name is left alone without a log entry; the other accessors check the kind in
// the same way.
void Animator::setBool(std::string_view name, bool value) {
    Parameter* p = findParameter(name, true);
    if (p && p->kind == AnimatorCondition::Kind::BoolIs) p->value = value;
}

bool Animator::getBool(std::string_view name) const {
    const Parameter* p = findParameter(name, true);
    return p && p->kind == AnimatorCondition::Kind::BoolIs && p->value;
}

void Animator::setTrigger(std::string_view name) {
    Parameter* p = findParameter(name, true);
    if (p && p->kind == AnimatorCondition::Kind::Trigger) p->value = true;
}

void Animator::resetTrigger(std::string_view name) {
    Parameter* p = findParameter(name, true);
    if (p && p->kind == AnimatorCondition::Kind::Trigger) p->value = false;
}

bool Animator::isTriggerSet(std::string_view name) const {
    const Parameter* p = findParameter(name, false);
    return p && p->kind == AnimatorCondition::Kind::Trigger && p->value;
}

bool Animator::hasParameter(std::string_view name) const {
    return findParameter(name, false) != nullptr;
}

// Conditions and exit times are not consulted, and naming the current state restarts it.
void Animator::play(std::string_view state) {
    int s = findState(state);
    if (s < 0) {
        object().engine().log().error("Animator on '" + object().name() + "' has no state '" +
                                      std::string(state) + "'");
        return;
    }
    enter(s);
}

const std::string& Animator::currentState() const {
    static const std::string none;
    return current_ >= 0 ? graph_->states[current_].name : none;
}

// Not wrapped: a looping 2 s clip reads 1.5 after 3 s. A clip of no length reads 1, so an exit
// time of up to 1 passes at once.
float Animator::normalizedTime() const {
    if (current_ < 0) return 0;
    float length = graph_->states[current_].clip.length();
    return length > 0 ? time_ / length : 1.f;
}

// Bindings are kept on purpose: the next applyPose needs them to restore what the new state does
// not animate.
void Animator::enter(int state) {
    current_ = state;
    time_ = 0;
    fresh_ = true;
    ++entries_;
}

// A parameter that is undeclared or of another kind fails the test. An empty list holds, leaving
// only the exit time to gate the transition.
bool Animator::conditionsHold(const AnimatorTransition& t) const {
    for (const AnimatorCondition& c : t.conditions) {
        const Parameter* p = findParameter(c.parameter, true);
        if (!p || p->kind != c.kind) return false;
        if (c.kind == AnimatorCondition::Kind::BoolIs ? p->value != c.value : !p->value) return false;
    }
    return true;
}

bool Animator::runTransitions() {
    // Any-state transitions are tried first, then those of the current state, in the order
    // they were added; at most one fires per update.
    for (int pass = 0; pass < 2; ++pass) {
        for (const AnimatorTransition& t : graph_->transitions) {
            bool fromAny = t.from.empty();
            if (fromAny != (pass == 0)) continue;
            int target = findState(t.to);
            if (target < 0) continue;
            // Without this, an any-state transition on a bool that stays true would restart its
            // target on each update.
            if (fromAny && target == current_ && !t.canTransitionToSelf) continue;
            if (!fromAny && t.from != graph_->states[current_].name) continue;
            if (t.exitTime >= 0 && normalizedTime() < t.exitTime) continue;
            if (!conditionsHold(t)) continue;
            // Triggers are cleared only once every test has passed, so a transition that fails
            // leaves them set. conditionsHold has just found each parameter, so the lookup cannot
            // return null.
            for (const AnimatorCondition& c : t.conditions)
                if (c.kind == AnimatorCondition::Kind::Trigger)
                    findParameter(c.parameter, false)->value = false;
            enter(target);
            return true;
        }
    }
    return false;
}

void Animator::update(float dt) {
    if (graph_->states.empty()) return;
    // runTransitions indexes the states with current_, so one must be entered first. A transition
    // may still leave it within this update, before its events at time 0 fire.
    if (current_ < 0) enter(defaultState_);
    runTransitions();
    float from = time_;
    // Clamped so time never runs backwards, which the event window from..to relies on; a negative
    // speed stands still.
    time_ += std::max(0.f, dt * speed);
    fireEvents(from, time_);
    applyPose();  // nothing when an event rewound the animator
}

void Animator::fireEvents(float from, float to) {
    const AnimationClip& clip = graph_->states[current_].clip;
    bool inclusive = fresh_;
    // Cleared before any action runs, because an action that calls play sets it again for the new
    // state.
    fresh_ = false;
    if (clip.events().empty()) return;
    float length = clip.length();
    // The window excludes its start, so an event at 0.5 fires in the step 0.2 to 0.5 and not again
    // in 0.5 to 0.8. Just after entry the start is included, or events at time 0 would be lost.
    auto due = [&](float at) { return (inclusive ? at >= from : at > from) && at <= to; };

    // Collect first: an action may change this animator (or its clips).
    std::vector<std::string> calls;
    if (!clip.loop || length <= 0) {
        for (const AnimationEvent& e : clip.events())
            if (e.time <= length && due(e.time)) calls.push_back(e.action);
    } else {
        // Event times are unrolled over the cycles touched. With length 1 and a step from 0.9 to
        // 2.1, cycles 0 to 2 are tried and an event at 0.5 is due once, at 1.5. Events beyond the
        // cap are dropped, since time_ has already moved on.
        auto first = static_cast<long>(std::floor(from / length));
        auto last = std::min(static_cast<long>(std::floor(to / length)), first + 64);  // bounded catch-up
        for (long cycle = first; cycle <= last; ++cycle)
            for (const AnimationEvent& e : clip.events())
                if (due(static_cast<float>(cycle) * length + e.time)) calls.push_back(e.action);
    }
    std::uint64_t entry = entries_;
    for (const std::string& action : calls) {
        callAction(action);
        if (entries_ != entry) return;  // the action switched state: the old clip's events stop
    }
}

// Every behaviour is offered the action, even after one has handled it. An unhandled name is
// logged once per animator, as clips may repeat it each loop.
void Animator::callAction(const std::string& action) {
    bool handled = false;
    for (Behaviour* b : object().getComponents<Behaviour>())
        if (b->runAction(action)) handled = true;
    if (!handled && std::find(reported_.begin(), reported_.end(), action) == reported_.end()) {
        reported_.push_back(action);
        object().engine().log().error("Animator event on '" + object().name() +
                                      "': no behaviour has the action '" + action + "'");
    }
}

void Animator::onDisable() {
    if (enabled()) rewind();  // the object went inactive (a disabled component just stands still)
}

}  // namespace px
