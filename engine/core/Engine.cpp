/*
 * Drives one frame through its fixed order and keeps the clock that the rest of the frame reads.
 * frame() first updates the times, then runs the systems, the world and the scheduler in turn,
 * measuring the phases into the profile. Systems are called in the order they were added. Physics
 * runs in fixed steps, fed by an accumulator that carries unused game time into the next frame.
 */
#include "engine/core/Engine.h"

#include <cxxabi.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <memory>

namespace px {

Engine::Engine()
    : scheduler_(std::make_unique<Scheduler>(time_, log_)), world_(std::make_unique<World>(*this)) {}

Engine::~Engine() {
    world_->destroyAll();
    scheduler_->clear();
}

void Engine::reportMissing(const char* type, std::string_view user) {
    int status = 0;
    // The demangled name is allocated with malloc, hence free as the deleter; if demangling fails,
    // the raw type name is used.
    std::unique_ptr<char, decltype(&std::free)> readable(abi::__cxa_demangle(type, nullptr, nullptr, &status),
                                                         &std::free);
    std::string text = std::string("missing service ") + (status == 0 && readable ? readable.get() : type);
    if (!user.empty()) text += std::string(" (needed by ") + std::string(user) + ")";
    log_.error(text);
    throw MissingService(text);
}

void Engine::removeSystem(System* system) {
    std::erase(systems_, system);
}

void Engine::runFixedSteps() {
    fixedAccumulator_ += time_.deltaTime;
    // Bounded catch-up: a long hitch never spirals into endless stepping.
    int steps = 0;
    // With a step of 0.02 s, a 0.05 s frame runs two steps and carries 0.01 s over. The small
    // tolerance keeps rounding from delaying a step that is due.
    while (fixedAccumulator_ + 1e-6 >= Time::fixedDeltaTime && steps < 8) {
        for (System* s : systems_) s->fixedStep(Time::fixedDeltaTime);
        fixedAccumulator_ -= Time::fixedDeltaTime;
        ++steps;
    }
    // After eight steps, a backlog of more than one step is dropped, not caught up later.
    if (steps == 8 && fixedAccumulator_ > Time::fixedDeltaTime) fixedAccumulator_ = 0;
}

void Engine::frame(float realDelta) {
    if (realDelta < 0) realDelta = 0;
    time_.unscaledDeltaTime = realDelta;
    // A time scale of 0 halts game time while real time keeps running.
    time_.deltaTime = realDelta * time_.timeScale;
    time_.realTime += realDelta;
    time_.time += time_.deltaTime;
    ++time_.frameCount;

    using Clock = std::chrono::steady_clock;
    auto since = [](Clock::time_point t) {
        return std::chrono::duration<double, std::micro>(Clock::now() - t).count();
    };
    const Clock::time_point begin = Clock::now();
    for (System* s : systems_) s->beginFrame();
    scenes_.applyPending(*this);
    Clock::time_point t = Clock::now();
    // Objects made during the last frame start before they first meet anything in physics.
    world_->runStarts();
    runFixedSteps();
    profile_.physics = since(t);
    t = Clock::now();
    world_->runStarts();
    world_->runUpdates();
    scheduler_->runDue();
    world_->runDestroyTimers();
    profile_.update = since(t);
    t = Clock::now();
    for (System* s : systems_) s->lateUpdate();
    profile_.late = since(t);
    t = Clock::now();
    for (System* s : systems_) s->render();
    profile_.render = since(t);
    scheduler_->runEndOfFrame();
    world_->flushDestroyed();
    for (System* s : systems_) s->endFrame();
    profile_.total = since(begin);
}

void Engine::suspend() {
    for (System* s : systems_) s->suspend();
}

void Engine::quit() {
    if (quitDone_) return;
    quitDone_ = true;
    world_->runQuit();
    suspend();
}

}  // namespace px
