/*
 * Records scene builders and swaps the world's content on request. Both load() forms only note a
 * position in scenes_, the first match winning and a later request replacing an earlier one;
 * applyPending() does the work.
 */
#include "engine/core/SceneManager.h"

#include "engine/core/Engine.h"

namespace px {

void SceneManager::add(int buildIndex, std::string name, Builder builder) {
    scenes_.push_back({buildIndex, std::move(name), std::move(builder)});
}

bool SceneManager::load(std::string_view name) {
    for (std::size_t i = 0; i < scenes_.size(); ++i)
        if (scenes_[i].name == name) {
            pending_ = i;
            return true;
        }
    return false;
}

bool SceneManager::load(int buildIndex) {
    for (std::size_t i = 0; i < scenes_.size(); ++i)
        if (scenes_[i].index == buildIndex) {
            pending_ = i;
            return true;
        }
    return false;
}

std::string SceneManager::nameOf(int buildIndex) const {
    for (auto& s : scenes_)
        if (s.index == buildIndex) return s.name;
    return {};
}

void SceneManager::applyPending(Engine& engine) {
    if (!pending_) return;
    const Entry& e = scenes_[*pending_];
    // Cleared before the builder and the start hooks run, so a load() made by them stays pending
    // for the next applyPending().
    pending_.reset();
    World& world = engine.world();
    world.destroyScene();
    active_ = e.name;
    activeIndex_ = e.index;
    ++loads_;
    world.setBuilding(true);
    if (e.builder) e.builder(engine);
    world.runAwakeAll();
    world.runStarts();
}

}  // namespace px
