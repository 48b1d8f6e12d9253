#pragma once
// Animator: a small state machine of animation clips driven by parameters. Bool and trigger
// parameters are set by code; transitions move between states when their conditions hold
// (from one state or from any state); a trigger stays set until a transition that tests it
// fires, which consumes it. Clip events call named actions (Behaviour::runAction) on the
// object's behaviours. The UiSystem advances every live animator once a frame in game time
// (or real time when `unscaledTime`); a disabled animator stands still, keeping its state and
// pose. When its object is deactivated the animator rewinds: the pose it applied is undone,
// parameters return to their initial values and the default state restarts on reactivation.

#include <deque>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/BlockPool.h"
#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/ui/AnimationClip.h"

namespace px {

class SceneObject;

// One test of a transition.
struct AnimatorCondition {
    enum class Kind { BoolIs, Trigger } kind = Kind::BoolIs;
    std::string parameter;
    bool value = true;  // the bool's required value (BoolIs)
};

struct AnimatorTransition {
    std::string from;  // the source state; empty: any state
    std::string to;
    std::vector<AnimatorCondition> conditions;  // all must hold
    float exitTime = -1;  // normalized time of the source state to wait for (1 = its end); < 0: none
    bool canTransitionToSelf = false;  // whether an any-state transition may restart its target

    // Adds the condition "bool parameter == value".
    AnimatorTransition& whenBool(std::string parameter, bool value);
    // Adds the condition "trigger parameter is set" (it is consumed when the transition fires).
    AnimatorTransition& whenTrigger(std::string parameter);
    // Waits until the source state has played `normalized` times its length.
    AnimatorTransition& afterExitTime(float normalized = 1);
};

class Animator : public ComponentOf<Animator> {
public:
    Animator() = default;
    // Copies the definition and parameters; a copy starts from its default state.
    Animator(const Animator& other);

    // Definition -------------------------------------------------------------------------
    // Declares a bool parameter with its initial value.
    void addBool(std::string name, bool initial = false);
    // Declares a trigger parameter.
    void addTrigger(std::string name);
    // Adds a state playing clip; the first state added is the default. The reference stays
    // valid while the animator lives.
    AnimationClip& addState(std::string name, AnimationClip clip = AnimationClip{});
    // The state entered first and after a rewind.
    void setDefaultState(std::string_view name);
    // Adds a transition (from "" = any state); the reference stays valid.
    AnimatorTransition& addTransition(std::string from, std::string to);

    // Parameters ---------------------------------------------------------------------------
    // Setting or reading an undeclared parameter logs an error (once per name) and does nothing.
    void setBool(std::string_view name, bool value);
    bool getBool(std::string_view name) const;
    void setTrigger(std::string_view name);
    void resetTrigger(std::string_view name);
    // Whether the trigger is set and not yet consumed.
    bool isTriggerSet(std::string_view name) const;
    bool hasParameter(std::string_view name) const;

    // Playback -----------------------------------------------------------------------------
    // Jumps to state now at time 0 (its events at time 0 fire on the next update).
    void play(std::string_view state);
    // Name of the current state ("" before the first update without play()).
    const std::string& currentState() const;
    // Seconds spent in the current state (not wrapped by looping).
    float stateTime() const { return time_; }
    // Seconds in the state over the clip's length (1 at the end of a one-shot clip's first play).
    float normalizedTime() const;
    // Multiplier of the clip speed.
    float speed = 1;
    // Runs on real time, so it keeps playing while the game is paused (time scale 0).
    bool unscaledTime = false;
    // Advances by dt seconds: transitions, clip time, events, then the pose.
    void update(float dt);

protected:
    void onDisable() override;

private:
    struct Parameter {
        std::string name;
        AnimatorCondition::Kind kind;
        bool value;
        bool initial;
    };
    struct State {
        std::string name;
        AnimationClip clip;
    };
    struct Binding {
        std::string path;
        TrackProperty property;
        ObjectHandle target;
        TrackValue rest{};     // the target's value when first bound
        TrackValue applied{};  // what the animator last wrote
        bool touched = false;
    };

    Parameter* findParameter(std::string_view name, bool report) const;
    int findState(std::string_view name) const;
    void enter(int state);
    bool conditionsHold(const AnimatorTransition& t) const;
    bool runTransitions();
    void fireEvents(float from, float to);
    void callAction(const std::string& action);
    void applyPose();
    Binding* bind(const Track& track);
    void write(Binding& b, const TrackValue& value);
    TrackValue neutral(const Binding& b) const;
    void rewind();

    // The states and transitions, shared by an animator and its clones (which only read them)
    // and copied on the first change of a shared one, so cloning an animated object copies no
    // clip.
    struct Graph {
        std::deque<State> states;
        std::deque<AnimatorTransition> transitions;
    };
    Graph& ownGraph();
    template <class T>
    using List = std::vector<T, PoolAllocator<T>>;  // recycled memory: animators come and go with objects

    std::shared_ptr<Graph> graph_ = std::make_shared<Graph>();
    mutable List<Parameter> parameters_;
    mutable std::vector<std::string> reported_;  // names already reported as unknown
    int defaultState_ = 0;
    int current_ = -1;
    float time_ = 0;
    bool fresh_ = false;         // events at time 0 of the current state have not fired yet
    std::uint64_t entries_ = 0;  // counts state entries, so events can tell they were overtaken
    List<Binding> bindings_;
};

}  // namespace px
