#pragma once
// Engine: the context every object lives in. It owns the world, the clock, the random
// generator, the log, the scheduler and the scene manager, holds the platform services by
// type, and runs one frame in the engine's fixed order:
// input → pending scene load → start of objects made last frame → fixed physics steps (each
// followed by its callbacks) → start of objects made by them → update → due sequences and
// delayed calls → animators, particles, UI → render → end-of-frame waits → destruction queue →
// store flush.

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/MissingService.h"
#include "engine/core/Random.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Scheduler.h"
#include "engine/core/Time.h"
#include "engine/core/TypeMemo.h"
#include "engine/core/World.h"

namespace px {

// A subsystem that takes part in the frame (physics, input, UI, rendering, store...).
class System {
public:
    virtual ~System() = default;
    // Before the scene load: read input for this frame.
    virtual void beginFrame() {}
    // One fixed step of dt seconds of game time, with its callbacks.
    virtual void fixedStep(float /*dt*/) {}
    // After updates and sequences: animators, particles, UI.
    virtual void lateUpdate() {}
    // Draw the frame.
    virtual void render() {}
    // After the destruction queue: persist what changed.
    virtual void endFrame() {}
    // The application is going to the background or quitting: persist at once.
    virtual void suspend() {}
};

// Where the last frame's time went, in microseconds of real time.
struct FrameProfile {
    double physics = 0;  // fixed steps with their callbacks
    double update = 0;   // starts, updates, due sequences and delayed calls, timed destruction
    double late = 0;     // animators, particles, UI
    double render = 0;   // building and submitting the draw list
    double total = 0;    // the whole frame
};

// The logical screen in pixels.
struct Screen {
    int width = 1080;
    int height = 1920;
};

class Engine {
public:
    Engine();
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    World& world() { return *world_; }
    Time& time() { return time_; }
    const Time& time() const { return time_; }
    Random& random() { return random_; }
    Log& log() { return log_; }
    Scheduler& scheduler() { return *scheduler_; }
    SceneManager& scenes() { return scenes_; }
    Screen& screen() { return screen_; }

    // Registers a service (physics, input, store...) by its type; the engine does not own it.
    template <class T>
    void provide(T* service) {
        services_[std::type_index(typeid(T))] = service;
        serviceMemo_.clear();
    }
    // The service of type T, or nullptr.
    template <class T>
    T* find() const {
        if (void* const* kept = serviceMemo_.find(typeid(T))) return static_cast<T*>(*kept);
        auto it = services_.find(std::type_index(typeid(T)));
        void* found = it == services_.end() ? nullptr : it->second;
        serviceMemo_.keep(typeid(T), found);
        return static_cast<T*>(found);
    }
    // The service of type T, which the caller cannot do without: when it is missing, logs one
    // clear error naming the service and `user` and throws MissingService, so the guarded hook
    // that asked stops there instead of dereferencing a null pointer.
    template <class T>
    T& require(std::string_view user = {}) {
        if (T* service = find<T>()) return *service;
        reportMissing(typeid(T).name(), user);
    }

    // State of type T that belongs to this engine (class-wide values of the game's classes):
    // value-initialised on first use and kept until the engine goes, so two engines in one
    // process never share it.
    template <class T>
    T& state() {
        if (void* const* kept = stateMemo_.find(typeid(T))) return *static_cast<T*>(*kept);
        auto& slot = state_[std::type_index(typeid(T))];
        if (!slot) slot = std::make_shared<T>();
        stateMemo_.keep(typeid(T), slot.get());
        return *static_cast<T*>(slot.get());
    }
    // Adds a system to the frame, in order of addition; the engine does not own it.
    void addSystem(System* system) { systems_.push_back(system); }
    void removeSystem(System* system);

    // Runs one frame that lasted realDelta seconds of real time.
    void frame(float realDelta);
    // Tells every system to persist now (pause, background).
    void suspend();
    // Calls every behaviour's onQuit and persists; the platform then stops the loop.
    void quit();
    // Asks the platform loop to stop after this frame.
    void requestQuit() { quitRequested_ = true; }
    bool quitRequested() const { return quitRequested_; }
    // Timings of the last frame.
    const FrameProfile& lastFrame() const { return profile_; }
    // Whether this run has a display (false headless); services may read it.
    bool headless = true;
    // Called to keep the screen from dimming; platforms install their own.
    std::function<void(bool)> keepScreenAwake;

private:
    void runFixedSteps();
    [[noreturn]] void reportMissing(const char* type, std::string_view user);

    Time time_;
    Random random_;
    Log log_;
    SceneManager scenes_;
    Screen screen_;
    std::unique_ptr<Scheduler> scheduler_;
    std::unique_ptr<World> world_;
    std::unordered_map<std::type_index, void*> services_;
    std::unordered_map<std::type_index, std::shared_ptr<void>> state_;
    mutable TypeMemo<void*> serviceMemo_;  // answers of find(), absent ones too; reset by provide()
    TypeMemo<void*> stateMemo_;            // state objects live as long as the engine
    std::vector<System*> systems_;
    double fixedAccumulator_ = 0;
    FrameProfile profile_;
    bool quitRequested_ = false;
    bool quitDone_ = false;
};

}  // namespace px
